#pragma once
// A picture for panels, images and buttons: a PNG under content/, read when the scene
// loads ("picture": "ui/heart.png") and put on the GPU the first time it is drawn.
// A file that cannot be read is reported at load and leaves an empty picture.
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

class Picture {
 public:
  Picture() = default;
  static Result<Picture> Load(const std::string& path);
  static Picture LoadOrEmpty(const std::string& path);

  bool loaded() const { return data_ != nullptr; }
  explicit operator bool() const { return loaded(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  int width() const;
  int height() const;
  const Texture* texture() const;  // nullptr without a window

 private:
  struct Data {
    Image pixels;
    mutable TexturePtr texture;
  };
  std::shared_ptr<const Data> data_;
  std::string path_;
  std::string error_;
};

template <>
struct FieldCodec<Picture> {
  static bool Load(const Json& j, Picture& v, LoadContext& c);
  static Json Dump(const Picture& v, DumpContext&) { return v.path().empty() ? Json(nullptr) : Json(v.path()); }
};

}  // namespace sky
