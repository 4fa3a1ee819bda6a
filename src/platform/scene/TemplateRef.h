#pragma once
// A reference to a template file under content/ (a stored object with its hierarchy and
// components). Fields of this type are written as the file's path, e.g.
// "templates/Enemy.json"; the file is read once and kept.
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  bool operator==(const TemplateRef&) const = default;

  // The template's root object description ("object" of the file).
  Result<std::shared_ptr<const Json>> Load() const;
  static void ClearCache();

 private:
  std::string path_;
};

template <>
struct FieldCodec<TemplateRef> {
  static bool Load(const Json& j, TemplateRef& v, LoadContext& c);
  static Json Dump(const TemplateRef& v, DumpContext&) { return v.empty() ? Json(nullptr) : Json(v.path()); }
};

}  // namespace sky
