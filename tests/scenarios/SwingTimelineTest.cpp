// The scripted swing in the playground, played as the game binary plays it: stand for the
// cool-down, hold the swing button for 3 s, let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "HeadlessGame.h"
#include "TempDir.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Content.h"
#include "platform/scene/FieldCodec.h"

namespace {

using sky::Vector3;

// At 60 frames a second the button goes down after 1 s and up after 4 s, (240 - 60) / 60 = 3 s
// later; the run ends at 8 s, which leaves 4 s to land. These must change together with the
// timeline file.
constexpr int kPress = 60, kRelease = 240, kFrames = 480;  // as in the timeline

const char* const kPosition = "Hero/Transform.position";
const char* const kRotation = "Hero/Transform.rotation";
const char* const kGrounded = "Hero/StateManager.onGround";
const char* const kOnLine = "Hero/HandleMovement_PLayer.swingValue";

// Plays the whole run before anything is checked. The dump holds the four watched values of every
// frame, so the test can look back and forth in time.
sky::Json RunSwingTimeline(const sky::test::TempDir& tmp) {
  sky::RunnerOptions o;
  o.scene = "Playground";
  o.frames = kFrames;
  o.inputTimeline = "timelines/swing_from_the_ground.json";
  o.dumpFile = (tmp / "dump.json").string();
  o.dumpEveryFrame = true;
  o.watches = {kPosition, kRotation, kGrounded, kOnLine};
  o.dataDir = (tmp / "data").string();
  return skyswing::test::RunHeadless(o).dump;
}

// The reference points into the dump, so the dump must outlive it.
const sky::Json& At(const sky::Json& dump, int frame, const char* watch) {
  return dump["everyFrame"][frame]["values"][watch];
}
Vector3 PositionAt(const sky::Json& dump, int frame) {
  const sky::Json& p = At(dump, frame, kPosition);
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}
// An upright hero gives (0, 1, 0), so the dot product with world up is the cosine of its tilt.
Vector3 UpAt(const sky::Json& dump, int frame) {
  const sky::Json& q = At(dump, frame, kRotation);  // [x, y, z, w]
  const sky::Quaternion r{q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
  return r * Vector3::Up();
}

TEST(SwingTimeline, TheHeroLeapsRidesTheLineAndLandsUpTheStreetOnItsFeet) {
  sky::test::TempDir tmp;
  const sky::Json dump = RunSwingTimeline(tmp);
  // The last frame before the press is the baseline that height and distance are measured from.
  const Vector3 start = PositionAt(dump, kPress - 1);
  ASSERT_TRUE(At(dump, kPress - 1, kGrounded).get<bool>()) << "standing through the cool-down";

  float highest = start.y, longestOnLine = 0;
  for (int f = kPress; f <= kRelease; ++f) {
    highest = std::max(highest, PositionAt(dump, f).y);
    longestOnLine = std::max(longestOnLine, At(dump, f, kOnLine).get<float>());
  }
  EXPECT_GT(highest, start.y + 3) << "the hero leaves the ground";
  EXPECT_GT(longestOnLine, 2.0f) << "it rides the line for most of the hold";
  EXPECT_FLOAT_EQ(At(dump, kRelease + 1, kOnLine).get<float>(), 0) << "let go, the line is released";

  const int last = kFrames - 1;
  const Vector3 end = PositionAt(dump, last);
  Vector3 travelled = end - start;
  // Height is dropped so that only distance over the ground counts.
  travelled.y = 0;
  EXPECT_GT(travelled.Magnitude(), 20) << "it lands well up the street";
  EXPECT_TRUE(At(dump, last, kGrounded).get<bool>());
  EXPECT_NEAR(end.y, 0, 0.1f) << "on the street, not inside it";
  // A cosine of 0.999 allows a lean of about 2.6 degrees.
  EXPECT_GT(Vector3::Dot(UpAt(dump, last), Vector3::Up()), 0.999f) << "on its feet";
}

}  // namespace
