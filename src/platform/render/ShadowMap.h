#pragma once
// The sun's shadow map: a square depth texture read with hardware comparison (filtered,
// so each tap already blends four texels), and the fit of the sun's view to the camera.
//
// The fit covers the camera's view from its near plane to `distance` metres with a
// sphere, so the map keeps its size and texel size while the camera turns; the sphere's
// centre moves in whole texels in the sun's view, so shadow edges do not crawl as the
// camera moves. The sun's depth range reaches `casterReach` metres toward the sun
// beyond the sphere, so tall buildings outside the view still cast into it.
#include <cstdint>

#include "platform/core/Math.h"

namespace sky {

struct ShadowFit {
  Matrix4 viewProjection;  // world to the sun's clip space
  Matrix4 textureMatrix;   // world to shadow-map coordinates (0..1 in x, y and depth)
  Vector3 centre;          // of the covered sphere, m
  float radius = 0;        // m
  float texelSize = 0;     // in map coordinates (1 / size)
  float texelMetres = 0;   // m covered by one texel
};

struct ShadowViewInput {
  Vector3 cameraPosition;
  Quaternion cameraRotation;
  float fieldOfView = 60;  // vertical, degrees
  float aspect = 16.0f / 9.0f;
  float nearClip = 0.3f;   // m
  float distance = 100;    // m of view that receives shadows
  Vector3 sunDirection{0, -1, 0};  // the way the light travels
  int mapSize = 2048;      // texels
  float casterReach = 250; // m
};

ShadowFit FitShadow(const ShadowViewInput& in);

class ShadowMap {
 public:
  explicit ShadowMap(int size);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  int size() const { return size_; }
  unsigned texture() const { return texture_; }
  bool ok() const { return ok_; }
  // Binds the map as the target and clears it; the caller restores its own target.
  void Begin();

 private:
  int size_ = 0;
  unsigned framebuffer_ = 0, texture_ = 0;
  uint32_t context_ = 0;
  bool ok_ = false;
};

}  // namespace sky
