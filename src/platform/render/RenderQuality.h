#pragma once
// The renderer's quality level, one for the whole run. High draws the sun's shadow map
// and renders at the window's size; Low (for phones) has no shadow map and renders the
// scene at a lower resolution, scaled up to the window (the interface stays sharp).
// The game picks Low in phone mode; the command line can choose either.
#include <optional>
#include <string_view>

namespace sky {

enum class QualityLevel { Low, High };

class RenderQuality {
 public:
  static constexpr float kLowResolutionScale = 0.7f;  // share of the window's width and height
  static constexpr int kShadowMapSize = 2048;         // texels a side
  static constexpr float kShadowDistance = 110;       // m of view that receives shadows

  static QualityLevel level() { return level_; }
  static void Set(QualityLevel level) { level_ = level; }
  static bool shadows() { return level_ == QualityLevel::High; }
  static float resolutionScale() { return level_ == QualityLevel::Low ? kLowResolutionScale : 1.0f; }
  // "low" or "high"; nothing for any other word.
  static std::optional<QualityLevel> Parse(std::string_view name);

 private:
  static inline QualityLevel level_ = QualityLevel::High;
};

}  // namespace sky
