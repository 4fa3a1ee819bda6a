#pragma once
// Pixels read back from the frame: RGBA, 4 bytes a pixel, rows from the top of the image.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace sky {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // The colour at column x, row y counted from the top (0..1 per channel).
  Color At(int x, int yFromTop) const;
  // The colour at a window point given from the bottom-left, as WorldToScreenPoint gives it.
  Color AtScreen(float x, float y) const;
  Status SavePng(const std::string& path) const;
  static Result<Image> LoadPng(const std::string& path);

  // Pixels across or down an image file may have: a texture every phone can hold.
  static constexpr int kMaxSidePixels = 8192;
  // A regular file whose header gives a size within kMaxSidePixels, checked before any
  // pixel is decoded, so that a crafted header cannot ask for gigabytes.
  static Status CheckImageFile(const std::string& path);
};

}  // namespace sky
