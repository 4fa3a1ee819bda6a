#pragma once
// Loads clip and controller files once and shares them between animators. A file that
// fails to load is not kept, so fixing it and loading again works.
#include <map>
#include <memory>
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Result.h"

namespace sky {

class AnimationAssets {
 public:
  // Paths are content paths (relative to the content folder) or absolute.
  static Result<std::shared_ptr<const AnimationClip>> LoadClip(const std::string& path);
  static Result<std::shared_ptr<const AnimatorController>> LoadController(const std::string& path);
  static void Clear();

 private:
  static Result<Json> ReadJson(const std::string& path);
};

}  // namespace sky
