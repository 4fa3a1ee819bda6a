/*
 * Plays a controller's layers on a rig of bones found by name. Each frame advances the layers,
 * delivers state callbacks, fires clip events, moves the root, writes the blended pose to the
 * bones and then bends the limbs toward their IK goals; culling can end the frame early. The
 * controller's runtime and the bone list are built on demand and rebuilt when their source
 * changes, so the accessors check them first. Callbacks, events and IK receivers can call back
 * into the animator, and the loops here are written to withstand that.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cstring>

#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

struct Limb {
  HumanBone upper, lower, end;
  bool bendsForward;  // knees bend forward, elbows backward
};
// Indexed by IK goal number, so the order must match the goals: left foot, right foot, left hand,
// right hand.
constexpr std::array<Limb, kIKGoalCount> kLimbs = {{
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot, true},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot, true},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand, false},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand, false},
}};

// The poses of one pose write. Every animator shares them, so that they stay in the
// caches from one character to the next instead of being a few cold kilobytes in each.
struct PoseBuffers {
  Pose pose, layer, scratch;
};
// One set per thread. The contents mean nothing after a pose write ends, so each write fills them
// again before reading.
PoseBuffers& SharedPoses() {
  thread_local PoseBuffers buffers;
  return buffers;
}

// Exact comparison of the bytes, meant for types without padding. Values that are equal but stored
// differently, such as 0 and -0, count as different.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Depth first, starting with the root itself: when names repeat, the first one met wins. Null when
// nothing matches.
SceneObject* FindByName(SceneObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (const auto& child : root.children())
    if (SceneObject* found = FindByName(*child, name)) return found;
  return nullptr;
}

}  // namespace

void Animator::Describe(ComponentType<Animator>& t) {
  t.Field("controller", &Animator::controller)
      .Field("avatar", &Animator::avatar)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("speed", &Animator::speed)
      .Field("cullingMode", &Animator::cullingMode);
}

// ---- controller ------------------------------------------------------------------

Status Animator::SetController(const std::string& path) {
  // An empty path removes the controller; the next EnsureController sees the change and drops the
  // layers.
  if (path.empty()) {
    controller = {};
    return {};
  }
  auto loaded = AnimationAssets::LoadController(path);
  // A failed load leaves the present controller in place and running.
  if (!loaded) {
    Log::Error("animator on '{}': {}", gameObject().Path(), loaded.error());
    return Status::Fail(loaded.error());
  }
  controller = {path, *loaded};
  // Builds the runtime now if the asset is a different one. Setting the asset that is already
  // bound keeps its parameters and states as they are.
  EnsureController();
  return {};
}

const AnimatorController* Animator::runtimeController() const {
  EnsureController();
  return bound_.get();
}

bool Animator::EnsureController() const {
  // The flag tells "never built" from "built without a controller", since bound_ is null in both
  // cases.
  if (!runtimeBuilt_ || bound_ != controller.asset) BuildRuntime();
  return bound_ != nullptr;
}

void Animator::BuildRuntime() const {
  // A rebuild starts over: the old layers go, along with their current states and queued
  // callbacks. The parameters are reset even without a controller, before the early return.
  runtimeBuilt_ = true;
  bound_ = controller.asset;
  const std::string owner = gameObject().Path();
  params_.Reset(bound_.get(), owner);
  layers_.clear();
  if (!bound_) return;
  layers_.reserve(bound_->layers().size());
  for (const AnimatorLayerDef& def : bound_->layers()) layers_.emplace_back(def, owner);
}

// ---- parameters ------------------------------------------------------------------

int32_t Animator::IdFor(std::string_view name) const {
  // The runtime must be current before the name is checked, or the warning would be judged by the
  // previous controller. The hash is returned for undeclared names too.
  EnsureController();
  params_.WarnIfUndeclared(name);
  return StableHash(name);
}

void Animator::SetFloat(int32_t id, float value) {
  EnsureController();
  params_.SetFloat(id, value);
}
// The overloads that take a name need no EnsureController of their own, because IdFor runs it
// before the parameters are touched.
void Animator::SetFloat(std::string_view name, float value) { params_.SetFloat(IdFor(name), value); }
void Animator::SetFloat(int32_t id, float value, float dampTime, float deltaTime) {
  EnsureController();
  params_.SetFloatDamped(id, value, dampTime, deltaTime);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  params_.SetFloatDamped(IdFor(name), value, dampTime, deltaTime);
}
float Animator::GetFloat(int32_t id) const {
  EnsureController();
  return params_.GetFloat(id);
}
float Animator::GetFloat(std::string_view name) const { return params_.GetFloat(IdFor(name)); }
void Animator::SetInteger(int32_t id, int value) {
  EnsureController();
  params_.SetInteger(id, value);
}
void Animator::SetInteger(std::string_view name, int value) { params_.SetInteger(IdFor(name), value); }
int Animator::GetInteger(int32_t id) const {
  EnsureController();
  return params_.GetInteger(id);
}
int Animator::GetInteger(std::string_view name) const { return params_.GetInteger(IdFor(name)); }
void Animator::SetBool(int32_t id, bool value) {
  EnsureController();
  params_.SetBool(id, value);
}
void Animator::SetBool(std::string_view name, bool value) { params_.SetBool(IdFor(name), value); }
bool Animator::GetBool(int32_t id) const {
  EnsureController();
  return params_.GetBool(id);
}
bool Animator::GetBool(std::string_view name) const { return params_.GetBool(IdFor(name)); }
void Animator::SetTrigger(int32_t id) {
  EnsureController();
  params_.SetTrigger(id);
}
void Animator::SetTrigger(std::string_view name) { params_.SetTrigger(IdFor(name)); }
void Animator::ResetTrigger(int32_t id) {
  EnsureController();
  params_.ResetTrigger(id);
}
void Animator::ResetTrigger(std::string_view name) { params_.ResetTrigger(IdFor(name)); }
bool Animator::HasParameter(int32_t id) const { return EnsureController() && params_.HasParameter(id); }

// ---- states ----------------------------------------------------------------------

int Animator::LayerWithState(int32_t hash) const {
  // The lowest layer wins when several have a state with this hash.
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].def().FindState(hash) >= 0) return static_cast<int>(i);
  return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StableHash(stateName), layer, normalizedTime);
}

void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
  if (!EnsureController()) {
    Log::Warning("animator on '{}': cannot play a state without a controller", gameObject().Path());
    return;
  }
  // A negative layer means "find it". If no layer has the state, layer stays -1 and the lookup
  // below gives -1 as well, which ends in the warning.
  if (layer < 0) layer = LayerWithState(stateNameHash);
  const int state = layer >= 0 && layer < layerCount() ? layers_[layer].def().FindState(stateNameHash) : -1;
  if (state < 0) {
    Log::Warning("animator on '{}': controller '{}' has no state {} in layer {}", gameObject().Path(),
                 bound_->file(), stateNameHash, layer);
    return;
  }
  layers_[layer].Play(state, normalizedTime);
  // Callbacks queued by the change run before Play returns, unless Play was itself called from a
  // callback; then the outer delivery picks them up.
  DeliverCallbacks();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  // No controller or a layer out of range gives a default state info, not an error.
  if (!EnsureController() || layer < 0 || layer >= layerCount()) return {};
  return layers_[layer].CurrentInfo();
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!EnsureController() || layer < 0 || layer >= layerCount()) return {};
  return layers_[layer].NextInfo();
}

bool Animator::IsInTransition(int layer) const {
  return EnsureController() && layer >= 0 && layer < layerCount() && layers_[layer].inTransition();
}

// Also brings the runtime up to date, so a caller that tests an index against this count can then
// index layers_.
int Animator::layerCount() const { return EnsureController() ? static_cast<int>(layers_.size()) : 0; }

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[layer].weight() : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 0 && layer < layerCount()) layers_[layer].SetWeight(Mathf::Clamp01(weight));
}

// Callbacks may call back into the animator (set parameters, play states, even set a
// new controller); the outermost delivery drains what they queue.
void Animator::DeliverCallbacks() {
  // A nested call returns at once: what it would deliver stays queued for the loop that is already
  // running.
  if (delivering_) return;
  delivering_ = true;
  // A callback may queue more on any layer (Play on another layer): go round until quiet.
  for (bool queued = true; queued;) {
    queued = false;
    // The delivery stands left of the || so that it runs for every layer; the other way round, the
    // first success would skip the rest.
    for (size_t i = 0; i < layers_.size(); ++i) queued = DeliverLayerCallbacks(i) || queued;
  }
  delivering_ = false;
}

bool Animator::DeliverLayerCallbacks(size_t i) {
  bool any = false;
  const AnimatorController* controllerBefore = bound_.get();
  // The index is tested again each round, because a callback can replace the controller and leave
  // fewer layers.
  while (i < layers_.size() && !layers_[i].callbacks().empty()) {
    any = true;
    // Copied and taken off the queue before anyone is called, so callbacks that add to the queue
    // or replace the layers cannot disturb this entry or have it delivered twice.
    const StateCallback cb = layers_[i].callbacks().front();
    layers_[i].callbacks().erase(layers_[i].callbacks().begin());
    const auto& behaviours = layers_[i].Behaviours(cb.state);
    for (size_t b = 0; b < behaviours.size(); ++b) {
      if (cb.enter) behaviours[b]->OnStateEnter(*this, cb.info, static_cast<int>(i));
      else behaviours[b]->OnStateExit(*this, cb.info, static_cast<int>(i));
      // A callback that set another controller took these behaviours with the old one.
      if (bound_.get() != controllerBefore) return any;
    }
  }
  return any;
}

// ---- the frame -------------------------------------------------------------------

void Animator::Animate(float seconds) {
  // Cleared first, so that every early return below counts as not posed.
  posed_ = false;
  if (!EnsureController()) return;
  FollowVisibilitySources();
  // Nothing advances here: time, callbacks, events and root motion all stand still until the
  // animator is visible again.
  if (cullingMode == AnimatorCullingMode::CullCompletely && !visible_) return;
  const float dt = seconds * speed;
  // All layers advance before the first callback runs, so a callback sees every layer at the same
  // frame.
  for (AnimatorLayer& layer : layers_) layer.Update(dt, params_);
  DeliverCallbacks();
  FireEvents();
  // Tested after the callbacks and events, which may have removed the controller; the steps below
  // use layers_[0].
  if (layers_.empty()) return;
  // Comes before the second culling test, so a character whose bones are culled still travels.
  UpdateRootMotion();
  if (cullingMode == AnimatorCullingMode::CullUpdateTransforms && !visible_) return;
  WritePose();
  // The count is read again each round, since an IK receiver may change the controller. IK follows
  // the pose write because it starts from the animated bones.
  for (int i = 0; i < layerCount(); ++i)
    if (layers_[i].def().ikPass) RunIKPass(i);
  posed_ = true;
}

void Animator::PrefetchState() const { PrefetchObject(this); }

// The bones as last resolved: a list that went stale since only asks for lines in vain.
void Animator::PrefetchPose() const {
  PrefetchBytes(layers_.data(), layers_.size() * sizeof(AnimatorLayer));
  // Bones are not worth fetching when culling will probably skip the pose write.
  if (!visible_ && cullingMode != AnimatorCullingMode::AlwaysAnimate) return;
  for (const Transform* bone : boneTransforms_)
    if (bone) bone->Prefetch();
}

// ---- visibility ------------------------------------------------------------------

void Animator::FollowVisibilitySources() {
  // The search runs again only after the scene's structure has changed; in other frames the kept
  // list is simply asked.
  if (visibilitySourcesVersion_ != Scene::structureVersion()) {
    const bool had = !visibilitySources_.empty();
    FindVisibilitySources();
    if (had && visibilitySources_.empty()) visible_ = true;  // nothing left to cull by
  }
  // Without any source visible_ keeps its value, so such an animator is not culled by an outdated
  // answer.
  if (visibilitySources_.empty()) return;
  visible_ = std::ranges::any_of(visibilitySources_, [](const VisibilitySource* s) { return s->ShouldUpdate(); });
}

// The list keeps its room, so that finding the sources again allocates nothing.
void Animator::FindVisibilitySources() {
  // Only active, enabled components on the animator's own object count, not those on its children.
  visibilitySources_.clear();
  const uint32_t query = ComponentKind::QueryOf<VisibilitySource>();
  for (const auto& c : gameObject().components())
    if (c->isActiveAndEnabled())
      if (const VisibilitySource* source = c->As<VisibilitySource>(query)) visibilitySources_.push_back(source);
  visibilitySourcesVersion_ = Scene::structureVersion();
}

void Animator::FireEvents() {
  // Copies (the receivers may change the controller), in a list kept between frames.
  std::vector<AnimationEvent> events;
  // The list is moved into a local, so a receiver that leads back here works on its own list and
  // cannot disturb this loop.
  events.swap(firedScratch_);
  events.clear();
  for (const AnimatorLayer& layer : layers_)
    for (const FiredEvent& e : layer.firedEvents()) events.push_back(*e.event);
  for (const AnimationEvent& e : events) gameObject().SendMessage(e.operation, e.argument, false);
  // Gives the room back for the next frame, unless a nested run has already left a list there.
  if (firedScratch_.empty()) firedScratch_.swap(events);
}

void Animator::UpdateRootMotion() {
  const AnimatorLayer& base = layers_[0];
  // Only the base layer moves the root. Its step is scaled and then turned into world space: 1.4 m
  // ahead at scale 2 becomes 2.8 m along the character's facing. The rotation stays relative to
  // the character.
  deltaPosition_ = transform().rotation() * Vector3::Scale(base.rootDeltaPosition(), transform().lossyScale());
  deltaRotation_ = base.rootDeltaRotation();
  // A handler takes over completely: applyRootMotion is not looked at while one is set, and the
  // handler must do the moving.
  if (rootMotionHandler_) rootMotionHandler_(*this);
  else if (applyRootMotion) ApplyBuiltinRootMotion();
}

void Animator::ApplyBuiltinRootMotion() {
  Transform& t = transform();
  // Both new values are worked out from the old transform and set in one call.
  t.SetPositionAndRotation(t.position() + deltaPosition_, t.rotation() * deltaRotation_);
}

void Animator::WritePose() {
  // Called first for its side effect: it binds the bones when needed, which decides bonesBound_.
  BoneTransforms();
  if (!bonesBound_) return;
  PoseBuffers& poses = SharedPoses();
  // The base layer is the starting pose whatever its weight. Higher layers are blended over it in
  // order, each onto the result of those below; a layer without weight is skipped before the cost
  // of evaluating it.
  layers_[0].EvaluatePose(poses.pose, poses.scratch);
  for (size_t i = 1; i < layers_.size(); ++i) {
    if (layers_[i].weight() <= 0) continue;
    layers_[i].EvaluatePose(poses.layer, poses.scratch);
    poses.pose.BlendToward(poses.layer, layers_[i].weight(), layers_[i].def().mask);
  }
  const auto& bones = BoneTransforms();
  for (int i = 0; i < kHumanBoneCount; ++i) {
    Transform* bone = bones[i];
    if (!bone) continue;
    // Clip values are relative to the rest pose: offsets are added to the rest position, and
    // rotations are applied within the rest rotation.
    const Vector3 position = restPositions_[i] + poses.pose.offsets[i];
    // Normalised once, as the setter would store it: a bone that has this local pose
    // already is left alone, and so are the cached world poses of its subtree.
    const Quaternion rotation = (restRotations_[i] * poses.pose.rotations[i]).Normalized();
    if (SameBits(position, bone->localPosition()) && SameBits(rotation, bone->localRotation())) continue;
    bone->SetLocalPositionAndNormalizedRotation(position, rotation);
  }
}

// ---- IK --------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { ik_[Goal(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { ik_[Goal(goal)].rotation = rotation; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  ik_[Goal(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  ik_[Goal(goal)].rotationWeight = Mathf::Clamp01(weight);
}

void Animator::RunIKPass(int layer) {
  const auto& components = gameObject().components();
  // Goes by index and reads the size each round, so that components added by a receiver do not
  // break the walk.
  for (size_t i = 0; i < components.size(); ++i)
    if (components[i]->isActiveAndEnabled()) components[i]->OnIK(layer);
  SolveIKGoals();
  // Weights last for one pass: receivers must set them again for each IK layer and each frame, or
  // the limb stays with the animation. Positions and rotations are kept.
  for (IKGoalState& g : ik_) g.positionWeight = g.rotationWeight = 0;
}

void Animator::SolveIKGoals() {
  for (int g = 0; g < kIKGoalCount; ++g) {
    const IKGoalState& goal = ik_[g];
    if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
    Transform* upper = GetBoneTransform(kLimbs[g].upper);
    Transform* lower = GetBoneTransform(kLimbs[g].lower);
    Transform* end = GetBoneTransform(kLimbs[g].end);
    // A limb with any of its three bones missing is left as animated.
    if (!upper || !lower || !end) continue;
    // The direction the middle joint should bend toward, taken from the character's facing and not
    // from the bones.
    const Vector3 hint = kLimbs[g].bendsForward ? transform().forward() : -transform().forward();
    TwoBoneIK::Solve(*upper, *lower, *end, goal.position, goal.positionWeight, hint);
    // The end is turned last, because solving the limb moves its parents and would carry the end's
    // rotation along.
    if (goal.rotationWeight > 0) end->SetRotation(Quaternion::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
  }
}

// ---- the rig ---------------------------------------------------------------------

void Animator::EnsureBones() const {
  const SceneObject* root = avatar.root ? avatar.root.get() : &gameObject();
  // Keeps the rest pose that was captured first. Searching again with the same root would record
  // bones that are already animated as the rest pose, and the animation would pile up on itself.
  if (bonesBound_ && boundRoot_ == root->id()) return;
  boundRoot_ = root->id();
  bonesBound_ = false;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    SceneObject* bone = FindByName(*const_cast<SceneObject*>(root), kHumanBoneNames[i]);
    bones_[i] = bone;
    if (!bone) continue;
    // One bone found is enough to count as bound; the others stay null and are skipped when the
    // pose is written.
    bonesBound_ = true;
    // Rest is whatever local pose the bone has at this moment, so binding must come before the
    // first pose write.
    restRotations_[i] = bone->transform().localRotation();
    restPositions_[i] = bone->transform().localPosition();
  }
}

// Plain pointers for all bones, null for those not found. They are reused only while both the
// scene's structure and the avatar root are unchanged; otherwise they are fetched again through
// the handles.
const std::array<Transform*, kHumanBoneCount>& Animator::BoneTransforms() const {
  if (boneTransformsVersion_ == Scene::structureVersion() && boneTransformsRoot_ == avatar.root.id())
    return boneTransforms_;
  EnsureBones();
  for (int i = 0; i < kHumanBoneCount; ++i) {
    SceneObject* o = bones_[i].get();
    boneTransforms_[i] = o ? &o->transform() : nullptr;
  }
  boneTransformsVersion_ = Scene::structureVersion();
  boneTransformsRoot_ = avatar.root.id();
  return boneTransforms_;
}

// Forces a new search even with the same root, and takes the bones' present local pose as the new
// rest pose. The pointer list must be forgotten too, since the scene's version may not have
// changed.
void Animator::Rebind() {
  bonesBound_ = false;
  ForgetBoneTransforms();
  EnsureBones();
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
  if (bone == HumanBone::LastBone) return nullptr;
  return BoneTransforms()[BoneIndex(bone)];
}

// True as soon as one bone was found by name; it does not promise a complete skeleton.
bool Animator::isHuman() const {
  EnsureBones();
  return bonesBound_;
}

void Animator::CopyAvatarFrom(const Animator& other) {
  // The other animator must be bound first, or there would be no rest pose to copy.
  other.EnsureBones();
  // An animator without an avatar root uses its own object, so that object is named explicitly
  // here; an empty root would make this animator search its own.
  avatar.root = other.avatar.root ? other.avatar.root : Handle<SceneObject>(&other.gameObject());
  bones_ = other.bones_;
  restRotations_ = other.restRotations_;
  restPositions_ = other.restPositions_;
  bonesBound_ = other.bonesBound_;
  // With a matching root id, EnsureBones accepts the copied binding and does not replace the rest
  // pose with that of bones already in motion.
  boundRoot_ = avatar.root->id();
  ForgetBoneTransforms();
}

// ---- lifecycle -------------------------------------------------------------------

void Animator::OnActivate() { scene().System<AnimationSystem>().Add(*this); }

void Animator::OnDeactivate() {
  // Looks the system up without creating it, so leaving does not bring one into being.
  if (auto* system = scene().FindSystem<AnimationSystem>()) system->Remove(*this);
}

}  // namespace sky
