#pragma once
// The project's 32 layers and tags, named in content/project.json, and the layer
// collision matrix. Layer 2 is "Ignore Raycast".
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

// A set of layers, one bit per layer.
struct LayerMask {
  uint32_t value = 0xFFFFFFFFu;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t v) : value(v) {}
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
  static LayerMask GetMask(std::initializer_list<std::string_view> names);  // unknown names are skipped with a log line
  static LayerMask GetMask(const std::vector<std::string>& names);
};

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  // Reads the layer names, tags and collision matrix; a bad file leaves the defaults.
  static Status Load(const std::string& path);
  static void ResetToDefaults();

  static int NameToLayer(std::string_view name);  // -1 when no layer has that name
  static const std::string& LayerToName(int layer);
  static LayerMask DefaultRaycastMask();          // every layer but "Ignore Raycast"
  static bool ShouldCollide(int a, int b);
  static void SetCollision(int a, int b, bool collide);
  static const std::vector<std::string>& Tags();
  static bool IsTag(std::string_view tag);
};

template <>
struct FieldCodec<LayerMask> {
  // An int bit mask, or a list of layer names.
  static bool Load(const Json& j, LayerMask& v, LoadContext& c);
  static Json Dump(const LayerMask& v, DumpContext&);
};

}  // namespace sky
