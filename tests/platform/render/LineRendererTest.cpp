// Line ribbons from a hand to an anchor, and the physics layer's debug lines.
#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/DebugLines.h"
#include "platform/render/LineRenderer.h"

namespace sky {
namespace {

using test::RenderFixture;

// Renders ribbons into the offscreen window and judges them by pixel colour at projected world
// points. AddLine builds a two-point line, Render runs a frame and reads it back, and
// CoveredBetween samples along the segment. Positions and the debug line list are also checked
// directly, without pixels.
class LineRendererTest : public RenderFixture {
 protected:
  static constexpr Color kWeb{1, 1, 1, 1};
  LineRenderer* AddLine(const Vector3& from, const Vector3& to, float width) {
    auto* line = world.Create("Line")->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = width;
    line->material.color = kWeb;
    line->SetPositionCount(2);
    line->SetPosition(0, from);
    line->SetPosition(1, to);
    return line;
  }
  // Fraction of sample points between the two ends (exclusive) that show colour c.
  float CoveredBetween(const Image& image, const Vector3& from, const Vector3& to, const Color& c) {
    int covered = 0;
    constexpr int kSamples = 20;
    // Skipping both ends gives 19 samples, hence the divisor kSamples - 1; full coverage is 19/19,
    // which is exactly 1.0f.
    for (int i = 1; i < kSamples; ++i) {
      const Vector3 s = camera->WorldToScreenPoint(Vector3::Lerp(from, to, static_cast<float>(i) / kSamples));
      covered += Near(image.AtScreen(s.x, s.y), c, 0.1f);
    }
    return static_cast<float>(covered) / (kSamples - 1);
  }
};

TEST_F(LineRendererTest, LineFromTheHandToTheAnchorCoversThePixelsBetween) {
  const Vector3 hand(-1.5f, -1, 4), anchor(2, 2.5f, 12);
  // The box marks the hand and does not hide a sample: the first one is already 0.175 across and
  // up and 0.4 further away, clear of the 0.2 box.
  AddBox(hand)->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
  AddLine(hand, anchor, 0.05f);
  const Image image = Render();
  EXPECT_EQ(CoveredBetween(image, hand, anchor, kWeb), 1.0f);
  // Beside the line is still sky.
  const Vector3 mid = camera->WorldToScreenPoint(Vector3::Lerp(hand, anchor, 0.5f));
  // The line climbs to the right, so right and down steps off it, about 8 pixels to the side.
  EXPECT_TRUE(Near(image.AtScreen(mid.x + 6, mid.y - 6), kSky));
}

TEST_F(LineRendererTest, RibbonFacesTheCameraWhenTheLineRunsAwayFromIt) {
  // A line along the view direction, seen from above it, is still a visible strip.
  camera->transform().SetPositionAndRotation({0, 3, 0}, Quaternion::Euler(30, 0, 0));
  const Vector3 a(0, 0, 3), b(0, 0, 12);
  AddLine(a, b, 0.1f);
  EXPECT_EQ(CoveredBetween(Render(), a, b, kWeb), 1.0f);
}

TEST_F(LineRendererTest, WidthGoesFromStartToEnd) {
  // The zero width is a placeholder; the two ends are set separately below.
  LineRenderer* line = AddLine({-3, 0, 6}, {3, 0, 6}, 0);
  line->startWidth = 0.02f;
  line->endWidth = 1.0f;
  const Image image = Render();
  // Counts the line's pixels in the one image column that worldX projects to.
  auto thickness = [&](float worldX) {
    const Vector3 s = camera->WorldToScreenPoint({worldX, 0, 6});
    int n = 0;
    for (int y = 0; y < image.height; ++y) n += Near(image.At(static_cast<int>(s.x), y), kWeb, 0.1f);
    return n;
  };
  // With a linear change the widths here are about 0.10 and 0.92, a ratio near 9, so a factor of 3
  // leaves room for pixel rounding.
  EXPECT_LT(thickness(-2.5f) * 3, thickness(2.5f));
}

TEST_F(LineRendererTest, LocalSpacePointsFollowTheObject) {
  LineRenderer* line = AddLine({0, -1, 0}, {0, 1, 0}, 0.2f);
  line->useWorldSpace = false;
  line->transform().SetPosition({1, 0, 6});
  const auto points = line->WorldPositions();
  // The stored point (0, -1, 0) is offset by the object's position (1, 0, 6).
  EXPECT_EQ(points[0], Vector3(1, -1, 6));
  const Vector3 s = camera->WorldToScreenPoint({1, 0, 6});
  EXPECT_TRUE(Near(Render().AtScreen(s.x, s.y), kWeb));
}

TEST_F(LineRendererTest, OutOfRangePointIsLoggedNotWritten) {
  LogCapture log;
  LineRenderer* line = AddLine({0, 0, 1}, {0, 0, 2}, 0.1f);
  // Two points make 0 and 1 the valid indices, so 2 is the first one past the end.
  line->SetPosition(2, {9, 9, 9});
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetPosition(2)"));
}

TEST_F(LineRendererTest, DebugLinesDrawOnDemandForOneFrame) {
  const Vector3 a(-2, -1, 6), b(2, 1, 6);
  DebugLines::Add(a, b, Color(0, 1, 0));  // ignored while off
  EXPECT_TRUE(DebugLines::lines().empty());
  DebugLines::SetEnabled(true);
  DebugLines::Add(a, b, Color(0, 1, 0));
  const Image drawn = Render();
  // Above 0.9 means at least 18 of the 19 samples.
  EXPECT_GT(CoveredBetween(drawn, a, b, Color(0, 1, 0)), 0.9f);
  EXPECT_TRUE(DebugLines::lines().empty());  // gone after the frame
  EXPECT_EQ(CoveredBetween(Render(), a, b, Color(0, 1, 0)), 0.0f);
  // The switch is static and would stay on for later tests.
  DebugLines::SetEnabled(false);
}

}  // namespace
}  // namespace sky
