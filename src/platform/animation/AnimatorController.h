#pragma once
// A controller: the parameters an animator offers, and per layer a state machine of
// states (a clip, or a blend of clips over float parameters), transitions between them
// and the behaviours attached to each state. Loaded from JSON (see
// content/animation/README.md for the format); clip paths are relative to the
// controller's own folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
  std::string name;
  int32_t id = 0;  // StableHash(name)
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransitionDef {
  int destination = -1;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;       // normalised
  float duration = 0.25f;   // seconds of cross-fade
  float offset = 0;         // normalised start time in the destination
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct BlendChild {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0;   // 1D position
  Vector2 position{};    // 2D position
};

struct BlendTreeDef {
  enum class Kind { Simple1D, Cartesian2D };
  Kind kind = Kind::Simple1D;
  int parameterX = -1;
  int parameterY = -1;
  std::vector<BlendChild> children;
};

struct BehaviourEntry {
  const BehaviourTypeInfo* type = nullptr;
  Json fields;
};

struct AnimatorStateDef {
  std::string name;
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;
  std::shared_ptr<const AnimationClip> clip;  // or a blend tree, or neither (an empty state)
  bool hasBlend = false;
  BlendTreeDef blend;
  float speed = 1;
  int speedParameter = -1;  // a float parameter multiplying the speed
  std::vector<AnimatorTransitionDef> transitions;
  std::vector<BehaviourEntry> behaviours;
};

struct AnimatorLayerDef {
  std::string name;
  float weight = 1;
  uint32_t mask = ~0u;  // bit i = HumanBone i animated by this layer
  bool ikPass = false;  // call OnIK and solve the IK goals after this layer
  int defaultState = 0;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransitionDef> anyStateTransitions;

  int FindState(std::string_view name) const;
  int FindState(int32_t hash) const;  // short name or "Layer.State" hash
};

class AnimatorController {
 public:
  static Result<std::shared_ptr<const AnimatorController>> Parse(const Json& json, const std::string& file);

  const std::string& file() const { return file_; }
  const std::vector<AnimatorParameterDef>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayerDef>& layers() const { return layers_; }
  int FindParameter(int32_t id) const;

 private:
  friend class AnimatorControllerParser;
  std::string file_;
  std::vector<AnimatorParameterDef> parameters_;
  std::vector<AnimatorLayerDef> layers_;
};

}  // namespace sky
