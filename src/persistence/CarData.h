#pragma once
// A vehicle's record: identity, price, upgrades and handling figures.
#include "platform/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

struct CarData {
  int32_t carID = 0;
  int32_t color = 0;
  std::string carName;
  int32_t price = 0;
  int32_t upgradeCount = 0;
  int32_t maxUpgrade = 4;
  bool unlocked = false;
  float carAccel = 2000;
  float carSpeed = 150;
  float handelling = 0.05f;
  float grip = 10;

  struct ColorResult {
    std::optional<Color> color;  // set on success
    std::string error;           // set on failure
  };

  // "RRGGBB" (either case, blanks around each pair allowed, anything after the sixth
  // character ignored) as an opaque colour. A leading '#' is not skipped.
  [[nodiscard]] static ColorResult HexToColor(std::string_view hex);
};

}  // namespace sky
