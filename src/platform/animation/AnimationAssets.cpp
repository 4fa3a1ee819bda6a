/*
 * Turns content paths into shared, parsed clips and controllers. Both loaders take the same route:
 * make a key, look in the map, read the JSON, parse it, and store the result only when every step
 * worked. The maps live as long as the process or until Clear empties them.
 */
#include "platform/animation/AnimationAssets.h"

#include "platform/core/Content.h"

namespace sky {
namespace {
std::map<std::string, std::shared_ptr<const AnimationClip>>& Clips() {
  static std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  return clips;
}
std::map<std::string, std::shared_ptr<const AnimatorController>>& Controllers() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
  return controllers;
}
// Normalising folds "a/../b" into "b", so that different spellings of one resolved path share an
// entry.
std::string Key(const std::string& path) { return Content::Resolve(path).lexically_normal().string(); }
}  // namespace

Result<Json> AnimationAssets::ReadJson(const std::string& path) {
  auto text = Content::ReadText(path);
  if (!text) return Result<Json>::Fail(text.error());
  // With exceptions turned off, bad text comes back as a discarded value, which is tested next.
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return Result<Json>::Fail(path + ": not valid JSON");
  return json;
}

Result<std::shared_ptr<const AnimationClip>> AnimationAssets::LoadClip(const std::string& path) {
  using R = Result<std::shared_ptr<const AnimationClip>>;
  const std::string key = Key(path);
  if (auto it = Clips().find(key); it != Clips().end()) return it->second;
  auto json = ReadJson(path);
  if (!json) return R::Fail(json.error());
  auto clip = AnimationClip::Parse(*json, path);
  if (!clip) return R::Fail(clip.error());
  auto shared = std::make_shared<const AnimationClip>(std::move(*clip));
  Clips()[key] = shared;
  return shared;
}

Result<std::shared_ptr<const AnimatorController>> AnimationAssets::LoadController(const std::string& path) {
  using R = Result<std::shared_ptr<const AnimatorController>>;
  const std::string key = Key(path);
  if (auto it = Controllers().find(key); it != Controllers().end()) return it->second;
  auto json = ReadJson(path);
  if (!json) return R::Fail(json.error());
  auto controller = AnimatorController::Parse(*json, path);
  if (!controller) return controller;
  Controllers()[key] = *controller;
  return controller;
}

// Drops only the maps' own references: assets that animators still hold live on, and the next load
// of the same path makes a new object.
void AnimationAssets::Clear() {
  Clips().clear();
  Controllers().clear();
}

}  // namespace sky
