#pragma once
// How a surface looks: a colour (alpha below 1 draws it blended), an optional texture
// (PNG or JPG in content/, multiplied by the colour) and an emissive colour added after
// lighting (unaffected by sun, shadow or ambient).
//
//   "material": {"color": [1, 0, 0], "texture": "textures/brick.png", "emissive": [0, 0, 0]}
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

struct Material {
  Color color = Color::White();
  std::string texture;             // empty for none
  Color emissive = Color(0, 0, 0, 1);

  bool transparent() const { return color.a < 1.0f; }
  static void Describe(Fields<Material>& f) {
    f.Field("color", &Material::color).Field("texture", &Material::texture).Field("emissive", &Material::emissive);
  }
};

}  // namespace sky
