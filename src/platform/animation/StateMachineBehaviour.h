#pragma once
// Game code attached to controller states. Each animator makes its own instances when
// its controller is set, fills their fields from the controller file, and keeps them
// (and whatever they store) for as long as it lives.
//
//   struct Nudge : sky::StateMachineBehaviour {
//     float force = 6;
//     void OnStateEnter(sky::Animator& a, const sky::AnimatorStateInfo& s, int layer) override;
//     static void Describe(sky::Fields<Nudge>& f) { f.Field("force", &Nudge::force); }
//   };
//   sky::BehaviourRegistry::Global().Register<Nudge>("Nudge");
//
// Entry is told when the animator enters the state (the start of a transition into it);
// exit when it has left it (the end of the transition out of it).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/animation/AnimatorStateInfo.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Animator;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  const std::string& typeName() const { return typeName_; }

 private:
  friend class BehaviourRegistry;
  std::string typeName_;
};

struct BehaviourTypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<StateMachineBehaviour>()> create;
  std::function<void*(StateMachineBehaviour*)> cast;
  RecordInfo fields;
};

class BehaviourRegistry {
 public:
  static BehaviourRegistry& Global();

  // Registers T under name; registering the same type again does nothing.
  template <class T>
  const BehaviourTypeInfo& Register(std::string name) {
    if (const BehaviourTypeInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
    auto info = std::make_unique<BehaviourTypeInfo>();
    info->name = std::move(name);
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
    info->cast = [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); };
    Fields<T> builder(info->fields);
    T::Describe(builder);
    return Add(std::move(info));
  }
  const BehaviourTypeInfo* Find(std::string_view name) const;
  const BehaviourTypeInfo* Find(std::type_index type) const;

  // A new instance with its fields read from `fields`; nullptr with the message in
  // c.error when a field is unknown or has a bad value.
  std::unique_ptr<StateMachineBehaviour> Create(const BehaviourTypeInfo& type, const Json& fields,
                                                LoadContext& c) const;

 private:
  const BehaviourTypeInfo& Add(std::unique_ptr<BehaviourTypeInfo> info);
  std::vector<std::unique_ptr<BehaviourTypeInfo>> types_;
  std::map<std::string, const BehaviourTypeInfo*, std::less<>> byName_;
  std::map<std::type_index, const BehaviourTypeInfo*> byType_;
};

}  // namespace sky
