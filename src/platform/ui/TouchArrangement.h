#pragma once
// Where the player put the on-screen controls: per control, its centre as a fraction of
// the screen and a size factor over its designed size. Kept in the settings store per
// screen aspect ratio (a layout made on a tall phone is not forced onto a wide one), and
// placed on screen so that no control leaves the screen or lies under another, whatever
// the resolution.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rect2D.h"

namespace sky {

class SettingsStore;

class TouchArrangement {
 public:
  static constexpr float kMinScale = 0.6f, kMaxScale = 1.6f;  // per control, over its designed size
  static constexpr const char* kKeyPrefix = "settings.touchLayout.";

  struct Placement {
    Vector2 centre;  // fraction of the screen, from the bottom-left
    float scale = 1;
  };

  // The store key of an aspect ratio: "settings.touchLayout." + width / height in hundredths.
  static std::string KeyFor(Vector2 screenPixels);

  std::optional<Placement> Find(const std::string& control) const;
  void Set(const std::string& control, Placement p);
  void Clear() { placements_.clear(); }
  bool empty() const { return placements_.empty(); }

  // "Name=x,y,scale;..." and back; entries that do not parse are skipped.
  std::string Encode() const;
  static TouchArrangement Decode(const std::string& text);

  void Load(const SettingsStore& store, Vector2 screenPixels);
  void Save(SettingsStore& store, Vector2 screenPixels) const;  // an empty arrangement deletes the key

  // Moves rects (screen pixels) inside the screen less `margin` and apart from each other
  // by at least `gap`, earlier ones keeping their place where they can. Rects larger than
  // the screen are shrunk to fit first.
  static void Separate(std::vector<Rect2D>& rects, Vector2 screenPixels, float margin, float gap);

 private:
  std::map<std::string, Placement> placements_;
};

}  // namespace sky
