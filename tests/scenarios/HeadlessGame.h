#pragma once
// A scenario run as the game binary runs it headless: the real start-up (project, component
// registration, platform options, the build list and the engine modules) and the headless
// runner over the given options. What the run left behind is read back for the checks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameStartup.h"
#include "platform/automation/HeadlessRunner.h"
#include "platform/core/Content.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldCodec.h"

namespace skyswing::test {

struct HeadlessRun {
  int exitCode = -1;
  std::string sceneName;  // the scene current when the run ended
  sky::Json dump;         // the dump file's contents, when the options name one
};

inline HeadlessRun RunHeadless(sky::RunnerOptions o) {
  HeadlessRun run;
  EXPECT_TRUE(LoadProject());
  sky::Content::SetRoot(SKY_TEST_CONTENT_DIR);
  RegisterAllComponents();
  o.headless = true;
  ApplyPlatformOptions(o);
  sky::Engine engine;
  EXPECT_TRUE(engine.scenes().LoadBuildList("scenes/build.json"));
  const sky::Status modules = AddEngineModules(engine, o);
  EXPECT_TRUE(modules) << modules.error();
  sky::HeadlessRunner runner(engine, o, MakeRunnerHooks(engine));
  run.exitCode = runner.Run();
  EXPECT_EQ(run.exitCode, 0) << runner.error();
  run.sceneName = engine.scene().name();
  if (!o.dumpFile.empty()) {
    std::ifstream in(o.dumpFile);
    run.dump = sky::Json::parse(in, nullptr, false);
  }
  return run;
}

}  // namespace skyswing::test
