#pragma once
// A line through a list of points drawn as a flat ribbon that always faces the camera,
// its width going from startWidth at the first point to endWidth at the last. Colour:
// the material's colour times a gradient from startColor to endColor; the material's
// texture runs along the line. Unlit; blended when the colour has alpha below 1.
//
//   auto* web = object->AddComponent<sky::LineRenderer>();
//   web->startWidth = web->endWidth = 0.05f;
//   web->SetPositionCount(2);
//   web->SetPosition(0, anchor);
//   web->SetPosition(1, hand.position());
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/core/SlotList.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class LineRenderer : public Component {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f;  // metres
  float endWidth = 0.1f;    // metres
  Color startColor = Color::White();
  Color endColor = Color::White();
  Material material;
  bool useWorldSpace = true;  // else the points are in the object's local space

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int count);  // new points start at the origin
  void SetPosition(int index, const Vector3& position);  // out-of-range indices are logged
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }
  // The points in world space, as drawn.
  std::vector<Vector3> WorldPositions() const;

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<LineRenderer>& t);

 private:
  friend class Renderer;
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list
};

}  // namespace sky
