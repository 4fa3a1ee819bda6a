#pragma once
// Reads a controller file and checks every name in it: states, parameters and their
// kinds, bones, clips and behaviour types. The first problem found is the error, naming
// the file and the item ("layer 'Base', state 'Idle', transition to 'Run': ...").
#include <memory>
#include <string>

#include "platform/animation/AnimatorController.h"

namespace sky {

class AnimatorControllerParser {
 public:
  explicit AnimatorControllerParser(std::string file) : file_(std::move(file)) {}
  Result<std::shared_ptr<const AnimatorController>> Parse(const Json& json);

 private:
  bool Fail(const std::string& item, const std::string& message);
  bool ParseParameters(const Json& list);
  bool ParseParameter(const Json& j, AnimatorParameterDef& p);
  bool ParseLayer(const Json& j, AnimatorLayerDef& layer);
  bool ParseLayerMask(const Json& j, const std::string& item, AnimatorLayerDef& layer);
  bool ParseState(const Json& j, const std::string& item, AnimatorStateDef& state);
  bool ParseBlend(const Json& j, const std::string& item, BlendTreeDef& blend);
  bool ParseBehaviours(const Json& j, const std::string& item, AnimatorStateDef& state);
  bool ParseTransitions(const Json& list, const std::string& item, const AnimatorLayerDef& layer,
                        std::vector<AnimatorTransitionDef>& out);
  bool ParseTransition(const Json& j, const std::string& item, const AnimatorLayerDef& layer,
                       AnimatorTransitionDef& t);
  bool ParseCondition(const Json& j, const std::string& item, AnimatorCondition& c);
  bool FindFloatParameter(const Json& name, const std::string& item, int& index);
  bool LoadClip(const Json& path, const std::string& item, std::shared_ptr<const AnimationClip>& clip);

  std::string file_;
  std::string error_;
  std::shared_ptr<AnimatorController> controller_;
};

}  // namespace sky
