/*
 * Runs a particle effect on the CPU, one step per frame. OnFrame passes the frame time to
 * Simulate, which ages the live particles and then emits those the rate and bursts owe for that
 * stretch. Two flags drive it: emitting_ means the cycle is running, playing_ means there is still
 * something to simulate, so it outlasts emitting_ until the last particle dies. Every new particle
 * goes through Emit, which holds the maxParticles limit.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {
constexpr float kGravity = 9.81f;  // metres per second squared
}  // namespace

void ParticleSystem::Describe(ComponentType<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("maxParticles", &ParticleSystem::maxParticles, Range{0, kMaxParticlesPerSystem})
      .Field("texture", &ParticleSystem::texture)
      .Field("seed", &ParticleSystem::seed);
  t.Operation("Play", [](ParticleSystem& p, const OperationArg&) { p.Play(); });
  t.Operation("Stop", [](ParticleSystem& p, const OperationArg&) { p.Stop(); });
  t.Operation("Clear", [](ParticleSystem& p, const OperationArg&) { p.Clear(); });
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::PlaySelf() {
  // Reseeding only from a stopped state makes each fresh run repeat; playing again while old
  // particles linger continues the sequence. It comes before the bursts below, which draw from
  // random_.
  if (!playing_) random_.seed(static_cast<std::minstd_rand::result_type>(seed > 0 ? seed : 1));
  if (!emitting_) {
    cycleTime_ = 0;
    rateCarry_ = 0;
    // A burst at time 0 goes off at once, not one frame later.
    for (const ParticleBurst& b : bursts)
      if (b.time <= 0) Emit(b.count);
  }
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) p->particles_.clear();
    // With particles still alive, Simulate clears playing_ later.
    if (p->particles_.empty()) p->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->particles_.clear();
    if (!p->emitting_) p->playing_ = false;
  }
}

void ParticleSystem::Emit(int count) {
  // Particles over the limit are dropped, not held back for a later frame.
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
  // Particles emitted by hand keep the effect playing until they have died.
  if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::EmitOne() {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // A direction inside the cone: uniform over the cap's solid angle.
  const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
  // A shapeAngle of 90 gives cosMax 0, so a draw of 0.5 gives cosT 0.5, a direction 60 degrees off
  // the axis.
  const float cosT = 1 - unit(random_) * (1 - cosMax);
  const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
  const float phi = 2 * Mathf::PI * unit(random_);
  const Vector3 local(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
  const Vector3 dir = transform().rotation() * local;
  Particle p;
  p.position = transform().position() + dir * (shapeRadius * unit(random_));
  p.velocity = dir * startSpeed;
  // Kept above zero because SizeAt and ColorAt divide by it.
  p.lifetime = std::max(startLifetime, 0.001f);
  particles_.push_back(p);
}

void ParticleSystem::EmitDue(float from, float to) {
  // The span excludes `from` and includes `to`, so a burst on a frame boundary fires once; those
  // at time 0 are fired where a cycle starts.
  for (const ParticleBurst& b : bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
  // At 10 a second and 0.016 s frames this grows by 0.16; the seventh frame reaches 1.12, emits
  // one and keeps 0.12.
  rateCarry_ += std::max(rateOverTime, 0.0f) * (to - from);
  const int whole = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(whole);
  Emit(whole);
}

void ParticleSystem::Age(float seconds) {
  const Vector3 fall = Vector3::Down() * (kGravity * gravityModifier * seconds);
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += fall;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Simulate(float seconds) {
  if (!playing_ || seconds <= 0) return;
  // Ageing comes first, so particles emitted in this step start at age 0 and are first moved in
  // the next one.
  Age(seconds);
  if (emitting_) {
    const float cycle = std::max(duration, 0.001f);
    float left = seconds;
    while (left > 0 && emitting_) {
      // Steps stop at the cycle's end: with looping 1 s cycles, 0.3 s from 0.9 becomes 0.1 to
      // finish and 0.2 in the next.
      const float span = std::min(left, cycle - cycleTime_);
      EmitDue(cycleTime_, cycleTime_ + span);
      cycleTime_ += span;
      left -= span;
      if (cycleTime_ >= cycle) {
        if (looping) {
          cycleTime_ = 0;
          for (const ParticleBurst& b : bursts)
            if (b.time <= 0) Emit(b.count);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::SizeAt(const Particle& p) const {
  return Mathf::Lerp(startSize, endSize, p.age / p.lifetime);
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  return Color::Lerp(startColor, endColor, p.age / p.lifetime);
}

void ParticleSystem::OnActivate() {
  scene().System<Renderer>().Add(this);
  // PlaySelf leaves children out; each follows its own playOnAwake.
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDeactivate() {
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

void ParticleSystem::OnFrame() { Simulate(Time::deltaTime()); }

}  // namespace sky
