// skyswing-navbake and MyGamePlay's baked navigation mesh: the committed bake is the one
// the tool makes from the generated city, the scene takes it at load, and it answers the
// paths a freshly built mesh answers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "GameStartup.h"
#include "NavBakeTool.h"
#include "TempDir.h"
#include "platform/ai/NavMeshSurface.h"
#include "platform/ai/Navigation.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "world/CityBuilder.h"

namespace skyswing::tools {
namespace {

using sky::Vector3;

constexpr const char* kCityBake = "world/MyGamePlay.navmesh";

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an empty
// string and not as an error.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(NavBakeTool, TheCommittedCityBakeIsTheOneTheToolMakesForTheSeed) {
  sky::test::TempDir dir;
  std::ostringstream out, err;
  // The result goes to the temporary directory, so the test never overwrites the committed bake.
  ASSERT_EQ(RunNavBakeTool({"MyGamePlay", "--out", (dir / "city.navmesh").string()}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("bytes out"), std::string::npos) << out.str();
  const std::string made = ReadAll(dir / "city.navmesh");
  // Rules out a truncated or empty result, since two files that both read as empty would compare
  // equal.
  ASSERT_GT(made.size(), 1000u);
  // Compared inside EXPECT_TRUE, so a mismatch prints the advice below and not the contents of
  // both files.
  EXPECT_TRUE(made == ReadAll(sky::Content::Resolve(kCityBake)))
      << "content/" << kCityBake << " is out of date: run skyswing-navbake MyGamePlay";
}

TEST(NavBakeTool, MyGamePlayLoadsItsBakedMeshWhichAnswersAsABuiltOne) {
  ASSERT_TRUE(LoadProject());
  RegisterAllComponents();
  sky::Engine engine;
  ASSERT_TRUE(engine.scenes().LoadBuildList("scenes/build.json"));
  ASSERT_TRUE(engine.scenes().LoadNow("MyGamePlay"));
  // Capture begins after the scene is loaded, so the message checked below has to come from the
  // first frame.
  sky::LogCapture log;
  engine.RunFrame(1.0f / 60);
  sky::Navigation& nav = engine.scene().System<sky::Navigation>();
  ASSERT_TRUE(nav.built());
  EXPECT_TRUE(nav.fromBake()) << "the scene's colliders match the bake";
  EXPECT_TRUE(log.Contains(sky::LogLevel::Info, "Navigation mesh loaded from 'world/MyGamePlay.navmesh'"));

  const CityPlan& plan = engine.scene().FindComponents<CityBuilder>().front()->plan();
  const char* const ends[] = {"Spawn", "Intersection 0-0", "Pavement 0-5 N", "Plaza 1", "Park", "Pavement 5-0 E"};
  // Filled row by row, start in the outer loop and goal in the inner one: 6 x 6 = 36 paths, with
  // "Intersection 0-0" to "Park" at 1 * 6 + 4 = 10. The second pass must keep this order for i to
  // match.
  std::vector<std::vector<Vector3>> baked;
  for (const char* a : ends)
    for (const char* b : ends) baked.push_back(nav.FindPath(plan.FindSpot(a)->position, plan.FindSpot(b)->position));
  // Rebuilds in place with the settings the bake was loaded for, which is why the baked paths are
  // collected first.
  ASSERT_TRUE(nav.Build(nav.settings()));
  ASSERT_FALSE(nav.fromBake());
  size_t i = 0;
  for (const char* a : ends)
    for (const char* b : ends) {
      const std::vector<Vector3> built = nav.FindPath(plan.FindSpot(a)->position, plan.FindSpot(b)->position);
      EXPECT_EQ(built, baked[i]) << a << " to " << b;
      // The conversion to a string compares the text and not the pointers. A path from a spot to
      // itself may have fewer than two points.
      if (std::string(a) != b) {
        EXPECT_GE(built.size(), 2u) << a << " to " << b;
      }
      ++i;
    }
}

TEST(NavBakeTool, BadArgumentsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case fails at a different point: no scene, an option without its value, an unknown
  // option, a scene that does not exist, and one without a surface to bake.
  const Case cases[] = {{{}, "which scene"},
                        {{"MyGamePlay", "--out"}, "--out needs a file"},
                        {{"MyGamePlay", "--fast"}, "unknown argument '--fast'"},
                        {{"NoSuchScene"}, "NoSuchScene"},
                        {{"MainMenu"}, "has no NavMeshSurface"}};
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_NE(RunNavBakeTool(c.args, out, err), 0) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace skyswing::tools
