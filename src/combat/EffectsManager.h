#pragma once
// The scene's two particle effects, the hit burst and the interrogation marker, played at
// a point. A slot starts out naming a template (or an inactive object); the first play
// puts a copy in the scene and the slot keeps that copy, which every later play moves and
// restarts.
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/TypeInfo.h"

namespace skyswing {

// What a slot refers to: a live effect in the scene, or the template it is made from.
// In content files a template path ("effects/HitEffect.json") or an object reference.
struct ParticleEffectRef {
  sky::TemplateRef prefab;
  sky::Handle<sky::ParticleSystem> effect;

  bool empty() const { return prefab.empty() && !effect; }
  bool inScene() const { return effect && effect->gameObject().activeInHierarchy(); }
};

class EffectsManager : public sky::Component {
 public:
  ParticleEffectRef hitEffect;
  ParticleEffectRef interogationEffect;

  // The manager of the loaded scene, or nullptr before its first frame.
  static EffectsManager* Instance() { return _instance.get(); }

  void PlayEffect(ParticleEffectRef& effect, const sky::Vector3& playPoint);
  // A new live copy of the effect, with the template's own rotation; none when the slot is empty.
  sky::ParticleSystem* CreateEffect(const ParticleEffectRef& effect);
  void StopEffect(ParticleEffectRef& effec);

  void OnFirstFrame() override;

  static void Describe(sky::ComponentType<EffectsManager>& t);

 private:
  static inline sky::Handle<EffectsManager> _instance;
};

}  // namespace skyswing

template <>
struct sky::FieldCodec<skyswing::ParticleEffectRef> {
  static bool Load(const Json& j, skyswing::ParticleEffectRef& v, LoadContext& c);
  static Json Dump(const skyswing::ParticleEffectRef& v, DumpContext& d);
};
