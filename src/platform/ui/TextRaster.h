#pragma once
// Lines of text rendered with SDL2_ttf into one white RGBA block (rows from the top),
// each line placed left, centred or right within the widest one.
#include <cstdint>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace sky {

struct TextRaster {
  enum class Align { Left, Center, Right };
  // Pixels across or down, at most; above any screen, and a block this big is a texture
  // every phone can hold. Larger text gives no pixels and tooLarge.
  static constexpr int kMaxSidePixels = 4096;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool tooLarge = false;

  static TextRaster Render(TTF_Font* font, const std::string& text, Align align);
};

}  // namespace sky
