// The sun's view fitted to the camera: it covers what the camera sees up to the shadowed
// distance, and it keeps to whole texels as the camera moves.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ShadowMap.h"

namespace sky {
namespace {

ShadowViewInput View(const Vector3& position, const Quaternion& rotation) {
  ShadowViewInput in;
  in.cameraPosition = position;
  in.cameraRotation = rotation;
  in.fieldOfView = 60;
  in.aspect = 16.0f / 9.0f;
  in.distance = 100;
  in.sunDirection = Quaternion::Euler(35, -40, 0) * Vector3::Forward();
  in.mapSize = 1024;
  return in;
}

TEST(ShadowFitTest, TheMapCoversTheViewUpToTheShadowedDistance) {
  struct Case {
    Vector3 position;
    Vector3 euler;  // camera rotation, degrees
  };
  const Case cases[] = {{{0, 1.6f, 0}, {0, 0, 0}}, {{30, 80, -12}, {40, 135, 0}}, {{-200, 5, 90}, {-20, -70, 0}}};
  for (const Case& c : cases) {
    const ShadowViewInput in = View(c.position, Quaternion::Euler(c.euler));
    const ShadowFit fit = FitShadow(in);
    const Quaternion q = in.cameraRotation;
    const float tanY = std::tan(30 * Mathf::Deg2Rad), tanX = tanY * in.aspect;
    for (float d : {in.nearClip, in.distance * 0.5f, in.distance})
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
          const Vector3 p = in.cameraPosition + q * Vector3(sx * tanX * d, sy * tanY * d, d);
          const Vector3 s = fit.textureMatrix.MultiplyPoint(p);
          EXPECT_GT(s.x, 0);
          EXPECT_LT(s.x, 1);
          EXPECT_GT(s.y, 0);
          EXPECT_LT(s.y, 1);
          EXPECT_GT(s.z, 0);
          EXPECT_LT(s.z, 1);
        }
    // Casters up to casterReach toward the sun still land in the depth range.
    const Vector3 towardSun = fit.centre - in.sunDirection.Normalized() * (fit.radius + in.casterReach * 0.9f);
    EXPECT_GT(fit.textureMatrix.MultiplyPoint(towardSun).z, 0);
  }
}

TEST(ShadowFitTest, TurningKeepsTheSizeAndMovingKeepsToWholeTexels) {
  const ShadowFit a = FitShadow(View({10, 2, 10}, Quaternion::Euler(0, 0, 0)));
  const ShadowFit turned = FitShadow(View({10, 2, 10}, Quaternion::Euler(10, 70, 0)));
  EXPECT_FLOAT_EQ(a.radius, turned.radius);
  EXPECT_FLOAT_EQ(a.texelMetres, turned.texelMetres);
  // A world point moves across the map by whole texels when the camera moves a little.
  const ShadowFit moved = FitShadow(View({10.37f, 2, 10.81f}, Quaternion::Euler(0, 0, 0)));
  const Vector3 p(3, 0, 40);
  const Vector3 s0 = a.textureMatrix.MultiplyPoint(p), s1 = moved.textureMatrix.MultiplyPoint(p);
  for (float shift : {(s1.x - s0.x) / a.texelSize, (s1.y - s0.y) / a.texelSize})
    EXPECT_NEAR(shift, std::round(shift), 0.02f) << shift;
}

}  // namespace
}  // namespace sky
