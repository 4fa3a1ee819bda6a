#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

constexpr int kProbeSize = 16;  // pixels; the size a font is test-opened at when loaded
constexpr int kMaxSize = 512;   // pixels

// Opened fonts by file and size, for the whole run (fonts are few, sizes fewer).
struct OpenFonts {
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  ~OpenFonts() {
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
  }
};

std::map<std::pair<std::string, int>, TTF_Font*>& Opened() {
  static OpenFonts open;
  return open.fonts;
}

TTF_Font* Open(const std::string& path, int size) {
  auto& opened = Opened();  // made before TTF_Init so it closes the fonts before TTF_Quit
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  auto& slot = opened[{path, size}];
  if (!slot) slot = TTF_OpenFont(Content::Resolve(path).string().c_str(), size);
  return slot;
}

}  // namespace

Result<Font> Font::Load(const std::string& path) {
  if (Status s = Content::CheckFile(Content::Resolve(path)); !s) return Result<Font>::Fail("cannot open font '" + path + "': " + s.error());
  if (!Open(path, kProbeSize)) return Result<Font>::Fail("cannot open font '" + path + "': " + TTF_GetError());
  return Font(path, "");
}

Font Font::LoadOrEmpty(const std::string& path) {
  auto loaded = Load(path);
  return loaded ? *loaded : Font(path, loaded.error());
}

const Font& Font::Default() {
  static const Font font = LoadOrEmpty(kDefaultPath);
  return font;
}

TTF_Font* Font::At(int pixelSize) const {
  if (!loaded()) return nullptr;
  return Open(path_, Mathf::Clamp(pixelSize, 1, kMaxSize));
}

bool FieldCodec<Font>::Load(const Json& j, Font& v, LoadContext& c) {
  if (!j.is_string()) return c.Fail("expected the path of a font, got " + JsonTypeName(j));
  v = Font::LoadOrEmpty(j.get<std::string>());
  if (!v) Log::Error("{}: {}: {}; going on without it", c.file, c.where, v.error());
  return true;
}

}  // namespace sky
