/*
 * Holds the live values of a controller's parameters in slots that run parallel to its parameter
 * list, so one index serves both. Access by id goes through a lookup that checks declaration and
 * type; a mismatch logs a warning, drops the write or yields a zero or false. Transition
 * conditions carry indices instead and skip those checks. Reset must come first, and the
 * controller must outlive its use here, as a plain pointer to it is kept.
 */
#include "platform/animation/AnimatorParameters.h"

#include "platform/core/Log.h"

namespace sky {
namespace {
// Indexed by the numeric value of AnimatorParameterType, so the order must follow that enum.
constexpr const char* kKindNames[] = {"float", "int", "bool", "trigger"};
}

void AnimatorParameters::Reset(const AnimatorController* controller, std::string owner) {
  controller_ = controller;
  owner_ = std::move(owner);
  values_.clear();
  warned_.clear();
  if (!controller_) return;
  for (const AnimatorParameterDef& p : controller_->parameters()) {
    Slot s;
    s.f = p.defaultFloat;
    s.i = p.defaultInt;
    s.b = p.defaultBool;
    values_.push_back(s);
  }
}

int AnimatorParameters::Find(int32_t id) const { return controller_ ? controller_->FindParameter(id) : -1; }

void AnimatorParameters::Warn(int32_t id, const std::string& message) const {
  // One warning per id until the next Reset, so a bad call made every frame doesn't flood the log.
  if (!warned_.insert(id).second) return;
  Log::Warning("animator on '{}': {}", owner_, message);
}

// Returns null after warning if the id is undeclared or of another type, so callers must test the
// result. The action word goes into the message.
AnimatorParameters::Slot* AnimatorParameters::Writable(int32_t id, AnimatorParameterType type, const char* action) {
  const int index = Find(id);
  if (index < 0) {
    Warn(id, fmt::format("cannot {} parameter {}: the controller '{}' does not declare it", action, id,
                         controller_ ? controller_->file() : std::string("(none)")));
    return nullptr;
  }
  const AnimatorParameterDef& p = controller_->parameters()[index];
  if (p.type != type) {
    Warn(id, fmt::format("cannot {} '{}' as a {}: it is a {}", action, p.name, kKindNames[static_cast<int>(type)],
                         kKindNames[static_cast<int>(p.type)]));
    return nullptr;
  }
  return &values_[index];
}

const AnimatorParameters::Slot* AnimatorParameters::Readable(int32_t id, AnimatorParameterType type) const {
  return const_cast<AnimatorParameters*>(this)->Writable(id, type, "read");
}

void AnimatorParameters::WarnIfUndeclared(std::string_view name) const {
  const int32_t id = StableHash(name);
  if (Find(id) < 0)
    Warn(id, fmt::format("parameter '{}' is not declared by the controller '{}'", name,
                         controller_ ? controller_->file() : std::string("(none)")));
}

void AnimatorParameters::SetFloat(int32_t id, float value) {
  if (Slot* s = Writable(id, AnimatorParameterType::Float, "set")) s->f = value;
}

void AnimatorParameters::SetFloatDamped(int32_t id, float target, float dampTime, float deltaTime) {
  if (Slot* s = Writable(id, AnimatorParameterType::Float, "set")) {
    // The velocity lives in the slot and carries the smoothing from call to call. Without damping
    // the value jumps to the target, and the velocity is cleared so that a later damped call
    // starts from rest.
    s->f = dampTime > 0 ? Mathf::SmoothDamp(s->f, target, s->velocity, dampTime, deltaTime) : target;
    if (dampTime <= 0) s->velocity = 0;
  }
}

float AnimatorParameters::GetFloat(int32_t id) const {
  const Slot* s = Readable(id, AnimatorParameterType::Float);
  return s ? s->f : 0.0f;
}

void AnimatorParameters::SetInteger(int32_t id, int value) {
  if (Slot* s = Writable(id, AnimatorParameterType::Int, "set")) s->i = value;
}

int AnimatorParameters::GetInteger(int32_t id) const {
  const Slot* s = Readable(id, AnimatorParameterType::Int);
  return s ? s->i : 0;
}

void AnimatorParameters::SetBool(int32_t id, bool value) {
  if (Slot* s = Writable(id, AnimatorParameterType::Bool, "set")) s->b = value;
}

bool AnimatorParameters::GetBool(int32_t id) const {
  // Triggers are handled before Readable, which would reject them as not being bools and warn.
  const int index = Find(id);
  // A trigger reads as a bool: whether it is waiting to be consumed.
  if (index >= 0 && controller_->parameters()[index].type == AnimatorParameterType::Trigger) return values_[index].b;
  const Slot* s = Readable(id, AnimatorParameterType::Bool);
  return s && s->b;
}

void AnimatorParameters::SetTrigger(int32_t id) {
  if (Slot* s = Writable(id, AnimatorParameterType::Trigger, "set")) s->b = true;
}

void AnimatorParameters::ResetTrigger(int32_t id) {
  if (Slot* s = Writable(id, AnimatorParameterType::Trigger, "reset")) s->b = false;
}

bool AnimatorParameters::Test(const AnimatorCondition& c) const {
  // The index is used unchecked, so the condition must come from the controller given to Reset.
  const Slot& s = values_[c.parameter];
  const bool isFloat = controller_->parameters()[c.parameter].type == AnimatorParameterType::Float;
  const float number = isFloat ? s.f : static_cast<float>(s.i);
  switch (c.mode) {
    case ConditionMode::If: return s.b;
    case ConditionMode::IfNot: return !s.b;
    case ConditionMode::Greater: return number > c.threshold;
    case ConditionMode::Less: return number < c.threshold;
    // Equality works on the integer value and cuts the threshold to a whole number: 2.7 compares
    // as 2.
    case ConditionMode::Equals: return s.i == static_cast<int>(c.threshold);
    case ConditionMode::NotEqual: return s.i != static_cast<int>(c.threshold);
  }
  return false;
}

// Clears just the triggers named by the transition being taken; bools keep their value, and other
// waiting triggers stay set.
void AnimatorParameters::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
  for (const AnimatorCondition& c : conditions)
    if (controller_->parameters()[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter].b = false;
}

}  // namespace sky
