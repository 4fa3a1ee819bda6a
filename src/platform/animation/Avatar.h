#pragma once
// The rig description: where an animator finds its humanoid bones. Bones are scene
// objects named after the humanoid bones ("Hips", "LeftFoot", ...) below `root` (the
// animator's own object when none). Copying a rig description from another animator
// lets a character's animator drive a model that arrived with its own.
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeInfo.h"

namespace sky {

struct Avatar {
  Handle<SceneObject> root;
  static void Describe(Fields<Avatar>& f) { f.Field("root", &Avatar::root); }
};

}  // namespace sky
