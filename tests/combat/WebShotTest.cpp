/*
 * Fires the combat/WebShot.json projectile along +z at targets in its path and checks what ends it
 * and what it damages. Each test places its targets, launches with Shoot, then runs long enough
 * for 25 m/s to cover the distance. A Handle on the shot tells the outcome, since it tests false
 * once the object is destroyed.
 */
#include "combat/WebShot.h"

#include <gtest/gtest.h>

#include "CombatWorld.h"
#include "platform/physics/Rigidbody.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::CombatWorld;

// A projectile from the template flying along +z at 25 m/s from the origin.
sky::SceneObject* Shoot(CombatWorld& w, const Vector3& from = {0, 1, 0}) {
  sky::SceneObject* shot = w.scene().Instantiate(sky::TemplateRef("combat/WebShot.json"), from, sky::Quaternion::Identity());
  auto* body = shot->GetComponent<sky::Rigidbody>();
  // Gravity would pull the shot below its launch height of 1 m, where the blocks are centred.
  body->useGravity = false;
  body->AddForce({0, 0, 25}, sky::ForceMode::VelocityChange);
  return shot;
}

sky::SceneObject* Block(CombatWorld& w, const std::string& name, float z, const char* tag) {
  sky::SceneObject* o = w.world.Create(name);
  o->SetTag(tag);
  o->transform().SetPosition({0, 1, z});
  o->AddComponent<sky::BoxCollider>()->size = {1, 2, 0.5f};
  return o;
}

// Each shot takes 10: 15 falls to 5, and the second stops at 0 instead of -5. At 25 m/s the 6 m
// take about 0.24 s, well inside each 0.5 s run.
TEST(WebShot, TwoShotsTakeAFifteenHealthEnemyDownAndEachEndsOnIt) {
  CombatWorld w;
  Health* enemy = w.Enemy("Thug", {0, 0, 6}, 15);
  w.Steps(1);
  sky::Handle<sky::SceneObject> first(Shoot(w));
  w.RunFor(0.5f);
  EXPECT_FALSE(first);
  EXPECT_EQ(enemy->currentHealth, 5);
  sky::Handle<sky::SceneObject> second(Shoot(w));
  w.RunFor(0.5f);
  EXPECT_FALSE(second);
  EXPECT_TRUE(enemy->isDead);
  EXPECT_EQ(enemy->currentHealth, 0);
}

TEST(WebShot, WallsAndBystandersNeitherStopItNorAreHurt) {
  CombatWorld w;
  Block(w, "Wall", 3, "Untagged");
  Health* player = w.Player({0, 0, 5});
  Health* enemy = w.Enemy("Thug", {0, 0, 9}, 50);
  w.Steps(1);
  sky::Handle<sky::SceneObject> shot(Shoot(w));
  w.RunFor(0.3f);  // 7.5 m: past the wall and the player
  ASSERT_TRUE(shot);
  EXPECT_EQ(player->currentHealth, 100);
  w.RunFor(0.2f);
  EXPECT_FALSE(shot);
  EXPECT_EQ(enemy->currentHealth, 40);
}

// The tag alone ends the shot here, as the crate has a collider but no Health.
TEST(WebShot, AnEnemyWithoutHealthStillEndsIt) {
  CombatWorld w;
  Block(w, "Crate", 4, "Enemy");
  w.Steps(1);
  sky::Handle<sky::SceneObject> shot(Shoot(w));
  w.RunFor(0.3f);
  EXPECT_FALSE(shot);
}

}  // namespace
}  // namespace skyswing
