// Particle effects: emission, life, play and stop with children, is-playing, drawing.
#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"

namespace sky {
namespace {

// Runs particle effects in an engine world and checks their counts and states as time passes or
// calls are made. Add makes an effect that emits nothing by itself, and each test then turns on
// the rate, burst or single emission it needs. Emitting and playing are separate states: an effect
// that has stopped emitting still plays while particles live.
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRenderComponents(); }
  // Set up while inactive, as a scene file would, so play-on-awake does not fire.
  ParticleSystem* Add(const char* name = "Effect", SceneObject* parent = nullptr) {
    SceneObject* o = world.Create(name, parent);
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->rateOverTime = 0;
    p->startLifetime = 0.5f;
    o->SetActive(true);
    return p;
  }
  test::EngineFixture world;
};

TEST_F(ParticleSystemTest, IsPlayingUntilTheLastParticleDiesAfterAStop) {
  ParticleSystem* p = Add();
  p->looping = true;
  p->rateOverTime = 50;
  p->Play();
  world.RunFor(0.3f);
  ASSERT_GT(p->particleCount(), 0);
  p->Stop();
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());
  const int before = p->particleCount();
  world.RunFor(0.25f);
  EXPECT_TRUE(p->isPlaying());
  // Particles were born over 0.3 s and live 0.5 s, so 0.55 s after Play only those from about the
  // first 0.05 s have died.
  EXPECT_LT(p->particleCount(), before);  // no new ones, old ones dying
  world.RunFor(0.3f);                     // past every particle's 0.5 s
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleSystemTest, StopWithClearEndsAtOnce) {
  ParticleSystem* p = Add();
  p->bursts = {{0, 30}};
  p->Play();
  EXPECT_EQ(p->particleCount(), 30);  // a burst at 0 goes off in Play
  p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenUnlessToldNot) {
  ParticleSystem* parent = Add("Parent");
  ParticleSystem* child = Add("Child", &parent->gameObject());
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  // Play on a parent that is already playing must still reach the child.
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
  // No frame runs in this test, so the states change through the calls alone.
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, RateAndBurstsEmitOnTimeAndACycleEnds) {
  ParticleSystem* p = Add();
  p->duration = 1;
  // Longer than the whole run of 1.25 s, so no particle dies and the counts are running totals.
  p->startLifetime = 5;
  p->rateOverTime = 20;
  p->bursts = {{0.5f, 7}};
  p->Play();
  world.RunFor(0.25f);
  // 20 per second for 0.25 s is 5; the tolerance of 1 allows for emission falling on frame
  // boundaries.
  EXPECT_NEAR(p->particleCount(), 5, 1);
  world.RunFor(0.5f);  // 0.75 s: the burst has gone off
  EXPECT_NEAR(p->particleCount(), 15 + 7, 1);
  world.RunFor(0.5f);  // the cycle is over and the effect does not loop
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());
  // Emission ends with the 1 s cycle, so the rate gives 20 rather than the 25 that 1.25 s would.
  EXPECT_NEAR(p->particleCount(), 20 + 7, 1);
}

TEST_F(ParticleSystemTest, ParticlesMoveFallAndChangeOverTheirLife) {
  ParticleSystem* p = Add();
  p->transform().SetPosition({0, 10, 0});
  p->shapeAngle = 0;  // straight along the object's forward (+z)
  p->startSpeed = 2;
  p->gravityModifier = 1;
  p->startLifetime = 2;
  p->startSize = 1;
  p->endSize = 0;
  p->startColor = Color(1, 0, 0, 1);
  p->endColor = Color(0, 0, 1, 0);
  p->Emit(1);
  // Emit and Simulate work without Play, so one particle is advanced by exactly one second, half
  // of its 2 s life.
  p->Simulate(1.0f);
  ASSERT_EQ(p->particleCount(), 1);
  const auto& q = p->particles()[0];
  EXPECT_NEAR(q.position.z, 2, 1e-4);
  // Free fall for one second is about 4.9 m, which puts y near 5.1, under the limit of 6.
  EXPECT_LT(q.position.y, 10 - 4);  // about 9.81 m/s after a second of falling
  // At half life, size from 1 to 0, blue from 0 to 1 and alpha from 1 to 0 are each at 0.5.
  EXPECT_NEAR(p->SizeAt(q), 0.5f, 1e-4);
  EXPECT_NEAR(p->ColorAt(q).b, 0.5f, 1e-4);
  EXPECT_NEAR(p->ColorAt(q).a, 0.5f, 1e-4);
}

TEST_F(ParticleSystemTest, NothingAdvancesWhileTimeIsFrozen) {
  ParticleSystem* p = Add();
  p->rateOverTime = 100;
  p->Play();
  Time::SetTimeScale(0);
  world.RunFor(0.5f);
  // Put back by hand, because this fixture has no TearDown and the scale is static.
  Time::SetTimeScale(1);
  // At normal speed half a second would have emitted about 50.
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
  SceneObject* o = world.Create("Later");
  o->SetActive(false);
  // Made without Add, which would turn playOnAwake off; the default is what is tested.
  auto* p = o->AddComponent<ParticleSystem>();
  EXPECT_FALSE(p->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleSystemTest, OperationsCanBeCalledByName) {
  ParticleSystem* p = Add();
  EXPECT_TRUE(p->CallOperation("Play"));
  EXPECT_TRUE(p->isPlaying());
  EXPECT_TRUE(p->CallOperation("Stop"));
  EXPECT_FALSE(p->isEmitting());
}

using ParticleRenderTest = test::RenderFixture;

TEST_F(ParticleRenderTest, LiveParticlesAreDrawnAsDotsFacingTheCamera) {
  SceneObject* o = world.Create("Sparks");
  o->SetActive(false);
  auto* p = o->AddComponent<ParticleSystem>();
  p->transform().SetPosition({0, 0, 5});
  p->rateOverTime = 0;
  p->startSpeed = 0;
  p->startSize = 1;
  p->endSize = 1;
  p->startColor = p->endColor = Color(1, 1, 0, 1);
  p->startLifetime = 10;
  p->bursts = {{0, 1}};
  // Everything must be set before this line, since the burst at 0 goes off as soon as the effect
  // plays.
  o->SetActive(true);  // plays on awake
  const Image image = Render();
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color(1, 1, 0)));
  EXPECT_EQ(window->lastFrameStats().particles, 1);
  // The particle is the scene's only visible thing, so the total is its own single call.
  EXPECT_EQ(window->lastFrameStats().drawCalls, 1);
}

}  // namespace
}  // namespace sky
