#pragma once
// Marks a character for a soft round shadow: surfaces below its object's origin (the
// feet), within `radius` across and `reach` down, are darkened, fading with the drop.
// Drawn by the lit shader itself, so it costs no draw call; the 16 nearest to the camera
// are drawn.
#include "platform/core/SlotList.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class BlobShadow : public Component {
 public:
  float radius = 0.6f;    // metres
  float strength = 0.6f;  // 0..1 darkening right under the feet
  float reach = 4.0f;     // metres below the feet where it has faded out

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<BlobShadow>& t) {
    t.Field("radius", &BlobShadow::radius).Field("strength", &BlobShadow::strength).Field("reach", &BlobShadow::reach);
  }

 private:
  friend class Renderer;
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list
};

}  // namespace sky
