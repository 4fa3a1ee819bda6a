#pragma once
// Text in one font, size and colour, placed in its rectangle by its alignment. "\n"
// starts a new line. The text is rendered by SDL2_ttf into a texture, again only when
// the text, font, size, screen scale or the player's text scale changes.
#include <string>

#include "platform/render/Texture.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Font.h"
#include "platform/ui/Widget.h"

namespace sky {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
  static constexpr bool defined = true;
  static constexpr const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

class Text : public Widget {
 public:
  static constexpr size_t kMaxTextBytes = 10000;  // in a file: pages of text, far beyond any label
  static constexpr int kMaxFontSize = 1000;       // in a file, reference units
  std::string text;
  Font font;
  int fontSize = 32;  // reference units (pixels at 1920 x 1080)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool followTextScale = true;  // grows and shrinks with the player's text scale

  Text() { raycastTarget = false; }
  PointerRole pointerRole() const override { return PointerRole::None; }
  void OnCreate() override;
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;
  static void Describe(ComponentType<Text>& t);

  // The rendered block in pixels (for tests and layout); 0 x 0 when nothing renders.
  Vector2 RenderedSize(float scale);

 private:
  bool Refresh(float scale);
  TexturePtr texture_;
  int width_ = 0, height_ = 0;
  std::string renderedText_;
  std::string renderedFont_;
  int renderedSize_ = 0;
  TextAnchor renderedAlignment_ = TextAnchor::UpperLeft;
  bool warned_ = false;
};

}  // namespace sky
