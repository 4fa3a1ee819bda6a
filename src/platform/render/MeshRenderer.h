#pragma once
// Draws a built-in shape or a static mesh file at its object's pose with a material.
// A mesh renderer on a bone object (a child object the animation layer moves) follows
// the bone, so characters are built of pieces parented to their bones.
//
//   {"type": "MeshRenderer", "fields": {"primitive": "Capsule", "material": {"color": [1, 0, 0]}}}
//   {"type": "MeshRenderer", "fields": {"primitive": "Mesh", "mesh": "meshes/ramp.json"}}
#include <string>

#include "platform/render/Material.h"
#include "platform/render/MeshShapeField.h"
#include "platform/render/Primitives.h"
#include "platform/core/SlotList.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class Renderer;

class MeshRenderer : public Component {
 public:
  // (The fields a draw reads come first, to share as few cache lines as they can.)
  MeshShapeField<PrimitiveType> primitive{this, PrimitiveType::Box};
  Material material;
  MeshShapeField<std::string> mesh{this, {}};  // static mesh file, drawn when primitive is Mesh

  // Drawn in the last rendered frame (asked of the renderer, which alone writes it, so
  // that drawing a mesh writes nothing into it).
  bool isVisible() const;

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<MeshRenderer>& t);

 private:
  friend class Renderer;
  friend void OnMeshShapeWritten(MeshRenderer& renderer);
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list of moving meshes
  Renderer* renderer_ = nullptr;   // the one it is registered with
  // Where a mesh at rest is kept instead (the renderer's cell and its place in it).
  int32_t restCell_ = -1;
  uint32_t restSlot_ = 0;
};

}  // namespace sky
