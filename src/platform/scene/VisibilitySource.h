#pragma once
// Something on a scene object that knows whether the object can be seen, so that work done
// only for the eye can be skipped while it cannot: a component implements it beside
// Component (the render layer's SkinnedMeshRenderer does), and other layers find it with
// the component lookups (GetComponent<VisibilitySource>()) without knowing the render
// layer. The animator reads it to honour its culling mode.
namespace sky {

class VisibilitySource {
 public:
  // Whether the object's looks must be kept up to date this frame: it was seen in the last
  // drawn frame, is about to be, or is set to be kept up to date while unseen.
  virtual bool ShouldUpdate() const = 0;

 protected:
  VisibilitySource() = default;
  VisibilitySource(const VisibilitySource&) = default;
  VisibilitySource& operator=(const VisibilitySource&) = default;
  ~VisibilitySource() = default;  // not owned through this interface
};

}  // namespace sky
