/*
 * Renders text into one block of pixels in memory, without touching the GPU. Render splits the
 * text at newlines, measures the lines against the size limit, renders each to its own surface and
 * then copies these into a transparent block as wide as the widest. A missing font, empty text or
 * text without visible width gives a block of size 0.
 */
#include "platform/ui/TextRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sky {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Keeps empty lines, also the one after a final newline: "a\n" gives "a" and "", so the block is
// two lines high.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Returns null for an empty line or a failed rendering; Render then leaves that row blank but
// still counts its height.
SurfacePtr RenderLine(TTF_Font* font, const std::string& line) {
  if (line.empty()) return SurfacePtr(nullptr, SDL_FreeSurface);
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return SurfacePtr(nullptr, SDL_FreeSurface);
  // RGBA32 fixes the byte order as red, green, blue, alpha on any platform, which the plain copy
  // in Blit relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(glyphs);
  return SurfacePtr(rgba, SDL_FreeSurface);
}

void Blit(const SDL_Surface& line, TextRaster& out, int left, int top) {
  const auto* src = static_cast<const uint8_t*>(line.pixels);
  // Rows are copied one by one because the surface's pitch may be wider than its pixels. The
  // bounds cut off glyph rows of a last line taller than the line skip, which would run past the
  // buffer.
  for (int y = 0; y < line.h && top + y < out.height; ++y)
    std::memcpy(&out.rgba[(static_cast<size_t>(top + y) * out.width + left) * 4], src + static_cast<size_t>(y) * line.pitch,
                static_cast<size_t>(std::min(line.w, out.width - left)) * 4);
}

// Measured before anything is drawn, so that an oversized text costs no memory.
bool FitsTheLimit(TTF_Font* font, const std::vector<std::string>& lines) {
  // Multiplied in 64 bits, since a text of very many lines could overflow an int and slip under
  // the limit.
  if (static_cast<int64_t>(TTF_FontLineSkip(font)) * static_cast<int64_t>(lines.size()) > TextRaster::kMaxSidePixels)
    return false;
  for (const auto& line : lines) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 && w > TextRaster::kMaxSidePixels) return false;
  }
  return true;
}

}  // namespace

TextRaster TextRaster::Render(TTF_Font* font, const std::string& text, Align align) {
  TextRaster out;
  if (!font || text.empty()) return out;
  const std::vector<std::string> lines = SplitLines(text);
  if (!FitsTheLimit(font, lines)) {
    out.tooLarge = true;
    return out;
  }
  std::vector<SurfacePtr> rendered;
  for (const auto& line : lines) {
    rendered.push_back(RenderLine(font, line));
    if (rendered.back()) out.width = std::max(out.width, rendered.back()->w);
  }
  const int lineSkip = TTF_FontLineSkip(font);
  out.height = lineSkip * static_cast<int>(rendered.size());
  if (out.width == 0 || out.height == 0) return TextRaster{};
  // Zero alpha leaves the space around shorter lines transparent.
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  for (size_t i = 0; i < rendered.size(); ++i) {
    if (!rendered[i]) continue;
    const int spare = out.width - rendered[i]->w;
    // A 60 pixel line in a 100 pixel block has 40 to spare, so it starts at 0, 20 or 40.
    const int left = align == Align::Left ? 0 : align == Align::Center ? spare / 2 : spare;
    Blit(*rendered[i], out, left, static_cast<int>(i) * lineSkip);
  }
  return out;
}

}  // namespace sky
