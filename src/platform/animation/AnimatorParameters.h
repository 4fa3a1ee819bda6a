#pragma once
// The live values of an animator's parameters, found by identifier (StableHash of the
// name). Setting or reading a parameter the controller does not declare, or one of
// another kind, logs a warning (once per animator and parameter) and changes nothing.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace sky {

class AnimatorParameters {
 public:
  void Reset(const AnimatorController* controller, std::string owner);

  void SetFloat(int32_t id, float value);
  void SetFloatDamped(int32_t id, float target, float dampTime, float deltaTime);
  float GetFloat(int32_t id) const;
  void SetInteger(int32_t id, int value);
  int GetInteger(int32_t id) const;
  void SetBool(int32_t id, bool value);
  bool GetBool(int32_t id) const;
  void SetTrigger(int32_t id);
  void ResetTrigger(int32_t id);
  bool HasParameter(int32_t id) const { return Find(id) >= 0; }
  // For the by-name setters: the warning then says the name rather than the identifier.
  void WarnIfUndeclared(std::string_view name) const;

  // For the state machine, by index into the controller's parameter list.
  float FloatAt(int index) const { return values_[index].f; }
  bool Test(const AnimatorCondition& c) const;
  void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);

 private:
  struct Slot {
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0;  // of the damped setting, per second
  };
  int Find(int32_t id) const;
  // The slot of `id` when it is a parameter of kind `type`; nullptr and a warning if not.
  Slot* Writable(int32_t id, AnimatorParameterType type, const char* action);
  const Slot* Readable(int32_t id, AnimatorParameterType type) const;
  void Warn(int32_t id, const std::string& message) const;

  const AnimatorController* controller_ = nullptr;
  std::string owner_;
  std::vector<Slot> values_;
  mutable std::set<int32_t> warned_;
};

}  // namespace sky
