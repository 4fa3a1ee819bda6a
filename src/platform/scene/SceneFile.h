#pragma once
// Scene and template files (JSON under content/):
//
//   { "name": "Playground",
//     "objects": [
//       { "name": "Hero", "tag": "Player", "layer": "Default", "active": true,
//         "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "Health", "enabled": true, "fields": { "maxHealth": 100,
//                           "camera": { "object": "CameraRig/Pivot/Main Camera", "component": "Camera" } } } ],
//         "children": [ ... ] },
//       { "template": "templates/Enemy.json", "name": "Enemy 1", "position": [4, 0, 2],
//         "components": [ { "type": "Health", "fields": { "maxHealth": 50 } } ] } ] }
//
// A template file holds one root: { "object": { ... } }. An object built from a template
// takes the entry's keys as overrides; a component entry whose type the template already
// has changes that component's fields instead of adding one. References are paths of
// object names from a root of the file ("Root/Child"); in a template, from its root.
#include <functional>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/FieldCodec.h"

namespace sky {

class Scene;
class SceneObject;

namespace SceneFile {

Result<Json> Parse(const std::string& text, const std::string& file);
Result<Json> Read(const std::string& path);  // read and parse a file under content/

// Builds every object of a parsed scene file into the scene, then gives the components
// their creation callbacks. On an error nothing of the file stays in the scene.
Status Build(Scene& scene, const Json& doc, const std::string& file);
// The same, consuming the document: each top-level entry is freed as soon as it is built,
// while its memory is still in cache, instead of the whole tree at the end.
Status Build(Scene& scene, Json&& doc, const std::string& file);

// Where an object description comes from: a file (a template's root), or a copy of live
// objects, the one source whose references may name objects outside it by id.
enum class Source { File, LiveCopy };

// One object description built under parent.
Result<SceneObject*> BuildObject(Scene& scene, const Json& object, SceneObject* parent, const std::string& file,
                                 const std::function<void(SceneObject&)>& beforeActivation = {},
                                 Source source = Source::File);

Json DumpScene(const Scene& scene);
Json DumpObject(const SceneObject& object, DumpContext& d);

// One watched value: "Path/To/Object/Component.field", or "Path/To/Object/Transform.position"
// (also localPosition, rotation, eulerAngles, localScale, active). A path that starts at no
// root is looked for below the roots too (an object re-parented at run time keeps its
// watch). Error when absent.
Result<Json> ReadWatch(const Scene& scene, const std::string& watch);
// Sets one value named the same way ("Path/To/Object/Component.field" or a Transform's
// position, localPosition, rotation, eulerAngles, localScale) from its JSON form, as a
// scene file would give it. Error when absent or when the value does not load.
Status WriteValue(Scene& scene, const std::string& path, const Json& value);

}  // namespace SceneFile
}  // namespace sky
