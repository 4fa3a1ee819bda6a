// Swing zones through real trigger volumes: the level manager's flag follows the player in
// and out, and overlapping zones clear it when either one is left.
#include <gtest/gtest.h>

#include "SwingWorld.h"
#include "platform/physics/CapsuleCollider.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::SwingWorld;

// A kinematic capsule moved by hand, as the hero is while it rides its swing ball.
sky::SceneObject* Walker(SwingWorld& w, const char* tag) {
  sky::SceneObject* o = w.world.Create("Walker");
  o->SetTag(tag);
  o->SetLayer(sky::Layers::NameToLayer("Player"));
  o->AddComponent<sky::CapsuleCollider>()->height = 1.8f;
  o->AddComponent<sky::Rigidbody>()->isKinematic = true;
  return o;
}

TEST(SwingZone, OverlappingZonesClearTheFlagWhenEitherIsLeft) {
  SwingWorld w;
  LevelManager* level = w.Level();
  w.Zone("Zone A", {0, 0, 0}, {10, 10, 10});  // z -5..5
  w.Zone("Zone B", {0, 0, 8}, {10, 10, 10});  // z 3..13
  sky::SceneObject* player = Walker(w, "Player");
  struct Stop {
    float z;
    bool flag;
    const char* where;
  } path[] = {
      {-10, false, "before both"},
      {0, true, "in A"},
      {4, true, "in A and B"},
      {8, false, "left A, still in B"},
      {20, false, "past both"},
      {10, true, "back into B"},
      {4, true, "into A again"},
      {0, false, "left B, still in A"},
  };
  for (const Stop& s : path) {
    player->transform().SetPosition({0, 0, s.z});
    w.Steps(2);
    EXPECT_EQ(level->swingZone, s.flag) << s.where;
  }
}

TEST(SwingZone, OnlyThePlayerSetsTheFlag) {
  SwingWorld w;
  LevelManager* level = w.Level();
  w.Zone("Zone", {0, 0, 0}, {10, 10, 10});
  sky::SceneObject* other = Walker(w, "Enemy");
  other->transform().SetPosition({0, 0, -20});
  w.Steps(2);
  other->transform().SetPosition({0, 0, 0});
  w.Steps(2);
  EXPECT_FALSE(level->swingZone);
}

TEST(SwingZone, WithoutALevelManagerAZoneDoesNothing) {
  SwingWorld w;
  w.Zone("Zone", {0, 0, 0}, {10, 10, 10});
  sky::SceneObject* player = Walker(w, "Player");
  player->transform().SetPosition({0, 0, -20});
  w.Steps(2);
  player->transform().SetPosition({0, 0, 0});
  w.Steps(2);  // no level manager to tell: nothing happens, nothing breaks
  EXPECT_EQ(LevelManager::Instance.get(), nullptr);
}

// In a zone, swing after swing without touching the ground: each release is followed,
// after the cool-down, by a line attached in mid-air, farther and higher than the first.
TEST(SwingZone, SwingsChainInAZoneWithoutTouchingTheGround) {
  SwingWorld w;
  w.SwingStage();
  w.Zone("Street", {0, 40, 150}, {40, 80, 340});
  w.CoolDown();
  SwingWorld::Swing(true);
  w.RunFor(3);
  ASSERT_TRUE(w.attached());
  for (int line = 2; line <= 3; ++line) {
    SCOPED_TRACE(testing::Message() << "line " << line);
    SwingWorld::Swing(false);
    w.Steps(1);
    ASSERT_FALSE(w.states().swinging);
    EXPECT_TRUE(w.level->swingZone) << "the hero rides inside the zone";
    SwingWorld::Swing(true);
    bool grounded = false;
    for (int i = 0; i < 60 && !w.attached(); ++i) {
      w.Steps(1);
      grounded = grounded || w.states().onGround;
    }
    EXPECT_FALSE(grounded);
    ASSERT_TRUE(w.attached()) << "attached in mid-air once the cool-down is over";
    EXPECT_EQ(w.states().swingCount, line);
    EXPECT_GT(w.joint()->connectedAnchor.y - w.position().y, 44) << "a later line's anchor";
    w.RunFor(2);
  }
}

}  // namespace
}  // namespace skyswing
