/*
 * Reads and writes RGBA images through stb and looks up single pixels. Loading checks the path and
 * the header's size first, then decodes.
 */
#include "platform/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/core/Content.h"

namespace sky {

Color Image::At(int x, int yFromTop) const {
  // Points outside the image take the nearest edge pixel.
  x = Mathf::Clamp(x, 0, width - 1);
  yFromTop = Mathf::Clamp(yFromTop, 0, height - 1);
  // In an image 10 wide, x = 3 in row 2 starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Image::AtScreen(float x, float y) const {
  // Flips the row: with height 600, y = 0 reads row 599.
  return At(static_cast<int>(x), height - 1 - static_cast<int>(y));
}

Status Image::SavePng(const std::string& path) const {
  if (width <= 0 || height <= 0) return Status::Fail("screenshot '" + path + "': the image is empty");
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
    return Status::Fail("screenshot '" + path + "': cannot write the file");
  return {};
}

Status Image::CheckImageFile(const std::string& path) {
  if (Status s = Content::CheckFile(path); !s) return s;
  int w = 0, h = 0, channels = 0;
  if (stbi_info(path.c_str(), &w, &h, &channels) && (w > kMaxSidePixels || h > kMaxSidePixels))
    return Status::Fail(std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " + std::to_string(kMaxSidePixels) +
                        " across or down");
  return {};
}

Result<Image> Image::LoadPng(const std::string& path) {
  if (Status s = CheckImageFile(path); !s) return Result<Image>::Fail("image '" + path + "': " + s.error());
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, as rgba needs.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    return Result<Image>::Fail("image '" + path + "': " + (why ? why : "cannot be read"));
  }
  // The pixels are copied, so stb's buffer can be freed straight after.
  Image image{w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(pixels);
  return image;
}

}  // namespace sky
