#pragma once
// A TrueType font file under content/ (SDL2_ttf), opened at each pixel size it is drawn
// at. Scene files name it by path ("font": "fonts/DejaVuSans-Bold.ttf"); a file that
// cannot be opened is reported at load and leaves an empty font (its text is not drawn).
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

typedef struct _TTF_Font TTF_Font;

namespace sky {

class Font {
 public:
  static constexpr const char* kDefaultPath = "fonts/DejaVuSans.ttf";

  Font() : Font(Default()) {}
  static Result<Font> Load(const std::string& path);
  static Font LoadOrEmpty(const std::string& path);
  static const Font& Default();

  bool loaded() const { return error_.empty() && !path_.empty(); }
  explicit operator bool() const { return loaded(); }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  TTF_Font* At(int pixelSize) const;  // nullptr when it cannot be opened

 private:
  Font(std::string path, std::string error) : path_(std::move(path)), error_(std::move(error)) {}
  std::string path_;
  std::string error_;
};

template <>
struct FieldCodec<Font> {
  static bool Load(const Json& j, Font& v, LoadContext& c);
  static Json Dump(const Font& v, DumpContext&) { return Json(v.path()); }
};

}  // namespace sky
