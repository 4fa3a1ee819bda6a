#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world-space
// views computed through the parent chain. The world pose is cached, and a read recomputes
// only what is stale, from the nearest clean ancestor down; reads of a clean transform are
// O(1). A change below the top of a hierarchy marks the transform and its clean subtree
// stale. A change of a hierarchy's top object (a character moved by its body every step)
// walks nothing: every transform remembers the top's change stamp its pose was computed
// with, and a different stamp makes it stale.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Prefetch.h"
#include "platform/core/SlotList.h"

namespace sky {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view pathOrName) const;  // "a/b/c" below this one
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;         // true for itself too
  // Keeps the world pose by default; with worldPositionStays false the local pose is kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int GetSiblingIndex() const;

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  // Both at once: one change instead of two (what an animated bone gets every frame).
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
  // The same with a rotation that is q.Normalized() already (the animator has it at hand
  // from comparing it with the stored one), stored as it is instead of normalised again.
  void SetLocalPositionAndNormalizedRotation(const Vector3& p, const Quaternion& normalized);
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const { return World().position; }
  Quaternion rotation() const { return World().rotation; }
  Vector3 lossyScale() const { return World().scale; }
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4 localToWorldMatrix() const { return World().matrix; }
  Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return rotation().Inverse() * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

  void Translate(const Vector3& delta, bool inWorldSpace = false);
  void Rotate(const Vector3& eulerDeg, bool inWorldSpace = false);
  void RotateAround(const Vector3& point, const Vector3& axis, float deg);
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3::Up());

  // Bumped on every change to this transform or an ancestor's; lets physics and the
  // renderer notice that a scene object was moved by code.
  uint64_t changeStamp() const { return World().stamp; }

  // For systems that mirror scene objects (physics): a watched transform is queued on its
  // scene when it or an ancestor changes, when its object changes layer, and when the
  // watch starts; the system reads the scene's queue instead of polling every object.
  // Watches are counted: every Watch needs its Unwatch.
  void Watch();
  void Unwatch();

  // Asks the memory for every cache line of this transform (a recompute reads its local
  // pose and writes its world pose, at the two ends of it), for a caller about to read or
  // change many transforms that lie scattered in the heap (a rig's bones, a group's pieces).
  void Prefetch() const { PrefetchObject(this); }

 private:
  friend class SceneObject;
  friend class Scene;
  struct WorldPose {
    Matrix4 matrix;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    uint64_t stamp = 0;  // the largest change stamp of this transform and its ancestors
  };
  bool stale() const { return dirty_ || topSeen_ != top_->stamp_; }
  const WorldPose& World() const {
    if (stale()) Recompute();
    return world_;
  }
  void Recompute() const;
  void Touch();
  void MarkSubtreeDirty();  // of a clean transform: it and its clean descendants go stale
  void QueueMoved();
  void QueueWatchedBelow();  // every watched transform below this one
  void AddWatchedToAncestors(int delta);
  void Reroot(const Transform* top);  // a subtree that changed hierarchies: stale, with its new top
  void AttachUnder(Transform& parent);  // of a new object made below `parent`
  void LinkUnder(Transform& parent);  // into the parent's list of children
  void Unlink();                      // out of it

  SceneObject& owner_;
  // The parent object's transform, kept here so that a recompute reads nothing of the
  // scene objects themselves.
  Transform* parent_ = nullptr;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  uint64_t stamp_ = 0;
  uint32_t watchers_ = 0;
  uint32_t watchedBelow_ = 0;  // watched transforms in the subtree below this one
  size_t movedSlot_ = kNoSlot;  // its place in the scene's queue of moved watched transforms
  Transform* lastChild_ = nullptr;  // see firstChild_; here, so that the tail stays as it is
  // What a clean read looks at ends the transform: the world pose's stamp, the top's
  // stamp it was computed with, the top and the mark.
  mutable WorldPose world_;
  // The children again, as a list of their transforms in the order they were linked (the
  // scene object keeps the sibling order), so that a mark walks transforms and nothing
  // else. Linked at the end (lastChild_): a rig built bone by bone, with its meshes hung on
  // the bones afterwards, lists each bone's child bones before its meshes, and a mark that
  // looks for the few clean children (the bones an IK pass read) finds them first.
  Transform* firstChild_ = nullptr;
  Transform* nextSibling_ = nullptr;
  Transform* previousSibling_ = nullptr;
  // The top of this transform's hierarchy (itself for a top one), and the top's stamp_
  // when the world pose was last computed.
  mutable uint64_t topSeen_ = 0;
  const Transform* top_ = this;
  // The mark of a change below the top. A stale transform's descendants are all stale
  // too, so marking stops at a stale one. One made stale by its top's change alone is not
  // marked.
  mutable bool dirty_ = true;
  // At least as many as this transform's children without the mark (every marked child
  // made clean counts itself here; marking this one stale sets it back to 0), so a mark
  // stops looking at the children once it has found that many unmarked ones.
  mutable uint32_t cleanChildren_ = 0;
};

}  // namespace sky
