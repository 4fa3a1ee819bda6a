/*
 * Reads template files into one process-wide cache keyed by path, so later loads of a path share
 * the parsed object. The field codec loads the file while the reference itself is being read, so a
 * bad path fails there.
 */
#include "platform/scene/TemplateRef.h"

#include <map>
#include <mutex>

#include "platform/core/Content.h"

namespace sky {
namespace {
struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Json>> files;
};
Cache& TheCache() {
  static Cache cache;
  return cache;
}
}  // namespace

Result<std::shared_ptr<const Json>> TemplateRef::Load() const {
  using R = Result<std::shared_ptr<const Json>>;
  if (path_.empty()) return R::Fail("empty template reference");
  Cache& cache = TheCache();
  {
    // Not held during reading and parsing: two threads may both load a path, and the later store
    // replaces the earlier.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.files.find(path_); it != cache.files.end()) return it->second;
  }
  auto text = Content::ReadText(path_);
  if (!text) return R::Fail(text.error());
  Json doc = Json::parse(*text, nullptr, false);
  if (doc.is_discarded()) return R::Fail(path_ + ": not valid JSON");
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
    return R::Fail(path_ + ": a template file holds one \"object\"");
  // Failures return before this point, so they aren't cached and the next call reads the file
  // again.
  auto root = std::make_shared<const Json>(std::move(doc["object"]));
  std::lock_guard lock(cache.mutex);
  cache.files[path_] = root;
  return root;
}

void TemplateRef::ClearCache() {
  // Objects already handed out live on through their shared pointers.
  std::lock_guard lock(TheCache().mutex);
  TheCache().files.clear();
}

bool FieldCodec<TemplateRef>::Load(const Json& j, TemplateRef& v, LoadContext& c) {
  if (j.is_null()) {
    v = {};
    return true;
  }
  if (!j.is_string()) return c.Fail("expected a template path, got " + JsonTypeName(j));
  v = TemplateRef(j.get<std::string>());
  auto loaded = v.Load();
  if (!loaded) return c.Fail(loaded.error());
  return true;
}

}  // namespace sky
