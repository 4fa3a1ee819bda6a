/*
 * Checks that an effect slot ends up with one particle system that is moved and restarted, however
 * often it is played. PlayEffect takes a ParticleEffectRef, fills its effect from the template or
 * from a switched-off object if needed, and plays it at the given point, so the slot itself
 * remembers the copy between calls. StopEffect ends the emission and leaves the living particles
 * alone. The tests look at the slot and count the effects in the scene.
 */
#include "combat/EffectsManager.h"

#include <gtest/gtest.h>

#include "CombatWorld.h"
#include "platform/render/ParticleSystem.h"

namespace skyswing {
namespace {

using sky::Vector3;
using test::CombatWorld;

int EffectObjects(sky::Scene& scene, const std::string& name) {
  int count = 0;
  for (sky::ParticleSystem* p : scene.FindComponents<sky::ParticleSystem>())
    if (p->gameObject().name() == name) ++count;
  return count;
}

// What a slot starts with decides whether the first play copies it: a template or an
// object that is switched off is copied once, a live effect is played where it is.
struct SlotCase {
  const char* name;
  enum { Template, LiveObject, InactiveObject } source;
  // One in each row: a fresh copy at every play would leave more.
  int objectsAfter;  // effect objects named "Effect" or "HitEffect" in the scene afterwards
};

class Slot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(Slot, IsCopiedAtMostOnceAndTheCopyIsMovedAndRestartedAtEachPlay) {
  const SlotCase& c = GetParam();
  CombatWorld w;
  ParticleEffectRef slot;
  // Stays null for a template, so the comparison with it further down is then false, as it should
  // be for a copy.
  sky::ParticleSystem* original = nullptr;
  if (c.source == SlotCase::Template) {
    slot.prefab = sky::TemplateRef("effects/HitEffect.json");
  } else {
    sky::SceneObject* o = w.world.Create("HitEffect");
    original = o->AddComponent<sky::ParticleSystem>();
    // Otherwise the effect could be running by itself, and its playing would prove nothing about
    // PlayEffect.
    original->playOnAwake = false;
    slot.effect = original;
    if (c.source == SlotCase::InactiveObject) o->SetActive(false);
  }
  w.Steps(1);

  w.effects->PlayEffect(slot, {1, 0, 0});
  sky::ParticleSystem* first = slot.effect.get();
  ASSERT_NE(first, nullptr);
  // Moves the effect's clock away from zero, without which the restart could not be seen at the
  // end.
  w.Steps(2);
  w.effects->PlayEffect(slot, {0, 2, 0});

  EXPECT_EQ(slot.effect.get(), first);
  EXPECT_EQ(first == original, c.source == SlotCase::LiveObject);
  EXPECT_EQ(EffectObjects(w.scene(), "HitEffect"), c.objectsAfter);
  EXPECT_EQ(first->transform().position(), Vector3(0, 2, 0));
  EXPECT_TRUE(first->isPlaying());
  EXPECT_NEAR(first->time(), 0, 1e-6f) << "restarted at the second point";
}

INSTANTIATE_TEST_SUITE_P(EffectsManager, Slot,
                         ::testing::Values(SlotCase{"template", SlotCase::Template, 1},
                                           SlotCase{"liveObject", SlotCase::LiveObject, 1},
                                           SlotCase{"inactiveObject", SlotCase::InactiveObject, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EffectsManager, StoppingLetsEmittedParticlesLiveOut) {
  CombatWorld w;
  w.Steps(1);
  ASSERT_EQ(EffectsManager::Instance(), w.effects);
  w.effects->PlayEffect(w.effects->interogationEffect, {0, 0, 0});
  w.Steps(10);
  sky::ParticleSystem* effect = w.effects->interogationEffect.effect.get();
  ASSERT_TRUE(effect->isPlaying());
  // No frame runs between this count and the one after the stop, so the two must be equal; a stop
  // that cleared the particles would give 0.
  const int alive = effect->particleCount();
  ASSERT_GT(alive, 0);
  w.effects->StopEffect(w.effects->interogationEffect);
  EXPECT_FALSE(effect->isEmitting());
  EXPECT_EQ(effect->particleCount(), alive);
  w.RunFor(3);
  EXPECT_FALSE(effect->isPlaying());
}

TEST(EffectsManager, AnEmptySlotPlaysNothing) {
  CombatWorld w;
  w.Steps(1);
  ParticleEffectRef empty;
  w.effects->PlayEffect(empty, {0, 0, 0});
  EXPECT_FALSE(empty.effect);
  // The world's own two slots hold templates that have not been played, and a template puts
  // nothing in the scene until its first play, so the count is exactly zero.
  EXPECT_EQ(w.scene().FindComponents<sky::ParticleSystem>().size(), 0u);
}

}  // namespace
}  // namespace skyswing
