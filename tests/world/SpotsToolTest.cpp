// skyswing-spots: the spots of a world for a seed, filtered by prefix; bad arguments say why.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "SpotsTool.h"
#include "world/CityPlan.h"

namespace skyswing::tools {
namespace {

TEST(SpotsToolTest, ListsTheSpotsOfTheWorldForTheSeed) {
  std::ostringstream out, err;
  ASSERT_EQ(RunSpotsTool({"city", "--seed", "7", "--prefix", "Roof"}, out, err), 0) << err.str();
  const nlohmann::json list = nlohmann::json::parse(out.str());
  // Generates the same city directly, with only the seed set, to have heights to compare the
  // tool's output with.
  const CityPlan plan = GenerateCity({.seed = 7});
  const CitySpot* roof = plan.FindSpot("Roof 12");
  ASSERT_NE(roof, nullptr);
  // Positions are listed as [x, y, z], so index 1 is the height.
  EXPECT_NEAR(list["Roof 12"][1].get<float>(), roof->position.y, 0.001f);
  std::ostringstream byDefault;
  ASSERT_EQ(RunSpotsTool({"city", "--prefix", "Roof 12"}, byDefault, err), 0);
  // With no seed given the output must equal that for seed 7, so a change of the scene's seed has
  // to be followed here.
  EXPECT_EQ(nlohmann::json::parse(byDefault.str())["Roof 12"], list["Roof 12"]) << "MyGamePlay's seed by default";
  for (const auto& [name, position] : list.items()) EXPECT_TRUE(name.starts_with("Roof")) << name;
  std::ostringstream indoor;
  ASSERT_EQ(RunSpotsTool({"indoor"}, indoor, err), 0);
  EXPECT_TRUE(nlohmann::json::parse(indoor.str()).contains("Cage 1"));
}

TEST(SpotsToolTest, BadArgumentsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {{{}, "which world"},
                        {{"moon"}, "unknown world 'moon'"},
                        {{"city", "--seed", "x"}, "--seed needs a whole number"},
                        {{"city", "--seed"}, "--seed needs a whole number"},
                        {{"city", "--prefix"}, "--prefix needs"},
                        {{"city", "--fly"}, "unknown argument '--fly'"}};
  for (const Case& c : cases) {
    std::ostringstream out, err;
    // The exit code is exactly 2 for each bad argument, not just anything but 0.
    EXPECT_EQ(RunSpotsTool(c.args, out, err), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    // Nothing goes to the normal output on failure, so a script reading it never takes an error
    // text for a list.
    EXPECT_TRUE(out.str().empty());
  }
}

}  // namespace
}  // namespace skyswing::tools
