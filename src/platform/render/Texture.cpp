/*
 * Uploads RGBA pixels to OpenGL textures and deletes them with their owner. FromFile resolves and
 * checks the path, decodes to four channels and hands the buffer to FromPixels, which needs a
 * current GpuContext. FromPixels creates the GL name and lets SetPixels upload and set the
 * sampling state, so a later SetPixels repeats the same steps with the stored options.
 */
#include "platform/render/Texture.h"

#include <stb/stb_image.h>

#include "platform/core/Content.h"
#include "platform/render/GL.h"
#include "platform/render/Image.h"
#include "platform/render/GpuContext.h"

namespace sky {

unsigned CreateWhiteTexture() {
  const uint8_t white[4] = {255, 255, 255, 255};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return name;
}

Texture::~Texture() {
  // A GL name means something only in the context that made it, so a texture that outlives its
  // context skips the delete.
  if (id_ && GpuContext::IsLive(context_)) glDeleteTextures(1, &id_);
}

Result<TexturePtr> Texture::FromPixels(int width, int height, const uint8_t* rgba, const TextureOptions& options) {
  if (!GpuContext::Current()) return Result<TexturePtr>::Fail("texture: no window is open (no GL context)");
  if (width <= 0 || height <= 0 || !rgba)
    return Result<TexturePtr>::Fail("texture: bad size " + std::to_string(width) + "x" + std::to_string(height));
  TexturePtr texture(new Texture());
  texture->context_ = GpuContext::Current();
  // Must precede SetPixels, which reads the filter, wrap and mipmap choices from here.
  texture->options_ = options;
  glGenTextures(1, &texture->id_);
  texture->SetPixels(width, height, rgba);
  return texture;
}

void Texture::SetPixels(int width, int height, const uint8_t* rgba) {
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Unpack alignment is shared GL state: a leftover 8 would make GL expect 16 bytes for a 3-pixel
  // row that holds 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const bool nearest = options_.filter == TextureFilter::Nearest;
  const GLint mag = nearest ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (options_.mipmaps) {
    // Built from the level 0 just uploaded, so it has to follow glTexImage2D.
    glGenerateMipmap(GL_TEXTURE_2D);
    min = nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  const GLint wrap = options_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

Result<TexturePtr> Texture::FromFile(const std::string& path, const TextureOptions& options) {
  const std::string resolved = Content::Resolve(path).string();
  if (Status s = Image::CheckImageFile(resolved); !s) return Result<TexturePtr>::Fail("texture '" + resolved + "': " + s.error());
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(resolved.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    return Result<TexturePtr>::Fail("texture '" + resolved + "': " + (why ? why : "cannot be read"));
  }
  auto texture = FromPixels(width, height, pixels, options);
  // Freed before the result is checked, so success and failure both release the buffer.
  stbi_image_free(pixels);
  if (!texture) return Result<TexturePtr>::Fail("texture '" + resolved + "': " + texture.error());
  return texture;
}

void Texture::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace sky
