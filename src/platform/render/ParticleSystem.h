#pragma once
// A CPU particle effect. While it plays it emits from its object's position, in a cone
// around its forward (shapeAngle 180 for all directions): rateOverTime particles a second
// and each burst's count at its time into the cycle. Particles live in world space:
// they move at their speed, fall with gravityModifier x 9.81 m/s^2, and go from startSize
// and startColor to endSize and endColor over their lifetime. A cycle lasts `duration`
// seconds; a looping effect starts the next one, others stop emitting.
//
// isPlaying stays true after Stop (without clearing) until the last particle has died.
// Play and Stop act on the effects of the child objects too unless told otherwise.
// Simulated in the frame update on scaled time; drawn as soft camera-facing dots
// (or the texture's picture).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotList.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

// Particles one system may hold (maxParticles) or one burst may ask for, in a file; real
// effects use hundreds.
inline constexpr int kMaxParticlesPerSystem = 100000;

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
  static void Describe(Fields<ParticleBurst>& f) {
    f.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count, Range{0, kMaxParticlesPerSystem});
  }
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;       // seconds
    float lifetime = 1;  // seconds
  };

  float duration = 1.0f;        // seconds per cycle
  bool looping = false;
  bool playOnAwake = true;      // plays when its object becomes active
  float startLifetime = 1.0f;   // seconds
  float startSpeed = 3.0f;      // metres per second
  float startSize = 0.2f;       // metres across
  float endSize = 0.2f;
  Color startColor = Color::White();
  Color endColor = Color(1, 1, 1, 0);
  float gravityModifier = 0;
  float rateOverTime = 10;      // particles per second
  std::vector<ParticleBurst> bursts;
  float shapeAngle = 25;        // degrees, half-angle of the emission cone
  float shapeRadius = 0;        // metres, emission sphere around the origin
  int maxParticles = 1000;
  std::string texture;          // empty: soft round dots
  int seed = 1;                 // same seed, same particles

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return cycleTime_; }  // seconds into the current cycle

  void Simulate(float seconds);  // the frame update calls it with the frame time

  float SizeAt(const Particle& p) const;
  Color ColorAt(const Particle& p) const;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  static void Describe(ComponentType<ParticleSystem>& t);

 private:
  friend class Renderer;
  std::vector<ParticleSystem*> Family(bool withChildren);
  void PlaySelf();
  void EmitOne();
  void EmitDue(float from, float to);
  void Age(float seconds);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;  // fractional particles owed to the rate
  std::minstd_rand random_;
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list
};

}  // namespace sky
