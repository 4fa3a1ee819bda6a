#pragma once
// A 2D RGBA texture on the GPU. Made from pixels in memory (rows from the top, 4 bytes a
// pixel, as SDL_ttf surfaces and stb_image give them) or from a PNG/JPG file. Needs a
// live window (GL context); without one the factories fail with a message.
//
//   auto tex = sky::Texture::FromFile("textures/brick.png");   // inside content/
//   if (!tex) sky::Log::Error("{}", tex.error());              // names the file
//   canvas.DrawRect({10, 10, 64, 64}, sky::Color::White(), tex->get());
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace sky {

// A 1x1 white texture (the GL name) for untextured draws; the caller deletes it.
unsigned CreateWhiteTexture();

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;
};

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static Result<std::shared_ptr<Texture>> FromPixels(int width, int height, const uint8_t* rgba,
                                                     const TextureOptions& options = {});
  // A relative path is looked up in the content folder.
  static Result<std::shared_ptr<Texture>> FromFile(const std::string& path, const TextureOptions& options = {});
  // Replaces the pixels (same layout as FromPixels); the size may change.
  void SetPixels(int width, int height, const uint8_t* rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned id() const { return id_; }
  void Bind(int unit) const;

 private:
  Texture() = default;
  unsigned id_ = 0;
  uint32_t context_ = 0;
  int width_ = 0;
  int height_ = 0;
  TextureOptions options_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace sky
