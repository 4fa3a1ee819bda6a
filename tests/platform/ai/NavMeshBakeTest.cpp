// Baked navigation meshes: a baked mesh answers as the built one does, and a missing,
// stale or damaged file is refused with its reason and the mesh is built instead.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AiWorld.h"
#include "TempDir.h"
#include "platform/ai/NavGeometry.h"
#include "platform/ai/NavMeshBake.h"
#include "platform/ai/NavMeshBuilder.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

using test::AiWorld;

// A yard with a wall and a raised platform with a ramp, so paths bend and climb.
void Yard(AiWorld& w) {
  w.Ground();
  w.Wall();
  w.Box("Platform", {12, 0.5f, 12}, {8, 1, 8});
  // The tilt raises the +z end: over 6 m the 9° slope climbs about 0.94 m, and its upper end near
  // z = 8.5 overlaps the platform edge at z = 8, so the top at y = 1 can be reached on foot.
  SceneObject* ramp = w.Box("Ramp", {12, 0.5f, 5.5f}, {3, 0.2f, 6});
  ramp->transform().SetRotation(Quaternion::Euler(-9, 0, 0));
}

// The fingerprint is taken from the same geometry and settings the tile is built from, so a change
// to either after this call leaves the file stale.
std::string Bake(AiWorld& w, const NavMeshSettings& settings, const std::filesystem::path& file) {
  const NavGeometry g = NavGeometry::FromScene(w.scene(), settings);
  auto tile = NavMeshBuilder::BuildData(g, settings);
  EXPECT_TRUE(tile) << tile.error();
  EXPECT_TRUE(NavMeshBake::Write(file, NavMeshBake::Fingerprint(g, settings), *tile));
  return file.string();
}

// Binary mode keeps the bytes as they are on disk, so the damage done by a case is the only
// difference.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before Load opens it.
void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(NavMeshBake, ABakedMeshAnswersTheSamePathsAsABuiltOne) {
  AiWorld w;
  Yard(w);
  w.Steps(1);
  test::TempDir dir;
  NavMeshSettings settings;
  settings.walkableLayers = LayerMask::GetMask({"Ground"});
  const std::string file = Bake(w, settings, dir / "yard.navmesh");
  const std::pair<Vector3, Vector3> trips[] = {
      {{0, 0, -6}, {0, 0, 6}},     // round the wall
      {{-15, 0, -15}, {12, 1, 12}},  // up the ramp onto the platform
      {{5, 0, 5}, {-18, 0, 18}},
  };
  // The built answers are gathered first, because the Load below replaces the mesh that FindPath
  // asks.
  ASSERT_TRUE(w.nav().Build(settings));
  std::vector<std::vector<Vector3>> built;
  for (const auto& [from, to] : trips) built.push_back(w.nav().FindPath(from, to));
  ASSERT_GT(built[0].size(), 2u) << "the path bends round the wall";
  ASSERT_FALSE(built[1].empty());
  EXPECT_NEAR(built[1].back().y, 1, 0.2f) << "on the platform";

  LogCapture log;
  ASSERT_TRUE(w.nav().Load(settings, file));
  // Load also succeeds when it falls back to building, so this is what shows that the file itself
  // was used.
  EXPECT_TRUE(w.nav().fromBake());
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "refused"));
  for (size_t i = 0; i < std::size(trips); ++i) {
    const std::vector<Vector3> baked = w.nav().FindPath(trips[i].first, trips[i].second);
    // Fatal on a mismatch, since the loop below indexes both paths by the same k.
    ASSERT_EQ(baked.size(), built[i].size()) << "trip " << i;
    for (size_t k = 0; k < baked.size(); ++k) EXPECT_EQ(baked[k], built[i][k]) << "trip " << i << " corner " << k;
  }
}

TEST(NavMeshBake, AMissingStaleOrDamagedFileIsRefusedWithItsReasonAndTheMeshIsBuilt) {
  // Between the bake and the load, spoil alters one of the three: the scene, the settings or the
  // file. The reason is a fragment that the warning has to contain.
  struct Case {
    const char* what;
    std::function<void(AiWorld&, NavMeshSettings&, const std::filesystem::path&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [](AiWorld&, NavMeshSettings&, const std::filesystem::path& f) { std::filesystem::remove(f); },
       "no such file"},
      {"not a baked mesh", [](AiWorld&, NavMeshSettings&, const std::filesystem::path& f) { WriteAll(f, "{\"a\": 1}"); },
       "not a baked navigation mesh"},
      {"the scene changed", [](AiWorld& w, NavMeshSettings&, const std::filesystem::path&) {
         w.Box("New Crate", {-8, 0.5f, 8}, {2, 1, 2}, "Obstical");
       }, "other geometry or settings"},
      {"a wall moved", [](AiWorld& w, NavMeshSettings&, const std::filesystem::path&) {
         // The number of colliders stays the same here, so the fingerprint has to cover where they
         // stand too.
         w.scene().Find("Wall")->transform().SetPosition({0, 1.5f, 1});
       }, "other geometry or settings"},
      {"the settings changed", [](AiWorld&, NavMeshSettings& s, const std::filesystem::path&) { s.agentRadius = 0.5f; },
       "other geometry or settings"},
      {"cut short", [](AiWorld&, NavMeshSettings&, const std::filesystem::path& f) {
         const std::string bytes = ReadAll(f);
         // Only the tail goes, so the file is still recognised as a baked mesh and is refused for
         // its size.
         WriteAll(f, bytes.substr(0, bytes.size() - 100));
       }, "damaged (tile size"},
      {"a byte flipped", [](AiWorld&, NavMeshSettings&, const std::filesystem::path& f) {
         std::string bytes = ReadAll(f);
         // One bit changes and the length does not, so the size check passes and the checksum has
         // to catch it.
         bytes[bytes.size() / 2] ^= 0x10;
         WriteAll(f, bytes);
       }, "damaged (checksum)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AiWorld w;
    Yard(w);
    test::TempDir dir;
    NavMeshSettings settings;
    const std::filesystem::path file = dir / "yard.navmesh";
    Bake(w, settings, file);
    c.spoil(w, settings, file);
    LogCapture log;
    // A refused file is not a failure of Load: it returns true because the mesh was built in its
    // place.
    EXPECT_TRUE(w.nav().Load(settings, file.string()));
    EXPECT_FALSE(w.nav().fromBake());
    EXPECT_TRUE(w.nav().built()) << "built instead";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Baked navigation mesh refused")) << "says so";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason)) << "says why";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string())) << "names the file";
    EXPECT_FALSE(w.nav().FindPath({0, 0, -6}, {0, 0, 6}).empty());
  }
}

}  // namespace
}  // namespace sky
