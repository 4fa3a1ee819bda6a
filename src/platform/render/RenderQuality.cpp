/*
 * Turns a quality word into a level by exact, case-sensitive match; "High" gives nullopt.
 */
#include "platform/render/RenderQuality.h"

namespace sky {

std::optional<QualityLevel> RenderQuality::Parse(std::string_view name) {
  if (name == "low") return QualityLevel::Low;
  if (name == "high") return QualityLevel::High;
  return std::nullopt;
}

}  // namespace sky
