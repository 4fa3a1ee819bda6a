/*
 * Finds the main camera, corrects lens settings, and converts between world space and screen
 * pixels. The view matrix comes from the object's pose, the projection from the lens fields and
 * the image's aspect. Both point conversions use the projection's x and y scales, so one undoes
 * the other. The image size is read afresh on each call, so a resized window needs no
 * notification.
 */
#include "platform/render/Camera.h"

#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"

namespace sky {
namespace {

constexpr int kDefaultWidth = 1280;   // pixels, without a window
constexpr int kDefaultHeight = 720;
constexpr float kMinFieldOfView = 0.01f;   // degrees
constexpr float kMaxFieldOfView = 179.0f;  // degrees
constexpr float kMinNear = 0.001f;         // metres

}  // namespace

void Camera::Describe(ComponentType<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  // The search walks the whole tree: its answer stands until the scene's structure changes.
  static const Scene* cachedScene = nullptr;
  static uint64_t cachedVersion = 0;
  static Camera* cached = nullptr;
  const Scene& scene = Engine::Current().scene();
  // A null answer is cached as well, so a scene without a main camera is not searched again until
  // the version moves.
  if (&scene == cachedScene && Scene::structureVersion() == cachedVersion) return cached;
  cachedScene = &scene;
  cachedVersion = Scene::structureVersion();
  cached = nullptr;
  // The first enabled camera in search order wins; the `!cached` test keeps later ones from
  // replacing it.
  for (SceneObject* o : scene.FindAllWithTag(kMainCameraTag))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->enabled() && !cached) cached = c;
  return cached;
}

void Camera::Validate() {
  const std::string where = "camera on '" + gameObject().Path() + "'";
  // The range tests in this method are negated so that NaN fails them and is replaced too.
  if (!(fieldOfView >= kMinFieldOfView && fieldOfView <= kMaxFieldOfView)) {
    Log::Error("{}: field 'fieldOfView' {} is outside {}..{} degrees; using 60", where, fieldOfView, kMinFieldOfView,
               kMaxFieldOfView);
    fieldOfView = 60;
  }
  if (!(nearClipPlane >= kMinNear)) {
    Log::Error("{}: field 'nearClipPlane' {} must be at least {} m", where, nearClipPlane, kMinNear);
    nearClipPlane = 0.3f;
  }
  // Runs after the near plane is corrected, since it relies on that value: near 0.3 with far 0.1
  // sets far to 300.
  if (!(farClipPlane > nearClipPlane)) {
    Log::Error("{}: field 'farClipPlane' {} must be beyond nearClipPlane {}", where, farClipPlane, nearClipPlane);
    farClipPlane = nearClipPlane * 1000;
  }
}

int Camera::pixelWidth() const { return Window::Current() ? Window::Current()->width() : kDefaultWidth; }
int Camera::pixelHeight() const { return Window::Current() ? Window::Current()->height() : kDefaultHeight; }
float Camera::aspect() const {
  const int h = pixelHeight();
  // A window of zero height gives 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The object's scale is left out, so a scaled parent or object does not stretch the view.
  return Matrix4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

Matrix4 Camera::projectionMatrix() const {
  // Camera space already has +z ahead, +y up and +x right, the same handedness as GL's
  // clip space, so nothing is mirrored: w = z, and depth maps near..far to -1..1.
  const float fov = Mathf::Clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
  // A field of view of 90 degrees gives f = 1. The clamp is repeated because the public field can
  // change after Validate.
  const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  const float n = nearClipPlane, fa = farClipPlane;
  Matrix4 p;
  for (float& v : p.m) v = 0;
  p.m[0] = f / aspect();
  p.m[5] = f;
  // With near 1 and far 3 this is 2 and m[14] is -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives
  // (6 - 3) / 3 = 1.
  p.m[10] = (fa + n) / (fa - n);
  p.m[11] = 1;
  p.m[14] = -2 * fa * n / (fa - n);
  return p;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 local = viewMatrix().MultiplyPoint(world);
  const Matrix4 p = projectionMatrix();
  const float w = local.z;
  // A point in the camera's own plane has no projection, so it returns zeros.
  if (std::fabs(w) < Mathf::Epsilon) return {0, 0, 0};
  // Behind the camera w is negative, which mirrors x and y; callers must check the sign of z
  // before using them.
  const float ndcX = p.m[0] * local.x / w, ndcY = p.m[5] * local.y / w;
  return {(ndcX * 0.5f + 0.5f) * static_cast<float>(pixelWidth()), (ndcY * 0.5f + 0.5f) * static_cast<float>(pixelHeight()),
          local.z};
}

ScreenRay Camera::ScreenPointToRay(const Vector2& screen) const {
  const Matrix4 p = projectionMatrix();
  const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2 - 1;
  const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2 - 1;
  // The point on the pixel's line at depth 1, where w is 1 and undoing the projection is just a
  // division by its scales.
  const Vector3 local(ndcX / p.m[0], ndcY / p.m[5], 1);
  const Transform& t = transform();
  return {t.position(), (t.rotation() * local).Normalized()};
}

}  // namespace sky
