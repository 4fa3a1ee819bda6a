/*
 * Plays particle effects from slots that are filled lazily. PlayEffect takes a slot by reference,
 * and if its effect isn't active in the scene, CreateEffect makes a copy that replaces the slot's
 * handle. Later plays then reuse that copy. The codec at the end maps a slot to either a path
 * string or an object reference in content files.
 */
#include "combat/EffectsManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace skyswing {

void EffectsManager::OnFirstFrame() { _instance = this; }

void EffectsManager::PlayEffect(ParticleEffectRef& effect, const sky::Vector3& playPoint) {
  if (!effect.inScene()) {
    sky::ParticleSystem* copy = CreateEffect(effect);
    if (copy == nullptr) return;
    effect.effect = copy;
  }
  sky::ParticleSystem& live = *effect.effect;
  live.transform().SetPosition(playPoint);
  // Only emission stops here, so particles already in the air can live out their time at a
  // restart.
  if (live.isPlaying()) live.Stop(true, sky::ParticleStopBehavior::StopEmitting);
  live.Play(true);
}

// An object reference takes precedence over the template path. The caller stores the result; the
// slot itself isn't changed here.
sky::ParticleSystem* EffectsManager::CreateEffect(const ParticleEffectRef& effect) {
  sky::SceneObject* copy = nullptr;
  if (effect.effect) {
    const sky::SceneObject& original = effect.effect->gameObject();
    copy = scene().Instantiate(original, original.transform().position(), original.transform().rotation());
  } else if (!effect.prefab.empty()) {
    copy = scene().Instantiate(effect.prefab);
  }
  if (copy == nullptr) {
    sky::Log::Warning("EffectsManager: no effect to copy");
    return nullptr;
  }
  // A copy of an object that was switched off would be off as well: the copy is the live one.
  copy->SetActive(true);
  auto* particles = copy->GetComponent<sky::ParticleSystem>();
  if (particles == nullptr) sky::Log::Warning("EffectsManager: '{}' has no particle effect", copy->name());
  return particles;
}

void EffectsManager::StopEffect(ParticleEffectRef& effec) {
  if (effec.effect && effec.effect->isPlaying()) effec.effect->Stop(true, sky::ParticleStopBehavior::StopEmitting);
}

void EffectsManager::Describe(sky::ComponentType<EffectsManager>& t) {
  t.Field("hitEffect", &EffectsManager::hitEffect).Field("interogationEffect", &EffectsManager::interogationEffect);
}

}  // namespace skyswing

bool sky::FieldCodec<skyswing::ParticleEffectRef>::Load(const Json& j, skyswing::ParticleEffectRef& v,
                                                        LoadContext& c) {
  // Cleared first, so a slot that is loaded again can't keep its earlier template or handle; null
  // thus means an empty slot.
  v = {};
  if (j.is_null()) return true;
  if (j.is_string()) return FieldCodec<TemplateRef>::Load(j, v.prefab, c);
  if (j.is_object()) return FieldCodec<Handle<ParticleSystem>>::Load(j, v.effect, c);
  return c.Fail("expected a template path or an object reference, got " + JsonTypeName(j));
}

sky::Json sky::FieldCodec<skyswing::ParticleEffectRef>::Dump(const skyswing::ParticleEffectRef& v, DumpContext& d) {
  // The handle is written first, so a slot that has been played is saved as a reference to its
  // copy, not as the template path.
  if (v.effect) return FieldCodec<Handle<ParticleSystem>>::Dump(v.effect, d);
  return FieldCodec<TemplateRef>::Dump(v.prefab, d);
}
