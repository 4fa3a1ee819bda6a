/*
 * Fits an orthographic sun view around the part of the camera's view that receives shadows, and
 * owns the depth texture that view is drawn into. FitShadow is pure arithmetic: it yields one
 * matrix for drawing casters and one for looking the result up. ShadowMap makes its GL objects in
 * the current context, and Begin readies them for a depth pass.
 */
#include "platform/render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"

namespace sky {

ShadowFit FitShadow(const ShadowViewInput& in) {
  // The view slice's corners, and the sphere around them.
  const float tanY = std::tan(in.fieldOfView * Mathf::Deg2Rad * 0.5f), tanX = tanY * in.aspect;
  const Vector3 f = in.cameraRotation * Vector3::Forward(), r = in.cameraRotation * Vector3::Right(),
                u = in.cameraRotation * Vector3::Up();
  Vector3 corners[8];
  int n = 0;
  for (float d : {in.nearClip, in.distance})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) corners[n++] = in.cameraPosition + f * d + r * (sx * tanX * d) + u * (sy * tanY * d);
  Vector3 centre;
  // The mean of the eight corners lies on the view axis, midway between the near and far planes:
  // 50.15 m ahead for 0.3 and 100.
  for (const Vector3& c : corners) centre += c / 8.0f;
  float radius = 0;
  for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
  radius = std::ceil(radius);  // whole metres, so small changes of the view keep the texel size

  ShadowFit fit;
  const int size = std::max(in.mapSize, 1);
  fit.radius = radius;
  fit.texelSize = 1.0f / static_cast<float>(size);
  // With the default input the farthest corner is about 127.9 m away, so the radius is 128 and a
  // texel covers 256 / 2048 = 0.125 m.
  fit.texelMetres = 2 * radius / static_cast<float>(size);
  const Vector3 dir = in.sunDirection.SqrMagnitude() > 0 ? in.sunDirection.Normalized() : Vector3::Down();
  // A nearly vertical sun is almost parallel to Up, which would leave the roll of the view
  // undefined, so Forward takes over.
  const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  const Quaternion sunRotation = Quaternion::LookRotation(dir, up);
  // Snap the centre to whole texels across the sun's view.
  const Matrix4 toSun = Matrix4::TRS({}, sunRotation, Vector3::One()).Inverse();
  Vector3 local = toSun.MultiplyPoint(centre);
  local.x = std::round(local.x / fit.texelMetres) * fit.texelMetres;
  local.y = std::round(local.y / fit.texelMetres) * fit.texelMetres;
  fit.centre = sunRotation * local;

  const Matrix4 view = Matrix4::TRS(fit.centre, sunRotation, Vector3::One()).Inverse();
  // Depth grows along the light, so casters toward the sun have negative z. Radius 128 and reach
  // 250 give -378..128, which the two terms below map to -1..1.
  const float zNear = -(radius + in.casterReach), zFar = radius;
  Matrix4 ortho;
  for (float& v : ortho.m) v = 0;
  ortho.m[0] = 1 / radius;
  ortho.m[5] = 1 / radius;
  ortho.m[10] = 2 / (zFar - zNear);
  ortho.m[14] = -(zFar + zNear) / (zFar - zNear);
  ortho.m[15] = 1;
  fit.viewProjection = ortho * view;
  Matrix4 bias;  // clip -1..1 to map 0..1
  for (int i : {0, 5, 10}) bias.m[i] = 0.5f;
  bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
  fit.textureMatrix = bias * fit.viewProjection;
  return fit;
}

ShadowMap::ShadowMap(int size) : size_(size), context_(GpuContext::Current()) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // 16 bits cover the sun's depth range to a few millimetres, at half the memory and bandwidth.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  // The texture has no mipmaps, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  // A lookup gives 1 where the tested depth is no farther than the stored one, that is, where the
  // sun reaches.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are both turned off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok_) Log::Error("shadow map: the {0}x{0} depth target is not complete; shadows are off", size);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

ShadowMap::~ShadowMap() {
  // GL names mean something only in the context that made them, so nothing is deleted once that
  // context is gone.
  if (!GpuContext::IsLive(context_)) return;
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void ShadowMap::Begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  // glClear respects the depth mask; if an earlier pass left it off, the old depths would stay.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace sky
