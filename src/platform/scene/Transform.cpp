#include "platform/scene/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {
namespace {
uint64_t g_changeCounter = 0;

// Four floats in one register (SSE on x86, NEON on ARM), for the recompute below.
typedef float Lanes __attribute__((vector_size(16)));
Lanes Load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof(v)); }

// parent * TRS(t, r, s) for an affine parent and a unit r: the same operations, in the same
// order, as Matrix4::TRSOfUnitRotation followed by MultiplyAffine (so the same bits), four
// rows at a time and without the two matrices in between.
void ComposeAffine(const Matrix4& parent, const Vector3& t, const Quaternion& r, const Vector3& s, Matrix4& out) {
  const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
  const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
  const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
  // The local matrix's columns (rotation times scale), one row entry each.
  const float local[3][3] = {{(1 - 2 * (yy + zz)) * s.x, (2 * (xy + wz)) * s.x, (2 * (xz - wy)) * s.x},
                             {(2 * (xy - wz)) * s.y, (1 - 2 * (xx + zz)) * s.y, (2 * (yz + wx)) * s.y},
                             {(2 * (xz + wy)) * s.z, (2 * (yz - wx)) * s.z, (1 - 2 * (xx + yy)) * s.z}};
  const Lanes c0 = Load(parent.m), c1 = Load(parent.m + 4), c2 = Load(parent.m + 8), c3 = Load(parent.m + 12);
  for (int c = 0; c < 3; ++c) {
    Lanes column = c0 * local[c][0] + c1 * local[c][1] + c2 * local[c][2];
    column[3] = 0.0f;
    Store(out.m + c * 4, column);
  }
  Lanes translation = c0 * t.x + c1 * t.y + c2 * t.z + c3;
  translation[3] = 1.0f;
  Store(out.m + 12, translation);
}
}  // namespace

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_.children_[index]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : current->owner_.children_)
      if (child->name() == part) {
        next = &child->transform_;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Transform* Transform::root() const { return const_cast<Transform*>(top_); }

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = owner_.parent_ ? owner_.parent_->children_ : owner_.scene().roots();
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  Scene& scene = owner_.scene();
  auto& oldSiblings = owner_.parent_ ? owner_.parent_->children_
                                     : scene.roots_;
  auto it = std::find_if(oldSiblings.begin(), oldSiblings.end(), [&](const auto& p) { return p.get() == &owner_; });
  if (it == oldSiblings.end()) return;
  // Uncounted below its old parent before it leaves; the watched transforms it carries
  // move from the old ancestors' counts to the new ones'.
  if (Transform* p = parent(); p && !dirty_ && p->cleanChildren_ > 0) --p->cleanChildren_;
  const int watched = static_cast<int>(watchedBelow_) + (watchers_ ? 1 : 0);
  AddWatchedToAncestors(-watched);
  std::unique_ptr<SceneObject> self = std::move(*it);
  oldSiblings.erase(it);
  Unlink();
  SceneObject* newOwner = newParent ? &newParent->owner_ : nullptr;
  auto& newSiblings = newOwner ? newOwner->children_ : scene.roots_;
  owner_.parent_ = newOwner;
  parent_ = newParent;
  if (newParent) LinkUnder(*newParent);
  newSiblings.push_back(std::move(self));
  AddWatchedToAncestors(watched);
  Reroot(newParent ? newParent->top_ : this);
  scene.MarkOrderDirty();
  Scene::NoteStructureChange();

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
    SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                   ps.z != 0 ? worldScale.z / ps.z : 0});
  }
  Touch();

  const bool wasActive = owner_.activeInHierarchy_;
  owner_.RefreshActiveInHierarchy(newOwner ? newOwner->activeInHierarchy_ : true);
  if (wasActive != owner_.activeInHierarchy_) {
    if (owner_.activeInHierarchy_) scene.ActivateTree(owner_);
    else scene.DeactivateTree(owner_);
  }
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q.Normalized();
  Touch();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = q.Normalized();
  Touch();
}
void Transform::SetLocalPositionAndNormalizedRotation(const Vector3& p, const Quaternion& normalized) {
  localPosition_ = p;
  localRotation_ = normalized;
  Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Touch();
}

// The local rotation is kept normalised by every setter, and every world matrix is affine.
void Transform::Recompute() const {
  const Transform* p = parent();
  if (!p) {
    world_ = {Matrix4::TRSOfUnitRotation(localPosition_, localRotation_, localScale_), localPosition_,
              localRotation_, localScale_, stamp_};
  } else {
    const WorldPose& up = p->World();
    ComposeAffine(up.matrix, localPosition_, localRotation_, localScale_, world_.matrix);
    world_.position = world_.matrix.Translation();  // the parent's matrix applied to the local position
    world_.rotation = (up.rotation * localRotation_).Normalized();
    world_.scale = Vector3::Scale(up.scale, localScale_);
    world_.stamp = std::max(stamp_, up.stamp);
    if (dirty_) ++p->cleanChildren_;  // an unmarked one is counted already
  }
  topSeen_ = top_->stamp_;
  dirty_ = false;
}

void Transform::SetPosition(const Vector3& p) {
  const Transform* par = parent();
  localPosition_ = par ? par->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quaternion& q) {
  const Transform* par = parent();
  localRotation_ = par ? (par->rotation().Inverse() * q).Normalized() : q.Normalized();
  Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(const Vector3& delta, bool inWorldSpace) {
  SetPosition(position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDeg, bool inWorldSpace) {
  const Quaternion r = Quaternion::Euler(eulerDeg);
  if (inWorldSpace) SetRotation(r * rotation());
  else SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float deg) {
  const Quaternion r = Quaternion::AngleAxis(deg, axis);
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  const Vector3 dir = worldPoint - position();
  if (dir.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(dir, up));
}

Transform::~Transform() {
  if (movedSlot_ != kNoSlot) owner_.scene().movedTransforms_.Remove(this);
  // The scene object's children are gone already; its parent is still there.
  if (parent_) Unlink();
}

void Transform::Touch() {
  const bool wasClean = !stale();
  stamp_ = ++g_changeCounter;
  if (!wasClean) {
    // A stale transform stays queued until the queue is cleared, which freshens it.
    if (watchers_) QueueMoved();
    return;
  }
  if (top_ == this) {
    // The new stamp makes the whole hierarchy stale; only the watched ones are told.
    if (watchers_) QueueMoved();
    if (watchedBelow_) QueueWatchedBelow();
    return;
  }
  if (const Transform* p = parent(); p && p->cleanChildren_ > 0) --p->cleanChildren_;
  MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty() {
  dirty_ = true;
  if (watchers_) QueueMoved();
  uint32_t unmarked = cleanChildren_;
  if (unmarked == 0) return;  // a leaf, or no clean child: the children list is not read
  cleanChildren_ = 0;
  const uint64_t topStamp = top_->stamp_;
  for (Transform* child = firstChild_; child && unmarked > 0; child = child->nextSibling_) {
    Transform& t = *child;
    if (t.dirty_) continue;
    --unmarked;
    if (t.topSeen_ != topStamp) {
      // Stale through the top already, and so is everything below it (queued if watched):
      // the mark keeps it counted right when it is made clean again.
      t.dirty_ = true;
      continue;
    }
    t.MarkSubtreeDirty();
  }
}

void Transform::QueueWatchedBelow() {
  uint32_t left = watchedBelow_;
  for (const auto& child : owner_.children_) {
    if (left == 0) break;
    Transform& t = child->transform_;
    if (t.watchers_) {
      t.QueueMoved();
      --left;
    }
    if (t.watchedBelow_) {
      t.QueueWatchedBelow();
      left -= std::min(left, t.watchedBelow_);
    }
  }
}

void Transform::AddWatchedToAncestors(int delta) {
  for (Transform* p = parent(); p; p = p->parent()) p->watchedBelow_ += static_cast<uint32_t>(delta);
}

void Transform::AttachUnder(Transform& parent) {
  parent_ = &parent;
  top_ = parent.top_;
  LinkUnder(parent);
}

void Transform::LinkUnder(Transform& parent) {
  nextSibling_ = nullptr;
  previousSibling_ = parent.lastChild_;
  if (previousSibling_) previousSibling_->nextSibling_ = this;
  else parent.firstChild_ = this;
  parent.lastChild_ = this;
}

void Transform::Unlink() {
  if (previousSibling_) previousSibling_->nextSibling_ = nextSibling_;
  else if (parent_ && parent_->firstChild_ == this) parent_->firstChild_ = nextSibling_;
  if (nextSibling_) nextSibling_->previousSibling_ = previousSibling_;
  else if (parent_ && parent_->lastChild_ == this) parent_->lastChild_ = previousSibling_;
  nextSibling_ = previousSibling_ = nullptr;
}

void Transform::Reroot(const Transform* top) {
  top_ = top;
  dirty_ = true;
  cleanChildren_ = 0;
  if (watchers_) QueueMoved();
  for (const auto& child : owner_.children_) child->transform_.Reroot(top);
}

}  // namespace sky

namespace sky {

void Transform::QueueMoved() { owner_.scene().movedTransforms_.Add(this); }

void Transform::Watch() {
  if (watchers_++ > 0) return;
  QueueMoved();
  AddWatchedToAncestors(1);
}

void Transform::Unwatch() {
  if (watchers_ == 0 || --watchers_ > 0) return;
  owner_.scene().movedTransforms_.Remove(this);
  AddWatchedToAncestors(-1);
}

}  // namespace sky
