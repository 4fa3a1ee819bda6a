// The follow camera with a real swing: the rig's heading follows the hero's while it is
// swinging, not the look input, and turns back to the look heading after the release.
#include <gtest/gtest.h>

#include <cmath>

#include "../movement/SwingWorld.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::SwingWorld;

float Heading(const sky::Transform& t) {
  const Vector3 f = t.forward();
  return std::atan2(f.x, f.z) * 57.29578f;
}

TEST(CameraSwing, TheRigFollowsTheHerosHeadingWhileItSwings) {
  SwingWorld w;
  w.Ground();
  w.Sounds();
  w.level = w.Level();
  w.Ball();
  w.Hero({0, 0, 0}, 90);  // the hero faces east, the camera looks north
  w.hero->GetComponent<InputHandler>()->swingBall = w.ball;
  sky::SceneObject* rig = w.scene().Instantiate(sky::TemplateRef("camera/CameraRig.json"));
  CameraManager* camera = rig->GetComponent<CameraManager>();
  w.Steps(SwingWorld::kSettleFrames);
  ASSERT_EQ(camera->target.get(), w.hero) << "the input handler hands the hero to the camera";
  w.CoolDown();
  EXPECT_NEAR(Heading(rig->transform()), 0, 0.5f) << "standing: the look heading";

  SwingWorld::Swing(true);
  w.RunFor(1.5f);  // the leap and most of a second on the line
  ASSERT_TRUE(w.attached());
  const float hero = Heading(w.hero->transform());
  EXPECT_GT(hero, 45) << "the hero kept its own heading";
  EXPECT_NEAR(Heading(rig->transform()), hero, 1.0f);
  EXPECT_NEAR(camera->lookAngle, 0, 1e-3f) << "the look heading itself is untouched";
  const sky::Quaternion rigRotation = rig->transform().rotation();
  EXPECT_NEAR(rigRotation.x, 0, 1e-4f) << "a heading only, no tilt from the hero";
  EXPECT_NEAR(rigRotation.z, 0, 1e-4f);

  SwingWorld::Swing(false);
  w.RunFor(1.5f);
  EXPECT_FALSE(w.states().swinging);
  EXPECT_NEAR(Heading(rig->transform()), 0, 1.0f) << "back to the look heading after the release";
}

}  // namespace
}  // namespace skyswing
