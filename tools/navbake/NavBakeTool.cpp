/*
 * Turns a command line into one baked navigation mesh file. Arguments are parsed completely before
 * the project, engine and scene are loaded, and the result is written last, so a failure at an
 * earlier step leaves the output file untouched. Every failure goes through one helper that prints
 * the message and supplies the exit status.
 */
#include "NavBakeTool.h"

#include <chrono>

#include <fmt/format.h>

#include "GameStartup.h"
#include "platform/ai/NavGeometry.h"
#include "platform/ai/NavMeshBake.h"
#include "platform/ai/NavMeshBuilder.h"
#include "platform/ai/NavMeshSurface.h"
#include "platform/core/Content.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace skyswing::tools {
namespace {

constexpr int kUsageError = 2;
constexpr int kBakeError = 1;
constexpr const char* kUsage =
    "usage: skyswing-navbake SCENE [--out FILE]\n"
    "  bakes the navigation mesh of SCENE's NavMeshSurface into its 'baked' file under content/\n"
    "  (or FILE); the scene loads it instead of building the mesh while it matches the scene\n";

// Returns the code it is given, so a caller can report and leave in one statement. The usage text
// follows only for kUsageError; a failed load or bake prints just its message.
int Fail(std::ostream& err, const std::string& message, int code = kBakeError) {
  err << "skyswing-navbake: " << message << "\n";
  if (code == kUsageError) err << "\n" << kUsage;
  return code;
}

}  // namespace

int RunNavBakeTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Fail(err, "which scene", kUsageError);
  std::string outFile;
  for (size_t i = 1; i < args.size(); ++i) {
    // The bound check lets the next argument be consumed by ++i; a trailing --out falls to the
    // branch below. If --out is repeated, the last file wins.
    if (args[i] == "--out" && i + 1 < args.size()) {
      outFile = args[++i];
    } else if (args[i] == "--out") {
      return Fail(err, "--out needs a file", kUsageError);
    } else {
      return Fail(err, "unknown argument '" + args[i] + "'", kUsageError);
    }
  }
  if (sky::Status s = LoadProject(); !s) return Fail(err, s.error());
  RegisterAllComponents();
  sky::Engine engine;
  if (sky::Status s = engine.scenes().LoadBuildList("scenes/build.json"); !s) return Fail(err, s.error());
  if (sky::Status s = engine.scenes().LoadNow(args[0]); !s) return Fail(err, s.error());
  const auto surfaces = engine.scene().FindComponents<sky::NavMeshSurface>();
  if (surfaces.empty()) return Fail(err, fmt::format("scene '{}' has no NavMeshSurface", args[0]));
  // With several surfaces in the scene, the first one found supplies both the settings and the
  // default output path.
  const sky::NavMeshSurface& surface = *surfaces.front();
  if (outFile.empty() && surface.baked.empty())
    return Fail(err, fmt::format("{}: 'baked' is empty; give --out", surface.gameObject().Path()));
  const auto start = std::chrono::steady_clock::now();
  const sky::NavGeometry geometry = sky::NavGeometry::FromScene(engine.scene(), surface.settings);
  auto tile = sky::NavMeshBuilder::BuildData(geometry, surface.settings);
  if (!tile) return Fail(err, tile.error());
  const std::filesystem::path file = outFile.empty() ? sky::Content::Resolve(surface.baked) : std::filesystem::path(outFile);
  // Taken from the same geometry and settings that built the tile, so the stored fingerprint
  // describes exactly the input of this mesh.
  const uint64_t fingerprint = sky::NavMeshBake::Fingerprint(geometry, surface.settings);
  if (sky::Status s = sky::NavMeshBake::Write(file, fingerprint, *tile); !s) return Fail(err, s.error());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  out << fmt::format("baked '{}': {} triangles in, {} bytes out, fingerprint {:016x}, {:.0f} ms\n", file.string(),
                     geometry.triangleCount(), tile->size(), fingerprint, ms);
  return 0;
}

}  // namespace skyswing::tools
