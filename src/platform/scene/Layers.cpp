/*
 * Keeps one process-wide table of layer names, collision bits and tags, and answers lookups
 * against it. Load parses a project file into a separate table, replaces the shared one with it,
 * then applies the collision pairs by name. Masks, both those built from names in code and those
 * read from JSON fields, resolve names through NameToLayer, so they depend on the table as it
 * stands at that moment and do not follow a later Load.
 */
#include "platform/scene/Layers.h"

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

struct LayerTable {
  std::array<std::string, Layers::kCount> names;
  std::array<uint32_t, Layers::kCount> collides;  // bit b of row a: layers a and b collide
  std::vector<std::string> tags;
  LayerTable() { Reset(); }
  // Layers not named here keep an empty string, which NameToLayer refuses to match. Every pair
  // collides at first, so project files list only the exceptions.
  void Reset() {
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    collides.fill(0xFFFFFFFFu);
    tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  }
};

// Built with the defaults on first use, so lookups work even when no project file has been loaded.
LayerTable& Table() {
  static LayerTable table;
  return table;
}

}  // namespace

void Layers::ResetToDefaults() { Table().Reset(); }

Status Layers::Load(const std::string& path) {
  auto text = Content::ReadText(path);
  if (!text) return Status::Fail(text.error());
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Status::Fail(path + ": not a JSON object");
  // Starts from the defaults, so a missing section keeps them. A "layers" array of three names
  // replaces entries 0 to 2 and leaves "Water" at 4 and "UI" at 5.
  LayerTable fresh;
  if (j.contains("layers")) {
    const Json& layers = j["layers"];
    if (!layers.is_array() || layers.size() > kCount) return Status::Fail(path + ": \"layers\" must be an array of at most 32 names");
    for (size_t i = 0; i < layers.size(); ++i) {
      if (!layers[i].is_string()) return Status::Fail(path + ": \"layers\"[" + std::to_string(i) + "] must be a string");
      fresh.names[i] = layers[i].get<std::string>();
    }
    // DefaultRaycastMask uses this layer by its index, so the name must stay at 2. An array of two
    // names passes, because entry 2 keeps its default.
    if (fresh.names[kIgnoreRaycast] != "Ignore Raycast") return Status::Fail(path + ": layer 2 must be \"Ignore Raycast\"");
  }
  if (j.contains("tags")) {
    if (!j["tags"].is_array()) return Status::Fail(path + ": \"tags\" must be an array of names");
    // "Untagged" comes first whatever the file says, and the loop drops the file's own entry:
    // ["Player", "Untagged"] becomes Untagged, Player.
    fresh.tags = {"Untagged"};
    for (const auto& t : j["tags"]) {
      if (!t.is_string()) return Status::Fail(path + ": \"tags\" must hold strings");
      if (t.get<std::string>() != "Untagged") fresh.tags.push_back(t.get<std::string>());
    }
  }
  // Must come before the pairs, because NameToLayer and SetCollision below work on the shared
  // table.
  Table() = fresh;
  if (j.contains("ignoreCollisions")) {
    for (const auto& pair : j["ignoreCollisions"]) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return Status::Fail(path + ": \"ignoreCollisions\" must hold pairs of layer names");
      const int a = NameToLayer(pair[0].get<std::string>()), b = NameToLayer(pair[1].get<std::string>());
      if (a < 0 || b < 0) return Status::Fail(path + ": \"ignoreCollisions\" names an unknown layer");
      SetCollision(a, b, false);
    }
  }
  return {};
}

// The comparison is exact and case-sensitive, and the lowest index wins when two layers share a
// name.
int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Table().names;
  for (int i = 0; i < kCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < kCount ? Table().names[layer] : none;
}

// Clears bit 2 alone, giving 0xFFFFFFFB.
LayerMask Layers::DefaultRaycastMask() { return LayerMask(~(1u << kIgnoreRaycast)); }

bool Layers::ShouldCollide(int a, int b) {
  if (a < 0 || b < 0 || a >= kCount || b >= kCount) return false;
  return (Table().collides[a] >> b) & 1u;
}

// Writes both rows so that ShouldCollide gives the same answer in either order: for layers 4 and 5
// it changes bit 5 of row 4 and bit 4 of row 5.
void Layers::SetCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kCount || b >= kCount) return;
  auto& c = Table().collides;
  if (collide) {
    c[a] |= 1u << b;
    c[b] |= 1u << a;
  } else {
    c[a] &= ~(1u << b);
    c[b] &= ~(1u << a);
  }
}

const std::vector<std::string>& Layers::Tags() { return Table().tags; }
bool Layers::IsTag(std::string_view tag) {
  for (const auto& t : Table().tags)
    if (t == tag) return true;
  return false;
}

// With the default names, "Water" and "UI" give 16 | 32 = 48. An empty list gives 0, a mask
// holding no layer.
LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t v = 0;
  for (std::string_view n : names) {
    const int layer = Layers::NameToLayer(n);
    if (layer < 0) Log::Error("no layer named '{}'", n);
    else v |= 1u << layer;
  }
  return LayerMask(v);
}

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
  uint32_t v = 0;
  for (const auto& n : names) {
    const int layer = Layers::NameToLayer(n);
    if (layer < 0) Log::Error("no layer named '{}'", n);
    else v |= 1u << layer;
  }
  return LayerMask(v);
}

// Stricter than GetMask: an unknown name fails the load, and v is assigned only once the whole
// value has been accepted.
bool FieldCodec<LayerMask>::Load(const Json& j, LayerMask& v, LoadContext& c) {
  if (j.is_number_integer()) {
    // Every bit pattern of 32 bits, also written as a negative int (-1 is every layer).
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= UINT32_MAX
                                             : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= UINT32_MAX;
    if (!fits) return c.Fail("a layer mask has 32 bits, got " + j.dump());
    // The cast wraps modulo 2^32, so -1 becomes 0xFFFFFFFF.
    v = LayerMask(static_cast<uint32_t>(j.get<int64_t>()));
    return true;
  }
  if (!j.is_array()) return c.Fail("expected a layer mask (an int or a list of layer names), got " + JsonTypeName(j));
  uint32_t bits = 0;
  for (const auto& n : j) {
    if (!n.is_string()) return c.Fail("layer names must be strings");
    const int layer = Layers::NameToLayer(n.get<std::string>());
    if (layer < 0) return c.Fail("unknown layer '" + n.get<std::string>() + "'");
    bits |= 1u << layer;
  }
  v = LayerMask(bits);
  return true;
}

// Written as a number even if it was loaded from names; Load takes it back through its integer
// branch.
Json FieldCodec<LayerMask>::Dump(const LayerMask& v, DumpContext&) { return Json(v.value); }

}  // namespace sky
