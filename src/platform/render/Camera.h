#pragma once
// A perspective camera on a scene object. It looks along its object's forward (+z), with
// its up (+y) up the screen and its right (+x) to the right: the world's left-handed
// conventions hold on screen. The main camera is the enabled camera on the first active
// object tagged "MainCamera"; the renderer draws the scene from it.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

struct ScreenRay {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";
  static constexpr Color kDefaultSky{0.53f, 0.71f, 0.90f, 1.0f};

  float fieldOfView = 60;        // vertical, degrees
  float nearClipPlane = 0.3f;    // metres
  float farClipPlane = 1000;     // metres
  Color backgroundColor = kDefaultSky;

  static Camera* main();  // nullptr when the scene has none
  static void Describe(ComponentType<Camera>& t);

  // The size of the image the camera draws: the window's, or 1280 x 720 without a window.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4 viewMatrix() const;        // world to camera space (metres, +z ahead)
  Matrix4 projectionMatrix() const;  // camera space to GL clip space
  Matrix4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  // x, y in pixels from the bottom-left; z the distance ahead of the camera in metres
  // (negative for points behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The ray from the camera through a pixel given from the bottom-left.
  ScreenRay ScreenPointToRay(const Vector2& screen) const;

  // Field values outside their range are corrected with a log line naming the field.
  void Validate();
  void OnCreate() override { Validate(); }
};

}  // namespace sky
