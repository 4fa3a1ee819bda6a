#pragma once
// One framing of the follow camera: tilt limits, pivot offset, distance and field of view.
// The camera blends toward the active state; each use-default flag takes that value from
// the default state built when the camera starts.
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

struct CameraState {
  std::string id;
  float minAngle = 0;  // degrees: the tilt is never below -minAngle (looking up)
  float maxAngle = 0;  // degrees: the tilt is never above maxAngle (looking down)
  bool useDefualtPosition = false;
  sky::Vector3 pivotPosition;  // pivot's local position, metres
  bool useDefualtCameraZ = false;
  float cameraZ = 0;  // camera holder's local z, metres, negative behind the pivot
  bool useDefualtFov = false;
  float cameraFov = 0;  // degrees

  static void Describe(sky::Fields<CameraState>& f);
};

}  // namespace skyswing
