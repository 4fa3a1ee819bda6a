// On-screen controls the player arranges: kept per aspect ratio across runs, and always
// on screen and apart from each other.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "TempDir.h"
#include "platform/app/Application.h"
#include "platform/app/PlayerSettings.h"
#include "platform/app/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchArrangement.h"
#include "platform/ui/TouchLayout.h"
#include "platform/ui/UiComponents.h"

namespace sky {
namespace {

// One gap along either axis is enough, and edges that touch count as apart: x from 100 to 300 next
// to x from 300 to 500 passes.
bool Apart(const Rect2D& a, const Rect2D& b) {
  return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
}
// A rect that ends exactly on the screen's edge still counts as inside.
bool Inside(const Rect2D& r, Vector2 screen) {
  return r.x >= 0 && r.y >= 0 && r.xMax() <= screen.x && r.yMax() <= screen.y;
}

TEST(TouchArrangement, SeparateKeepsEveryRectOnScreenAndApart) {
  struct Case {
    const char* what;
    std::vector<Rect2D> rects;
    Vector2 screen;
  };
  // The rect 3000 wide cannot fit on a 1280 screen by moving alone, so Separate has to shrink it
  // for the check below to pass.
  const Case cases[] = {
      {"two on top of each other", {{100, 100, 200, 200}, {150, 120, 200, 200}}, {1920, 1080}},
      {"one off the right edge", {{1800, 500, 300, 300}}, {1920, 1080}},
      {"one larger than the screen", {{0, 0, 3000, 400}}, {1280, 720}},
      {"pinned in a corner under another", {{1700, 20, 200, 200}, {1710, 30, 200, 200}}, {1920, 1080}},
      {"a crowd on a small screen",
       {{0, 0, 200, 200}, {20, 20, 200, 200}, {40, 40, 200, 200}, {60, 60, 200, 200}},
       {800, 480}},
  };
  for (const Case& c : cases) {
    // Separate changes the rects in place, so it works on a copy of the constant case.
    std::vector<Rect2D> rects = c.rects;
    TouchArrangement::Separate(rects, c.screen, 10, 8);
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(Inside(rects[i], c.screen)) << c.what << ", rect " << i;
      // Comparing with earlier rects only checks each pair once and never a rect with itself.
      for (size_t j = 0; j < i; ++j) EXPECT_TRUE(Apart(rects[i], rects[j])) << c.what << ", " << i << " and " << j;
    }
  }
  std::vector<Rect2D> firstStays{{100, 100, 200, 200}, {150, 120, 200, 200}};
  TouchArrangement::Separate(firstStays, {1920, 1080}, 10, 8);
  EXPECT_FLOAT_EQ(firstStays[0].x, 100) << "the earlier control keeps its place";
}

TEST(TouchArrangement, EncodesPerAspectRatioAndSkipsWhatDoesNotParse) {
  // The number in the key is width over height times 100, rounded: 1920 / 1080 gives 178 and 2400
  // / 1080 gives 222. Screens of one shape share an arrangement whatever their resolution.
  EXPECT_EQ(TouchArrangement::KeyFor({1920, 1080}), "settings.touchLayout.178");
  EXPECT_EQ(TouchArrangement::KeyFor({1280, 720}), "settings.touchLayout.178");
  EXPECT_EQ(TouchArrangement::KeyFor({2400, 1080}), "settings.touchLayout.222");
  TouchArrangement a;
  a.Set("Jump Button", {{0.9f, 0.2f}, 1.3f});
  // Each value is out of range and is pulled to the nearest limit: x from 1.5 to 1, y from -1 to
  // 0, and the scale from 9 to kMaxScale.
  a.Set("Move Stick", {{1.5f, -1}, 9});  // kept in range
  // The added entries fail in different ways: no equals sign, no name, and a letter where a number
  // belongs. Each is dropped alone, so the two good entries before them still have to decode.
  const TouchArrangement b = TouchArrangement::Decode(a.Encode() + ";junk;=1,2,3;Web=1,x,1");
  ASSERT_TRUE(b.Find("Jump Button"));
  EXPECT_NEAR(b.Find("Jump Button")->centre.x, 0.9f, 1e-4f);
  EXPECT_NEAR(b.Find("Jump Button")->scale, 1.3f, 1e-3f);
  EXPECT_FLOAT_EQ(b.Find("Move Stick")->centre.x, 1);
  EXPECT_FLOAT_EQ(b.Find("Move Stick")->centre.y, 0);
  EXPECT_FLOAT_EQ(b.Find("Move Stick")->scale, TouchArrangement::kMaxScale);
  EXPECT_FALSE(b.Find("Web"));
}

// A controls canvas with a stick bottom left and a jump button bottom right, and the
// layout over it, on a fresh data folder per run.
struct ControlsWorld : test::EngineFixture {
  explicit ControlsWorld(Vector2 screen) {
    RegisterUiComponents();
    engine().AddModule(std::make_unique<Input>());
    // No window is made here, so the screen size is given by hand, and before the scene is built
    // and its first frame run.
    Input::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // The order of the controls list matters: the stick is first and the button second, which is
    // what kStick and kJump index in PlacedRects().
    auto doc = SceneFile::Parse(R"({"objects": [
      {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
        {"name": "Move Stick", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
          "anchorMax": [0, 0], "anchoredPosition": [260, 260], "sizeDelta": [320, 320]}},
          {"type": "VirtualStick", "fields": {"radius": 130, "alwaysShown": true}}]},
        {"name": "Jump Button", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 0],
          "anchorMax": [1, 0], "anchoredPosition": [-200, 200], "sizeDelta": [170, 170]}},
          {"type": "VirtualButton", "fields": {"alwaysShown": true}}]}]},
      {"name": "Arrange Controls", "template": "hud/ArrangeControls.json", "components": [{"type": "TouchLayout",
        "fields": {"controls": [{"object": "Controls/Move Stick"}, {"object": "Controls/Jump Button"}]}}]}]})",
                                "controls");
    EXPECT_TRUE(doc) << doc.error();
    EXPECT_TRUE(SceneFile::Build(scene(), *doc, "controls"));
    layout = scene().Find("Arrange Controls")->GetComponent<TouchLayout>();
    // Lets the layout run once, so the tests can read placed rects straight after construction.
    Frames(1);
  }
  Rect2D Placed(int i) { return layout->PlacedRects()[i]; }
  TouchLayout* layout = nullptr;
};

class TouchLayoutTest : public ::testing::Test {
 protected:
  // The data folder lasts for the whole test, not for one ControlsWorld, so a second world in the
  // same test finds what the first one saved.
  TouchLayoutTest() {
    SettingsStore::CloseInstance();
    Application::SetPersistentDataPath(dir.path().string());
  }
  ~TouchLayoutTest() override {
    SettingsStore::CloseInstance();
    Application::ResetPersistentDataPath();
    // These settings are global and one test changes the control size, so the defaults are put
    // back for later tests.
    PlayerSettings::Current() = PlayerSettings();
  }
  test::TempDir dir;
};

constexpr int kStick = 0, kJump = 1;

TEST_F(TouchLayoutTest, AMovedAndResizedControlIsWhereThePlayerLeftItInTheNextRun) {
  Rect2D moved;
  {
    ControlsWorld world({1920, 1080});
    const Rect2D home = world.Placed(kJump);
    EXPECT_NEAR(home.x + home.width / 2, 1720, 0.5f);  // 200 from the right edge, as designed
    world.layout->StartEditing();
    // Gripped 10 pixels right of the centre on purpose: the control must move by the drag's
    // distance, with its centre going from 1720 to 1120, and not jump to the pointer at 1130.
    const Vector2 grip{home.x + home.width / 2 + 10, home.y + home.height / 2};
    world.layout->OnPointerDown(grip);
    world.layout->OnPointerDrag(grip + Vector2{-600, 400}, true);
    // Each call adds a tenth of the designed size: two make 170 x 1.2 = 204. Multiplying by 1.1
    // twice would give 205.7 and miss the tolerance below.
    world.layout->Bigger();
    world.layout->Bigger();
    world.layout->StopEditing();
    world.Frames(1);
    moved = world.Placed(kJump);
    EXPECT_NEAR(moved.x + moved.width / 2, 1120, 0.5f);
    EXPECT_NEAR(moved.width, 170 * 1.2f, 0.5f);
    // The control's own rectangle follows, so presses land where it is drawn.
    world.Frames(1);
    // Designed as -200 from the right edge, the position now reads 1120, counted from the left
    // edge.
    EXPECT_NEAR(world.scene().Find("Controls/Jump Button")->GetComponent<RectTransform>()->anchoredPosition.x, 1120,
                0.5f);
  }
  // The first world is already gone; closing the store as well makes the next one read the
  // arrangement back from the data folder.
  SettingsStore::CloseInstance();  // a new run
  ControlsWorld next({1920, 1080});
  const Rect2D again = next.Placed(kJump);
  EXPECT_NEAR(again.x, moved.x, 1);
  EXPECT_NEAR(again.y, moved.y, 1);
  EXPECT_NEAR(again.width, moved.width, 0.5f);
  // The stick's centre is at 260 and it is 320 wide, so its left edge is at 260 - 160 = 100.
  EXPECT_NEAR(next.Placed(kStick).x, 100, 0.5f) << "the stick was never moved";
}

TEST_F(TouchLayoutTest, OnAnotherScreenControlsStayOnItAndApart) {
  {
    ControlsWorld world({1920, 1080});
    world.layout->StartEditing();
    const Rect2D jump = world.Placed(kJump);
    const Vector2 grip{jump.x + jump.width / 2, jump.y + jump.height / 2};
    world.layout->OnPointerDown(grip);
    // The grip is the button's centre, so this asks for a centre 5 pixels from both edges, where
    // most of the button would be off the screen.
    world.layout->OnPointerDrag({1915, 1075}, true);  // dragged into the top right corner
    for (int i = 0; i < 6; ++i) world.layout->Bigger();
    world.layout->StopEditing();
  }
  SettingsStore::CloseInstance();
  struct Case {
    Vector2 screen;
  };
  // All three screens are 16:9 and share the key ending in 178, so the arrangement saved above is
  // applied to each of them.
  const Case cases[] = {{{1920, 1080}}, {{1280, 720}}, {{960, 540}}};
  for (const Case& c : cases) {
    ControlsWorld world(c.screen);
    for (int i : {kStick, kJump}) EXPECT_TRUE(Inside(world.Placed(i), c.screen)) << c.screen.x << " control " << i;
  }
  // A bigger player size makes the stick and the button meet on a small screen: they are kept apart.
  PlayerSettings::Current().controlSize = PlayerSettings::kMaxControlSize;
  // 800 x 600 has another shape, with a key ending in 133, so the saved corner position does not
  // apply here and the controls start from their designed places.
  ControlsWorld small({800, 600});
  EXPECT_TRUE(Apart(small.Placed(kStick), small.Placed(kJump)));
  EXPECT_TRUE(Inside(small.Placed(kJump), {800, 600}));
}

TEST_F(TouchLayoutTest, ResetBringsTheDesignedPlacesBackAndForgetsTheArrangement) {
  ControlsWorld world({1920, 1080});
  const Rect2D home = world.Placed(kJump);
  world.layout->StartEditing();
  // Five pixels in from the button's corner is enough to take hold of it, so the drag that follows
  // really moves it before the reset.
  world.layout->OnPointerDown({home.x + 5, home.y + 5});
  world.layout->OnPointerDrag({900, 700}, true);
  world.layout->ResetLayout();
  world.layout->StopEditing();
  EXPECT_NEAR(world.Placed(kJump).x, home.x, 0.5f);
  // StopEditing comes after the reset and must not store the arrangement again.
  EXPECT_FALSE(SettingsStore::Instance().HasKey(TouchArrangement::KeyFor({1920, 1080})));
}

TEST_F(TouchLayoutTest, APressOutsideEveryControlMovesNothing) {
  ControlsWorld world({1920, 1080});
  const Rect2D before = world.Placed(kJump);
  world.layout->StartEditing();
  // The middle of the screen hits neither control: the stick spans x from 100 to 420 and the
  // button from 1635 to 1805. With nothing taken hold of, the drag and Bigger must both do
  // nothing.
  world.layout->OnPointerDown({960, 540});
  world.layout->OnPointerDrag({1000, 600}, true);
  world.layout->Bigger();
  EXPECT_TRUE(world.layout->arrangement().empty());
  EXPECT_FLOAT_EQ(world.Placed(kJump).x, before.x);
}

}  // namespace
}  // namespace sky
