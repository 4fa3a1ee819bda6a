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
  MeshShapeField<PrimitiveType> primitive{this, PrimitiveType::Box};
  MeshShapeField<std::string> mesh{this, {}};  // static mesh file, drawn when primitive is Mesh
  Material material;

  // Drawn in the last rendered frame.
  bool isVisible() const { return drawnFrames_ && drawnFrame_ == *drawnFrames_; }

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<MeshRenderer>& t);

 private:
  friend class Renderer;
  friend void OnMeshShapeWritten(MeshRenderer& renderer);
  // Visibility is written only for what is drawn: the renderer's frame count it was
  // last drawn at, against that count (while registered), so hidden ones cost nothing.
  const int64_t* drawnFrames_ = nullptr;
  int64_t drawnFrame_ = -1;
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list of moving meshes
  Renderer* renderer_ = nullptr;   // the one it is registered with
  // Where a mesh at rest is kept instead (the renderer's cell and its place in it).
  int32_t restCell_ = -1;
  uint32_t restSlot_ = 0;
};

}  // namespace sky
