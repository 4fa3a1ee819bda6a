// State behaviours: entry and exit in order across cross-fades, with the state's
// information and the layer index; fields from the controller; one instance per
// animator, kept for its life.
#include <gtest/gtest.h>

#include <fstream>

#include "AnimationTestSupport.h"
#include "TempDir.h"

namespace sky {
namespace {

using Lines = std::vector<std::string>;

class BehaviourTest : public ::testing::Test {
 protected:
  test::AnimationWorld w;
  Animator* a = w.Character("behaviours.json");
};

TEST_F(BehaviourTest, DefaultStatesAreEnteredOnTheFirstFrameOfEveryLayer) {
  EXPECT_TRUE(test::Journal().empty());
  w.world.Frames(1);
  EXPECT_EQ(test::Journal(), (Lines{"a:enter:A:0", "u:enter:U:1"}));
}

TEST_F(BehaviourTest, ExitComesAfterTheCrossFadeCompletes) {
  w.world.Frames(1);
  test::Journal().clear();
  a->SetTrigger("next");
  w.world.Frames(1);  // the 0.2 s cross-fade starts: B is entered, A not yet left
  EXPECT_EQ(test::Journal(), (Lines{"b:enter:B:0", "b2:enter:B:0"}));
  w.world.RunFor(0.15f);
  EXPECT_EQ(test::Journal().size(), 2u);
  w.world.RunFor(0.1f);
  EXPECT_EQ(test::Journal(), (Lines{"b:enter:B:0", "b2:enter:B:0", "a:exit:A:0"}));

  test::Journal().clear();
  a->SetTrigger("back");  // an instant transition: entry, then exit, in the same frame
  w.world.Frames(1);
  EXPECT_EQ(test::Journal(), (Lines{"a:enter:A:0", "b:exit:B:0", "b2:exit:B:0"}));
}

TEST_F(BehaviourTest, PlayLeavesTheOldStateThenEntersTheNew) {
  w.world.Frames(1);
  test::Journal().clear();
  a->Play("B", 0);
  EXPECT_EQ(test::Journal(), (Lines{"a:exit:A:0", "b:enter:B:0", "b2:enter:B:0"}));
}

TEST_F(BehaviourTest, FieldsComeFromTheControllerAndInstancesLastPerAnimator) {
  Animator* other = w.Character("behaviours.json", "Other");
  std::vector<test::Probe*> mine = a->GetBehaviours<test::Probe>();
  ASSERT_EQ(mine.size(), 4u);
  EXPECT_EQ(mine[0]->label, "a");
  EXPECT_EQ(mine[2]->label, "b2");
  EXPECT_NE(mine[0], other->GetBehaviours<test::Probe>()[0]);

  w.world.Frames(1);
  for (int i = 0; i < 3; ++i) {
    a->SetTrigger("next");
    w.world.RunFor(0.3f);
    a->SetTrigger("back");
    w.world.Frames(2);
  }
  EXPECT_EQ(a->GetBehaviours<test::Probe>()[0], mine[0]);
  EXPECT_EQ(mine[0]->entries, 4);  // the first frame and three returns
  EXPECT_EQ(other->GetBehaviours<test::Probe>()[0]->entries, 1);
}

// Plays a state of the other layer from its entry, as content-driven behaviours may.
struct CrossLayerPlayer : StateMachineBehaviour {
  void OnStateEnter(Animator& a, const AnimatorStateInfo&, int layer) override {
    if (layer == 1) a.Play("B", 0);
  }
  static void Describe(Fields<CrossLayerPlayer>&) {}
};

TEST_F(BehaviourTest, CallbacksQueuedByACallbackAreDeliveredInTheSameFrame) {
  BehaviourRegistry::Global().Register<CrossLayerPlayer>("CrossLayerPlayer");
  a->SetEnabled(false);  // only the animator below writes to the journal
  test::TempDir dir;
  const std::string path = (dir / "cross.json").string();
  std::ofstream(path) << R"({"layers": [
      {"name": "Base", "states": [{"name": "A", "behaviours": [{"type": "Probe", "fields": {"label": "a"}}]},
                                  {"name": "B", "behaviours": [{"type": "Probe", "fields": {"label": "b"}}]}]},
      {"name": "Upper", "states": [{"name": "U", "behaviours": [{"type": "CrossLayerPlayer"}]}]}]})";
  Animator* c = w.Character("", "Cross");
  ASSERT_TRUE(c->SetController(path).ok());
  test::Journal().clear();
  w.world.Frames(1);
  EXPECT_EQ(test::Journal(), (Lines{"a:enter:A:0", "a:exit:A:0", "b:enter:B:0"}));
}

}  // namespace
}  // namespace sky
