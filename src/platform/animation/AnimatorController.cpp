/*
 * Finds states and parameters in a parsed controller by linear scan, and starts the parse itself.
 * Bad input, whether refused by the parser or thrown by the JSON library, comes back as a failed
 * Result, so callers need not catch JSON exceptions.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimatorControllerParser.h"

namespace sky {

int AnimatorLayerDef::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// Both hashes are tested per state, so the first state matching by either one wins over later
// states.
int AnimatorLayerDef::FindState(int32_t hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int32_t id) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].id == id) return static_cast<int>(i);
  return -1;
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Parse(const Json& json,
                                                                            const std::string& file) {
  // A value of an unexpected JSON kind somewhere deep in the file is still bad data.
  try {
    return AnimatorControllerParser(file).Parse(json);
  } catch (const Json::exception& e) {
    return Result<std::shared_ptr<const AnimatorController>>::Fail(file + ": malformed controller: " + e.what());
  }
}

}  // namespace sky
