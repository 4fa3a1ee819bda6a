#pragma once
// The controller field of an animator: a content path, loaded (and checked) when the
// field is read. In scene and template files it is the path string, or null for none.
#include <memory>
#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

struct AnimatorControllerRef {
  std::string path;
  std::shared_ptr<const AnimatorController> asset;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
  static bool Load(const Json& j, AnimatorControllerRef& v, LoadContext& c);
  static Json Dump(const AnimatorControllerRef& v, DumpContext&) { return v.path.empty() ? Json() : Json(v.path); }
};

}  // namespace sky
