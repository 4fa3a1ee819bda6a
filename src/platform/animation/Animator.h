#pragma once
// The animator component: runs a controller's state machines on a humanoid rig.
//
// Parameters are found by identifier: StringToHash(name), which is StableHash (32-bit
// FNV-1a of the UTF-8 name; the same int on every run and platform, case-sensitive).
// Each frame (AnimationSystem, frame stage 6) the animator advances every layer, tells
// state behaviours about entries and exits, calls the operations of the animation events
// crossed on every component of its object, moves the object by the clip's root
// displacement when applyRootMotion is set, writes the pose to the bone objects, then runs
// the IK pass of each layer that asks for one: OnIK(layer) on the object's components,
// after which the IK goals they set are solved. IK goals last for one pass: set them in
// OnIK every frame.
//
// Culling: before it animates, the animator asks the visibility sources on its object
// (VisibilitySource, e.g. the render layer's SkinnedMeshRenderer, which covers the object
// and the pieces below it) whether its character is to be kept up to date; it is while
// any of them says so. The answer comes from the last drawn frame (with a margin around
// the view, see SkinnedMeshRenderer.h). An animator without a source on its object is
// visible unless told otherwise with SetVisible. cullingMode says what runs while it is
// not visible.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorControllerRef.h"
#include "platform/animation/AnimatorLayer.h"
#include "platform/animation/AnimatorParameters.h"
#include "platform/animation/Avatar.h"
#include "platform/animation/HumanBone.h"
#include "platform/core/Hash.h"
#include "platform/core/Result.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/VisibilitySource.h"

namespace sky {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kIKGoalCount = 4;

enum class AnimatorCullingMode {
  AlwaysAnimate,         // animate while off-screen too
  CullUpdateTransforms,  // off-screen: state machines, events and root motion run; no pose, no IK
  CullCompletely,        // off-screen: nothing runs
};
template <>
struct EnumNames<AnimatorCullingMode> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"AlwaysAnimate", "CullUpdateTransforms", "CullCompletely"};
};

class Animator : public Component {
 public:
  static int32_t StringToHash(std::string_view name) { return StableHash(name); }

  // Editor fields.
  AnimatorControllerRef controller;
  Avatar avatar;
  bool applyRootMotion = false;
  float speed = 1;  // multiplies the frame time of every layer
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

  static void Describe(ComponentType<Animator>& t);

  // Loads and sets a controller (parameters back to their defaults, default states).
  Status SetController(const std::string& path);
  const AnimatorController* runtimeController() const;

  // Parameters.
  void SetFloat(int32_t id, float value);
  void SetFloat(std::string_view name, float value);
  // Critically damped approach toward `value` over about `dampTime` seconds.
  void SetFloat(int32_t id, float value, float dampTime, float deltaTime);
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float GetFloat(int32_t id) const;
  float GetFloat(std::string_view name) const;
  void SetInteger(int32_t id, int value);
  void SetInteger(std::string_view name, int value);
  int GetInteger(int32_t id) const;
  int GetInteger(std::string_view name) const;
  void SetBool(int32_t id, bool value);
  void SetBool(std::string_view name, bool value);
  bool GetBool(int32_t id) const;
  bool GetBool(std::string_view name) const;
  void SetTrigger(int32_t id);  // stays set until a transition consumes it
  void SetTrigger(std::string_view name);
  void ResetTrigger(int32_t id);
  void ResetTrigger(std::string_view name);
  bool HasParameter(int32_t id) const;

  // States.
  // Switches the layer (or the first layer with that state, for -1) to the state at once.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  void Play(int32_t stateNameHash, int layer = -1, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  template <class T>
  std::vector<T*> GetBehaviours() const;

  // Root motion of the last frame, in world space. With a handler set, the handler is
  // called instead of moving the object (a character on a physics body moves the body).
  Vector3 deltaPosition() const { return deltaPosition_; }
  Quaternion deltaRotation() const { return deltaRotation_; }
  void SetRootMotionHandler(std::function<void(Animator&)> handler) { rootMotionHandler_ = std::move(handler); }
  void ApplyBuiltinRootMotion();

  // IK goals (world space), solved after the OnIK calls of the pass.
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return ik_[Goal(goal)].position; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return ik_[Goal(goal)].rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[Goal(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[Goal(goal)].rotationWeight; }

  // The rig.
  Transform* GetBoneTransform(HumanBone bone) const;  // nullptr when the rig lacks it
  bool isHuman() const;
  // Takes the other animator's rig description and bones (and their rest pose).
  void CopyAvatarFrom(const Animator& other);
  void Rebind();  // finds the bones again (after the rig was rebuilt)

  // Whether the character can be seen; only the culling modes read it. An animator with a
  // visibility source on its object takes it from there at every Animate, over what
  // SetVisible said; one without keeps what SetVisible said (visible at first).
  void SetVisible(bool visible) { visible_ = visible; }
  bool visible() const { return visible_; }
  bool updateWhileOffscreen() const { return cullingMode == AnimatorCullingMode::AlwaysAnimate; }

  // One frame of animation; AnimationSystem calls it.
  void Animate(float seconds);
  // For a caller about to animate many animators that lie scattered in the heap: asks the
  // memory for this animator's own fields (PrefetchState), then, once they have arrived,
  // for its layers and the bones it is about to pose (PrefetchPose; not the bones of one
  // that was culled in the last frame). Hints only: nothing is changed.
  void PrefetchState() const;
  void PrefetchPose() const;
  bool posed() const { return posed_; }  // the last Animate wrote the pose and ran the IK pass

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  struct IKGoalState {
    Vector3 position{};
    Quaternion rotation{};
    float positionWeight = 0;
    float rotationWeight = 0;
  };
  static int Goal(AvatarIKGoal g) { return static_cast<int>(g); }

  bool EnsureController() const;
  void BuildRuntime() const;
  void EnsureBones() const;
  const std::array<Transform*, kHumanBoneCount>& BoneTransforms() const;
  void ForgetBoneTransforms() const { boneTransformsVersion_ = ~uint64_t{0}; }
  void FollowVisibilitySources();
  void FindVisibilitySources();
  void DeliverCallbacks();
  bool DeliverLayerCallbacks(size_t layer);
  void FireEvents();
  void UpdateRootMotion();
  void WritePose();
  void RunIKPass(int layer);
  void SolveIKGoals();
  int LayerWithState(int32_t hash) const;
  int32_t IdFor(std::string_view name) const;

  // Runtime, rebuilt when the controller changes; mutable so that reads bind lazily.
  mutable std::shared_ptr<const AnimatorController> bound_;
  mutable AnimatorParameters params_;
  mutable std::vector<AnimatorLayer> layers_;
  mutable bool runtimeBuilt_ = false;
  bool delivering_ = false;

  mutable std::array<Handle<SceneObject>, kHumanBoneCount> bones_{};
  mutable std::array<Quaternion, kHumanBoneCount> restRotations_{};
  mutable std::array<Vector3, kHumanBoneCount> restPositions_{};
  mutable bool bonesBound_ = false;
  mutable ObjectId boundRoot_{};
  // The bones' transforms, resolved again only when the scene's structure (which every
  // destruction changes) or the avatar's root changed since.
  mutable std::array<Transform*, kHumanBoneCount> boneTransforms_{};
  mutable uint64_t boneTransformsVersion_ = ~uint64_t{0};
  mutable ObjectId boneTransformsRoot_{};

  std::array<IKGoalState, kIKGoalCount> ik_{};
  Vector3 deltaPosition_{};
  Quaternion deltaRotation_{};
  std::function<void(Animator&)> rootMotionHandler_;
  bool visible_ = true;
  bool posed_ = false;
  // The enabled visibility sources on the object, found again only when the scene's
  // structure (components added, removed, enabled or disabled) changed since.
  std::vector<const VisibilitySource*> visibilitySources_;
  uint64_t visibilitySourcesVersion_ = ~uint64_t{0};
  std::vector<AnimationEvent> firedScratch_;  // FireEvents' list, kept between frames
};

template <class T>
std::vector<T*> Animator::GetBehaviours() const {
  std::vector<T*> out;
  if (!EnsureController()) return out;
  for (const AnimatorLayer& layer : layers_)
    for (size_t s = 0; s < layer.def().states.size(); ++s)
      for (const auto& b : layer.Behaviours(static_cast<int>(s)))
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
  return out;
}

}  // namespace sky
