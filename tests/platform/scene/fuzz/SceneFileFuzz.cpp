// libFuzzer entry for the scene-file loader: any bytes must either build into a scene or be
// refused with a message that leaves nothing of the file behind, without touching memory
// it should not, and a scene that was built must dump and build again.
#include <cstdlib>
#include <string>

#include "TestComponents.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneFile.h"

namespace {

bool Prepare() {
  sky::Log::SetQuiet(true);
  sky::Content::SetRoot(SKY_FUZZ_CONTENT_DIR);  // the scene tests' scenes and templates
  sky::Layers::ResetToDefaults();
  sky::test::RegisterTestComponents();
  return true;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = Prepare();
  (void)prepared;
  sky::test::Calls().clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto doc = sky::SceneFile::Parse(text, "fuzz.json");
  if (!doc) {
    Check(!doc.error().empty());
    return 0;
  }
  sky::Scene scene("Fuzz");
  const sky::Status built = sky::SceneFile::Build(scene, doc.value(), "fuzz.json");
  if (!built) {
    Check(!built.error().empty() && scene.roots().empty());
    return 0;
  }
  const sky::Json dump = sky::SceneFile::DumpScene(scene);
  (void)dump.dump(-1, ' ', false, sky::Json::error_handler_t::replace);
  sky::Scene again("Again");
  Check(static_cast<bool>(sky::SceneFile::Build(again, dump, "dump.json")));
  return 0;
}
