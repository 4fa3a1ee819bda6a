#pragma once
// A piece of a character model that follows a bone: the renderer draws it at the bone's
// transform. Either a simple shape (sized in metres, in the bone's space) or a mesh file.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

enum class BoneShape { Capsule, Box, Sphere };
template <>
struct EnumNames<BoneShape> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"Capsule", "Box", "Sphere"};
};

class BoneAttachment : public Component {
 public:
  BoneShape shape = BoneShape::Capsule;
  // Capsule: x = diameter, y = length end to end. Box: full extents. Sphere: x = diameter.
  Vector3 size{0.1f, 0.3f, 0.1f};
  Vector3 center{};       // offset from the bone, in its space
  Quaternion rotation{};  // of the shape, in the bone's space (a capsule runs along y)
  Color color = Color::White();
  std::string mesh;       // a mesh file drawn instead of the shape, when set

  static void Describe(ComponentType<BoneAttachment>& t) {
    t.Field("shape", &BoneAttachment::shape)
        .Field("size", &BoneAttachment::size)
        .Field("center", &BoneAttachment::center)
        .Field("rotation", &BoneAttachment::rotation)
        .Field("color", &BoneAttachment::color)
        .Field("mesh", &BoneAttachment::mesh);
  }
};

}  // namespace sky
