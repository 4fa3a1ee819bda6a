/*
 * Reads PNG files into pixel data shared between pictures and turns it into a texture on first
 * use. LoadOrEmpty wraps Load, so a failure becomes an empty picture that keeps its path and
 * error; the field codec logs that error and lets the scene go on loading.
 */
#include "platform/ui/Picture.h"

#include <map>

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace sky {

Result<Picture> Picture::Load(const std::string& path) {
  // Holds weak pointers, so the cache keeps no pixels alive: once the last picture of a path is
  // gone, the next Load reads the file again.
  static std::map<std::string, std::weak_ptr<const Data>> cache;
  Picture p;
  p.path_ = path;
  if ((p.data_ = cache[path].lock())) return p;
  auto image = Image::LoadPng(Content::Resolve(path).string());
  if (!image) return Result<Picture>::Fail("cannot load picture '" + path + "': " + image.error());
  auto data = std::make_shared<Data>();
  data->pixels = std::move(*image);
  p.data_ = data;
  cache[path] = p.data_;
  return p;
}

Picture Picture::LoadOrEmpty(const std::string& path) {
  auto loaded = Load(path);
  if (loaded) return *loaded;
  Picture empty;
  // Keeping the path lets Dump write the same value back although the file failed.
  empty.path_ = path;
  empty.error_ = loaded.error();
  return empty;
}

int Picture::width() const { return data_ ? data_->pixels.width : 0; }
int Picture::height() const { return data_ ? data_->pixels.height : 0; }

const Texture* Picture::texture() const {
  if (!data_) return nullptr;
  if (!data_->texture) {
    auto made = Texture::FromPixels(data_->pixels.width, data_->pixels.height, data_->pixels.rgba.data());
    if (!made) return nullptr;  // no window yet: try again next frame
    data_->texture = *made;
  }
  return data_->texture.get();
}

bool FieldCodec<Picture>::Load(const Json& j, Picture& v, LoadContext& c) {
  if (j.is_null()) {
    v = Picture();
    return true;
  }
  if (!j.is_string()) return c.Fail("expected the path of a picture, got " + JsonTypeName(j));
  v = Picture::LoadOrEmpty(j.get<std::string>());
  if (!v) Log::Error("{}: {}: {}; going on without it", c.file, c.where, v.error());
  return true;
}

}  // namespace sky
