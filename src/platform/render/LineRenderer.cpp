/*
 * Holds a ribbon's points and settings and registers it with the scene's renderer while it is
 * active. Point access is checked against the current count, and WorldPositions gives the points
 * in one common space.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"

namespace sky {

void LineRenderer::Describe(ComponentType<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("material", &LineRenderer::material)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

// A negative count becomes 0; shrinking drops points from the end and keeps the rest.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("line renderer on '{}': SetPosition({}) with {} points", gameObject().Path(), index, positionCount());
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("line renderer on '{}': GetPosition({}) with {} points", gameObject().Path(), index, positionCount());
    // A bad index yields a default vector after the log entry, so callers carry on.
    return {};
  }
  return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  // World-space points ignore the object's transform, so moving the object leaves the line where
  // it is.
  if (useWorldSpace) return positions;
  const Matrix4 m = transform().localToWorldMatrix();
  std::vector<Vector3> out;
  out.reserve(positions.size());
  for (const Vector3& p : positions) out.push_back(m.MultiplyPoint(p));
  return out;
}

void LineRenderer::OnActivate() { scene().System<Renderer>().Add(this); }

void LineRenderer::OnDeactivate() {
  // The renderer may be absent by now, in which case there is no list to leave.
  if (auto* r = scene().FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace sky
