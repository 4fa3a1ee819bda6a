// Bad controller and clip files: a clear error naming the file and the item, never a
// crash; the animator keeps running without the controller.
#include <gtest/gtest.h>

#include <fstream>

#include "AnimationTestSupport.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

// Every bad file goes down two roads: straight into AnimationAssets::LoadController, whose error
// text is searched, and then through an animator's SetController, whose log is searched. A BadFile
// row holds the texts, the fixture writes them to a temporary directory as ctrl.json and
// clip.json, and the parameterised test loads the first, which refers to the second by its bare
// name. The last test takes a third road, the field loading of a scene object, where the error
// lands in the LoadContext instead of a result.
constexpr const char* kGoodClip = R"({"length": 1, "loop": true})";

// Pastes the fragments in unchecked, so a row can be wrong in one spot while the text around it
// stays valid. Parameters and states are comma-separated array items; extra lands between the
// layer's name and its states and must therefore end with a comma, as in "defaultState": "Walk",
// followed by the states.
std::string Controller(const std::string& parameters, const std::string& states, const std::string& extra = "") {
  return R"({"parameters": [)" + parameters + R"(], "layers": [{"name": "Base", )" + extra + R"("states": [)" + states +
         "]}]}";
}

struct BadFile {
  // Serves as the failure message and, with its punctuation replaced, as the test's name, so it
  // must be unique among the rows.
  const char* what;
  std::string controller;
  // Empty means kGoodClip is written, for rows whose fault lies in the controller.
  std::string clip;                    // written as clip.json beside the controller
  // Must hold at least one entry: the first is also looked for in the log.
  std::vector<std::string> mentions;   // the error must name these
};

class BadInputTest : public ::testing::TestWithParam<BadFile> {
 protected:
  // Starts each row from cleared assets, so that the outcome does not hang on what an earlier row
  // loaded.
  void SetUp() override { AnimationAssets::Clear(); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned and loaded.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  test::AnimationWorld w;
  test::TempDir dir;
};

TEST_P(BadInputTest, ErrorNamesTheFileAndTheItem) {
  const BadFile& c = GetParam();
  Write("clip.json", c.clip.empty() ? kGoodClip : c.clip);
  const std::string path = Write("ctrl.json", c.controller);
  auto loaded = AnimationAssets::LoadController(path);
  // Fatal on purpose: reading error() below makes sense only for a load that failed.
  ASSERT_FALSE(loaded.ok()) << c.what;
  // Plain substring search, case-sensitive and in no particular order, so the wording around these
  // pieces may change freely.
  for (const std::string& m : c.mentions) EXPECT_NE(loaded.error().find(m), std::string::npos) << c.what << ": " << loaded.error();

  // Through an animator: a logged error, no controller, and frames go on.
  LogCapture log;
  Animator* a = w.Character("", "Someone");
  // Second load of the same path: the failure has to come back, not just show up the first time.
  EXPECT_FALSE(a->SetController(path).ok());
  EXPECT_TRUE(log.Contains(LogLevel::Error, c.mentions.front()));
  w.world.Frames(2);
  EXPECT_EQ(a->runtimeController(), nullptr);
}

// Left open without its closing brace so that rows can append transitions or behaviours; whoever
// uses it must add the "}".
const std::string kIdle = R"({"name": "Idle", "clip": "clip.json")";
const std::string kFlag = R"({"name": "flag", "type": "bool"})";
const std::string kSpeed = R"({"name": "speed", "type": "float"})";
const std::string kHit = R"({"name": "hit", "type": "trigger"})";

// Each row is meant to break one thing, so the expected mentions can point at it. Near misses are
// deliberate: "Flag" against the declared "flag" checks that case counts, and "sped" and "lable"
// stand for typing slips. The unknown bone has to be reported with both file names, since the
// controller is what gets loaded but the clip is what needs correcting.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadFile{"transition to an unknown state",
                Controller(kFlag, kIdle + R"(, "transitions": [{"to": "Run"}]})"), "",
                {"ctrl.json", "state 'Idle'", "unknown state 'Run'"}},
        BadFile{"unknown default state", Controller("", kIdle + "}", R"("defaultState": "Walk", )"), "",
                {"ctrl.json", "layer 'Base'", "unknown default state 'Walk'"}},
        BadFile{"condition on an unknown parameter",
                Controller(kFlag, kIdle + R"(, "transitions": [{"to": "Idle", "conditions": [{"parameter": "Flag"}]}]})"),
                "", {"ctrl.json", "transition to 'Idle'", "unknown parameter 'Flag'"}},
        BadFile{"greater on a bool",
                Controller(kFlag, kIdle + R"(, "transitions": [{"to": "Idle", "conditions": [{"parameter": "flag", "mode": "greater", "value": 1}]}]})"),
                "", {"ctrl.json", "condition on 'flag'", "'flag' is a bool"}},
        BadFile{"if on a float",
                Controller(kSpeed, kIdle + R"(, "transitions": [{"to": "Idle", "conditions": [{"parameter": "speed", "mode": "if"}]}]})"),
                "", {"ctrl.json", "condition on 'speed'", "'speed' is a float"}},
        BadFile{"equals on a trigger",
                Controller(kHit, kIdle + R"(, "transitions": [{"to": "Idle", "conditions": [{"parameter": "hit", "mode": "equals"}]}]})"),
                "", {"ctrl.json", "condition on 'hit'", "'hit' is a trigger"}},
        BadFile{"blend over an unknown parameter",
                Controller(kSpeed, R"({"name": "Move", "blend": {"parameter": "sped", "children": [{"clip": "clip.json"}]}})"),
                "", {"ctrl.json", "state 'Move'", "unknown parameter 'sped'"}},
        BadFile{"blend over a bool",
                Controller(kFlag, R"({"name": "Move", "blend": {"parameter": "flag", "children": [{"clip": "clip.json"}]}})"),
                "", {"ctrl.json", "state 'Move'", "must be a float"}},
        BadFile{"unknown behaviour type",
                Controller("", kIdle + R"(, "behaviours": [{"type": "Jiggle"}]})"), "",
                {"ctrl.json", "state 'Idle'", "unknown behaviour type 'Jiggle'"}},
        BadFile{"unknown behaviour field",
                Controller("", kIdle + R"(, "behaviours": [{"type": "Probe", "fields": {"lable": "x"}}]})"), "",
                {"ctrl.json", "behaviour 'Probe'", "lable", "unknown field"}},
        BadFile{"unknown bone in a clip", Controller("", kIdle + "}"),
                R"({"length": 1, "bones": {"LeftKnee": [{"t": 0, "rotation": [0, 0, 0]}]}})",
                {"ctrl.json", "clip.json", "unknown bone 'LeftKnee'"}},
        BadFile{"clip key without time", Controller("", kIdle + "}"),
                R"({"length": 1, "bones": {"Head": [{"rotation": [0, 0, 0]}]}})",
                {"clip.json", "bone 'Head'", "time"}},
        BadFile{"missing clip file", Controller("", R"({"name": "Idle", "clip": "nope.json"})"), "",
                {"ctrl.json", "nope.json", "cannot open"}},
        BadFile{"parameter of unknown type", Controller(R"({"name": "x", "type": "vector"})", kIdle + "}"), "",
                {"ctrl.json", "parameter 'x'", "unknown type 'vector'"}},
        BadFile{"wrong JSON kind deep inside", Controller("", R"({"name": "Idle", "transitions": [{"to": 5}]})"), "",
                {"ctrl.json"}},
        BadFile{"not JSON", "{ layers: ", "", {"ctrl.json", "not valid JSON"}}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
      // GoogleTest accepts only letters, digits and underscores here and refuses duplicates:
      // "greater on a bool" becomes greater_on_a_bool.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(BadFieldTest, ControllerFieldOfASceneObjectNamesTheFile) {
  test::AnimationWorld w;
  Animator* a = w.Character("");
  LoadContext c;
  // The scene file being loaded; the error must still name the controller file that could not be
  // had.
  c.file = "level.json";
  const TypeInfo* type = ComponentRegistry::Global().Find("Animator");
  ASSERT_NE(type, nullptr);
  EXPECT_FALSE(type->LoadFields(*a, Json{{"controller", "animation/missing.json"}}, c));
  EXPECT_NE(c.error.find("missing.json"), std::string::npos) << c.error;
  // Reuses the context that already carries an error: an earlier failure must not spoil a later
  // good load.
  EXPECT_TRUE(type->LoadFields(*a, Json{{"controller", test::DataPath("machine.json")}, {"cullingMode", "CullCompletely"}}, c))
      << c.error;
  EXPECT_EQ(a->cullingMode, AnimatorCullingMode::CullCompletely);
  // A parameter declared in machine.json shows that the controller is really in place, not merely
  // accepted.
  EXPECT_TRUE(a->HasParameter(Animator::StringToHash("flag")));
}

}  // namespace
}  // namespace sky
