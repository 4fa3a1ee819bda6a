/*
 * Turns the JSON value of a controller field into a path plus loaded asset: null clears both, and
 * a failed load reports its error before either changes.
 */
#include "platform/animation/AnimatorControllerRef.h"

#include "platform/animation/AnimationAssets.h"

namespace sky {

bool FieldCodec<AnimatorControllerRef>::Load(const Json& j, AnimatorControllerRef& v, LoadContext& c) {
  if (j.is_null()) {
    v = {};
    return true;
  }
  if (!j.is_string()) return c.Fail("expected a controller path, got " + JsonTypeName(j));
  auto loaded = AnimationAssets::LoadController(j.get<std::string>());
  if (!loaded) return c.Fail(loaded.error());
  v.path = j.get<std::string>();
  v.asset = *loaded;
  return true;
}

}  // namespace sky
