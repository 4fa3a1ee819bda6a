/*
 * Publishes the framing values of a camera state by name. The strings repeat the members' exact
 * spelling, "Defualt" included, so a renamed member keeps its old published name until its string
 * changes too.
 */
#include "camera/CameraState.h"

namespace skyswing {

void CameraState::Describe(sky::Fields<CameraState>& f) {
  f.Field("id", &CameraState::id)
      .Field("minAngle", &CameraState::minAngle)
      .Field("maxAngle", &CameraState::maxAngle)
      .Field("useDefualtPosition", &CameraState::useDefualtPosition)
      .Field("pivotPosition", &CameraState::pivotPosition)
      .Field("useDefualtCameraZ", &CameraState::useDefualtCameraZ)
      .Field("cameraZ", &CameraState::cameraZ)
      .Field("useDefualtFov", &CameraState::useDefualtFov)
      .Field("cameraFov", &CameraState::cameraFov);
}

}  // namespace skyswing
