#pragma once
// Draws a built-in shape or a static mesh file at its object's pose with a material.
// A mesh renderer on a bone object (a child object the animation layer moves) follows
// the bone, so characters are built of pieces parented to their bones.
//
//   {"type": "MeshRenderer", "fields": {"primitive": "Capsule", "material": {"color": [1, 0, 0]}}}
//   {"type": "MeshRenderer", "fields": {"primitive": "Mesh", "mesh": "meshes/ramp.json"}}
#include <string>

#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/core/SlotList.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

class MeshRenderer : public Component {
 public:
  PrimitiveType primitive = PrimitiveType::Box;
  std::string mesh;  // static mesh file, drawn when primitive is Mesh
  Material material;

  bool isVisible() const { return visible_; }  // drawn in the last rendered frame

  void OnActivate() override;
  void OnDeactivate() override;
  static void Describe(ComponentType<MeshRenderer>& t);

 private:
  friend class Renderer;
  bool visible_ = false;
  int64_t hiddenByGroupFrame_ = -1;  // the frame its character group was found off-screen
  size_t rendererSlot_ = kNoSlot;  // its place in the renderer's list
};

}  // namespace sky
