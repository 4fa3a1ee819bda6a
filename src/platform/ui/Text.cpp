/*
 * Renders a string into a texture and draws it aligned within the widget's rectangle. Draw and
 * RenderedSize both go through Refresh, which compares the current text, font, pixel size and
 * alignment with those of the last rendering and does the work again only on a difference or while
 * there is no texture.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/app/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TextRaster.h"

namespace sky {
namespace {

// The anchors are numbered row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }      // 0 upper, 1 middle, 2 lower

}  // namespace

void Text::OnCreate() {
  if (!font)
    Log::Warning("Text on '{}': font '{}' did not load; the text is not drawn", gameObject().Path(), font.path());
}

bool Text::Refresh(float scale) {
  const float playerScale = followTextScale ? PlayerSettings::Current().textScale : 1.0f;
  // A font size of 32 at scale 0.5 and a player scale of 1.25 gives 20 pixels; the floor of 1
  // keeps a tiny scale from asking for size 0.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale * playerScale)));
  if (texture_ && text == renderedText_ && font.path() == renderedFont_ && pixelSize == renderedSize_ &&
      alignment == renderedAlignment_)
    return true;
  renderedText_ = text;
  renderedFont_ = font.path();
  renderedSize_ = pixelSize;
  renderedAlignment_ = alignment;
  const auto raster = TextRaster::Render(font.At(pixelSize), text, static_cast<TextRaster::Align>(Column(alignment)));
  width_ = raster.width;
  height_ = raster.height;
  // Refresh can run every frame, so warned_ limits this component to one warning, shared with the
  // texture failure below.
  if (raster.tooLarge && !warned_) {
    Log::Warning("Text on '{}': at size {} it is over {} pixels across or down; the text is not drawn", gameObject().Path(),
                 pixelSize, TextRaster::kMaxSidePixels);
    warned_ = true;
  }
  // Oversized text also arrives here with width 0; dropping the texture keeps the previous text
  // from staying on screen.
  if (width_ == 0) {
    texture_.reset();
    return false;
  }
  if (texture_) {
    texture_->SetPixels(width_, height_, raster.rgba.data());
    return true;
  }
  auto made = Texture::FromPixels(width_, height_, raster.rgba.data(), {TextureFilter::Linear, TextureWrap::Clamp, false});
  if (!made) {
    if (!warned_) Log::Warning("Text on '{}': {}", gameObject().Path(), made.error());
    warned_ = true;
    return false;
  }
  texture_ = *made;
  return true;
}

Vector2 Text::RenderedSize(float scale) {
  if (!Refresh(scale)) return {};
  return {static_cast<float>(width_), static_cast<float>(height_)};
}

void Text::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) {
  if (!font || text.empty() || !Refresh(scale)) return;
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // The column takes 0, 1 or 2 halves of the spare width: for an 80 pixel text in a 200 pixel
  // rectangle x moves by 0, 60 or 120.
  const float x = rect.x + (rect.width - w) * 0.5f * static_cast<float>(Column(alignment));
  // Screen y grows upwards, so row 0 puts the top of the block at yMax and each further row lowers
  // it by half the spare height.
  const float y = rect.yMax() - h - (rect.height - h) * 0.5f * static_cast<float>(Row(alignment));
  // Whole pixel positions keep the linear filter from blurring the glyphs.
  canvas.DrawRect({std::round(x), std::round(y), w, h}, Faded(color, opacity), texture_.get());
}

void Text::Describe(ComponentType<Text>& t) {
  t.Field("text", &Text::text, MaxLength{kMaxTextBytes})
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize, Range{1, kMaxFontSize})
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("followTextScale", &Text::followTextScale);
}

}  // namespace sky
