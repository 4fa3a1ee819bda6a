#pragma once
// Groups the bone-attached mesh pieces of one character: every MeshRenderer on its object
// and below. The renderer tests the group's bounds against the view as a whole.
//
// With updateWhenOffscreen off, a group that is off-screen sleeps: its bounds are moved
// with the group's object instead of being rebuilt from every piece, and ShouldUpdate()
// is false, so the animation layer may skip posing it. With it on, the bounds are rebuilt
// every frame and ShouldUpdate() stays true (a character the camera must never lose).
//
// The group is the visibility source of its object (VisibilitySource): an animator on the
// same object reads ShouldUpdate() before it animates, in the frame after the draw that
// found it. So that a character walking (or turned) into view is drawn posed from its
// first frame in view, a group just outside the view counts as about to be seen: within
// kPoseAheadMetres plus kPoseAheadPerMetre for each metre from the camera (about 5 degrees
// of camera turn in one frame: 300 degrees a second at 60 frames a second) of the view's
// edges, it keeps updating. A character put into view at once (a camera cut) is drawn for
// one frame with the pose it had when it was last posed.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotList.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/VisibilitySource.h"

namespace sky {

class MeshRenderer;
class Transform;

class SkinnedMeshRenderer : public Component, public VisibilitySource {
 public:
  static constexpr float kPoseAheadMetres = 1.0f;      // beyond the view's edges
  static constexpr float kPoseAheadPerMetre = 0.09f;   // more per metre from the camera

  bool updateWhenOffscreen = false;

  bool isVisible() const { return visible_; }  // some piece could be seen in the last frame
  bool ShouldUpdate() const override { return updateWhenOffscreen || nearView_; }
  Vector3 boundsCenter() const { return boundsCenter_; }  // world, metres
  float boundsRadius() const { return boundsRadius_; }
  int boundsRebuilds() const { return rebuilds_; }  // how often the pieces were walked

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<SkinnedMeshRenderer>& t) {
    t.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
  }

 private:
  friend class Renderer;
  bool visible_ = true;  // assumed seen until the first test
  bool nearView_ = true;  // in view, or just outside it, in the last frame
  bool hasBounds_ = false;
  Vector3 boundsCenter_;
  Vector3 localCenter_;  // bounds centre in the group object's space
  float boundsRadius_ = 0;
  int rebuilds_ = 0;
  std::vector<MeshRenderer*> pieces_;  // its active mesh renderers, found again when the scene's structure changes
  std::vector<const Transform*> piecePoses_;  // their transforms, in the same order
  uint64_t piecesVersion_ = ~uint64_t{0};
  int64_t hiddenFrame_ = -1;  // the renderer's last frame that found it off-screen
  bool sharesPieces_ = false;  // another group lists some of its pieces (one inside the other)
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list
};

}  // namespace sky
