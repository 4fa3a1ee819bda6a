/*
 * Drives the UI widgets through a small engine world and checks what a player would get: clicks,
 * axis values, pixels and log messages. A test builds widgets under a canvas, queues touches or
 * keys through the scripted input, then runs frames so that the engine turns them into presses and
 * bound calls. Input has no effect on a widget until a frame has run, so the order is queue,
 * frame, check. The input mode and the player settings are reached through static calls, so they
 * are put back to their defaults for the tests that follow. Layout, scaling and clamping rules are
 * checked on bare components with no world.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "InputEvents.h"

#include "EngineFixture.h"
#include "platform/app/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/VirtualButton.h"
#include "platform/ui/VirtualStick.h"

namespace sky {
namespace {

// What buttons in these tests are bound to.
struct Receiver : Component {
  // Holds the calls in the order they arrive, argument included, so a single comparison checks the
  // order, the count and the arguments. Clear it between taps to check for silence.
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Pick(int level) { calls.push_back("Pick " + std::to_string(level)); }
  void Named(const std::string& s) { calls.push_back("Named " + s); }
  // Bindings find operations by these strings, not by the C++ names, so a test or scene that says
  // "Pick" depends on the spelling here. The three cover no argument, an int and a string.
  static void Describe(ComponentType<Receiver>& t) {
    t.Operation("Ping", &Receiver::Ping).Operation("Pick", &Receiver::Pick).Operation("Named", &Receiver::Named);
  }
};

// The world for tests that need live input: an engine, one canvas and a 1920x1080 input screen.
// Ask for a window only where pixels are read or text is measured.
struct UiWorld : test::EngineFixture {
  explicit UiWorld(bool withWindow = false) {
    RegisterUiComponents();
    ComponentRegistry::Global().Register<Receiver>("Receiver");
    if (withWindow) {
      auto window = Window::Create({.width = 320, .height = 180, .vsync = false});
      // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
      // cannot do that. A failed window is reported here and the world is built without it.
      EXPECT_TRUE(window) << window.error();
      if (window) engine().AddModule(std::move(*window));
    }
    engine().AddModule(std::make_unique<Input>());
    // At this size the canvas scale is 1, so a touch position and a widget rectangle use the same
    // numbers. The window, when there is one, is only 320x180, so pixel reads use that smaller
    // grid.
    Input::SetScreenSize(1920, 1080);
    canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // Phone mode outlives the world, so it is switched off here, where an ASSERT that leaves a test
  // early still passes through.
  ~UiWorld() { Input::SetPhoneMode(false); }

  // A widget object under `parent` (the canvas by default) at a fixed rectangle given in
  // reference units from the bottom-left.
  template <class W>
  W* Add(const std::string& name, Rect2D r, SceneObject* parent = nullptr) {
    SceneObject* o = Create(name, parent ? parent : canvas);
    auto* layout = o->AddComponent<RectTransform>();
    // With both anchors and the pivot at the parent's bottom-left corner, the position is a plain
    // offset and sizeDelta is the full size: {100, 100, 200, 100} covers x 100 to 300 and y 100 to
    // 200.
    layout->anchorMin = layout->anchorMax = {0, 0};
    layout->pivot = {0, 0};
    layout->anchoredPosition = {r.x, r.y};
    layout->sizeDelta = {r.width, r.height};
    return o->AddComponent<W>();
  }
  // Takes two frames: the press is seen in the first, the move and the release together in the
  // second. Queuing the move before the end makes the release count at `releaseAt`.
  void Tap(Vector2 at, Vector2 releaseAt) {
    Input::Script().BeginTouch(0, at);
    Frames(1);
    Input::Script().MoveTouch(0, releaseAt);
    Input::Script().EndTouch(0);
    Frames(1);
  }
  void Tap(Vector2 at) { Tap(at, at); }

  SceneObject* canvas;
};

// The anchor point plus the scaled offset, less pivot times size, gives the corner. Top-right
// case: 1920 - 10 - 300 = 1610 and 1080 - 20 - 50 = 1010. Where the anchors differ, sizeDelta is
// added to the span between them: 1920 - 80 = 1840.
TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheWidgetInItsParent) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    // Applies to the position and the size, not to the parent, which is already in pixels. In the
    // last case x is 960 + 100 * 0.5 - 0.5 * 100 = 960.
    float scale;
    Rect2D expected;  // screen pixels; parent is 0,0 1920x1080 at scale 1
  };
  const Rect2D parent{0, 0, 1920 * 1, 1080 * 1};
  const Case cases[] = {
      {"centred, fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 1, {860, 490, 200, 100}},
      {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {300, 50}, 1, {1610, 1010, 300, 50}},
      {"stretched, 40 in on every side", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-80, -80}, 1, {40, 40, 1840, 1000}},
      {"bottom strip, half height screen", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 100}, 0.5f, {0, 0, 1920, 50}},
      {"centred at half scale", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 0}, {200, 100}, 0.5f, {960, 515, 100, 50}},
  };
  for (const Case& c : cases) {
    RectTransform r;
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.size;
    // Exact comparison works because the anchors, pivots and scales are 0, 0.5 or 1, which floats
    // hold exactly. A case with a value like 0.1 would need a tolerance.
    EXPECT_EQ(r.Compute(parent, c.scale), c.expected) << c.name;
  }
}

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
  Canvas c;
  EXPECT_FLOAT_EQ(c.ScaleFactor({1920, 1080}), 1);
  EXPECT_FLOAT_EQ(c.ScaleFactor({960, 540}), 0.5f);
  // At 1 only the height counts: 2160 / 1080 = 2, although the width alone would give about 0.52.
  // The two sizes above keep the 16:9 shape, so both axes agree there.
  c.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c.ScaleFactor({1000, 2160}), 2);
}

TEST(Button, AReleaseInsideClicksAndCallsTheBoundOperationWithItsArgument) {
  UiWorld world;
  auto* receiver = world.Create("GameController")->AddComponent<Receiver>();
  auto* button = world.Add<Button>("Play", {100, 100, 200, 100});
  button->onClick.push_back({&receiver->gameObject(), "Receiver", "Pick", OperationArg::Int(3)});
  button->onClick.push_back({&receiver->gameObject(), "", "Named", OperationArg::String("city")});

  world.Tap({150, 150});
  // Bindings run in the order they were added, once per click.
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Pick 3", "Named city"}));

  receiver->calls.clear();
  // The press lands inside the button and the release outside it, so this shows that a press alone
  // does not click.
  world.Tap({150, 150}, {600, 600});  // dragged off before release
  EXPECT_TRUE(receiver->calls.empty());
  world.Tap({50, 50});  // beside it
  EXPECT_TRUE(receiver->calls.empty());
}

TEST(Button, WithInteractableOffPressesAreIgnored) {
  UiWorld world;
  auto* button = world.Add<Button>("Locked", {0, 0, 200, 200});
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  button->interactable = false;
  world.Tap({100, 100});
  EXPECT_EQ(clicks, 0);
  button->interactable = true;
  world.Tap({100, 100});
  EXPECT_EQ(clicks, 1);
}

// Among siblings on one canvas the one added later is on top. "Below" covers 0 to 400 and "Above"
// 200 to 600 on both axes, so (300, 300) is in both and (100, 100) only in the first.
TEST(InterfaceSystem, APressGoesToTheTopmostWidgetUnderIt) {
  UiWorld world;
  int below = 0, above = 0;
  world.Add<Button>("Below", {0, 0, 400, 400})->AddListener([&] { ++below; });
  world.Add<Button>("Above", {200, 200, 400, 400})->AddListener([&] { ++above; });
  world.Tap({300, 300});  // where both are
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  world.Tap({100, 100});  // only the lower one
  EXPECT_EQ(below, 1);

  // A panel in front catches presses; a disabled button in front lets them through.
  auto* dialog = world.Add<Panel>("Dialog", {0, 0, 1000, 1000});
  // The panel has no listener, yet it takes the press, so the count stays at 1.
  world.Tap({100, 100});
  EXPECT_EQ(below, 1);
  // Taken out of the way, or the panel would go on catching the press meant to pass through the
  // disabled button.
  dialog->gameObject().SetActive(false);
  world.Add<Button>("Disabled", {0, 0, 1000, 1000})->interactable = false;
  world.Tap({100, 100});
  EXPECT_EQ(below, 2);
}

TEST(InterfaceSystem, ChildrenDrawOverTheirParentsAndLaterCanvasesOverEarlierOnes) {
  UiWorld world;
  auto* parent = world.Add<Button>("Parent", {0, 0, 500, 500});
  auto* child = world.Add<Button>("Child", {0, 0, 100, 100}, &parent->gameObject());
  // Two entries, one per button: the canvas object adds none of its own.
  EXPECT_EQ(world.scene().System<InterfaceSystem>().Layout().size(), 2u);
  EXPECT_EQ(world.scene().System<InterfaceSystem>().HitTest({50, 50}), child);

  SceneObject* overlay = world.Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = 1;
  auto* front = world.Add<Button>("Front", {0, 0, 100, 100}, overlay);
  // Called for its effect, not its result: no frame runs between adding the overlay and the hit
  // test, so the layout is brought up to date by hand.
  world.scene().System<InterfaceSystem>().Layout();
  EXPECT_EQ(world.scene().System<InterfaceSystem>().HitTest({50, 50}), front);
}

// Opacity and input are separate: alpha only changes how a widget looks, and `interactable` on a
// group is what stops presses below it.
TEST(InterfaceGroup, OpacityMultipliesDownTheTreeAndAtZeroChildrenStayActive) {
  UiWorld world;
  SceneObject* minimap = world.Create("Minimap", world.canvas);
  auto* group = minimap->AddComponent<InterfaceGroup>();
  SceneObject* inner = world.Create("Inner", minimap);
  inner->AddComponent<InterfaceGroup>()->alpha = 0.5f;
  auto* marker = world.Add<Button>("Marker", {0, 0, 100, 100}, inner);
  int clicks = 0;
  marker->AddListener([&] { ++clicks; });

  group->alpha = 0.5f;
  auto& ui = world.scene().System<InterfaceSystem>();
  ASSERT_EQ(ui.Layout().size(), 1u);
  // 0.5 from the outer group times 0.5 from the inner one. The groups themselves add no layout
  // entries, so index 0 is the marker.
  EXPECT_FLOAT_EQ(ui.Layout()[0].opacity, 0.25f);

  group->alpha = 0;
  world.Frames(1);
  EXPECT_TRUE(marker->gameObject().activeInHierarchy());
  EXPECT_TRUE(marker->isActiveAndEnabled());
  EXPECT_FLOAT_EQ(ui.Layout()[0].opacity, 0);
  world.Tap({50, 50});
  EXPECT_EQ(clicks, 1);  // invisible, still working

  // Set on the outer group, two levels above the marker, whose own flag stays untouched.
  group->interactable = false;
  world.Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST(InterfaceGroup, AtOpacityZeroNothingOfItIsDrawn) {
  UiWorld world(/*withWindow=*/true);
  Window* window = Window::Current();
  ASSERT_NE(window, nullptr);
  SceneObject* groupObject = world.Create("Group", world.canvas);
  auto* group = groupObject->AddComponent<InterfaceGroup>();
  auto* panel = world.Add<Panel>("Red", {0, 0, 1920, 1080}, groupObject);
  panel->color = Color(1, 0, 0, 1);

  world.Frames(1);
  // The middle of the 320x180 window, which the full-screen panel covers.
  const Color shown = window->ReadPixels().AtScreen(160, 90);
  EXPECT_NEAR(shown.r, 1, 0.02f);
  EXPECT_NEAR(shown.g, 0, 0.02f);

  group->alpha = 0;
  world.Frames(1);
  const Color hidden = window->ReadPixels().AtScreen(160, 90);
  // Checks only that the full red is gone, so the test does not depend on the exact background
  // colour.
  EXPECT_LT(hidden.r, 0.9f);
  EXPECT_TRUE(panel->gameObject().activeInHierarchy());
}

TEST(ImageAndSlider, FillAmountAndValueStayInTheirRanges) {
  struct Case {
    float set;
    float fill;   // the image's fill amount after setting `set`
    float value;  // a 2..10 slider's value after setting `set`
  };
  // One input serves both ranges, 0 to 1 and 2 to 10: 1.5 is cut to 1 as a fill and raised to 2 on
  // the slider, while 7 is cut to 1 but kept by the slider.
  const Case cases[] = {{-1, 0, 2}, {0, 0, 2}, {0.25f, 0.25f, 2}, {1, 1, 2}, {1.5f, 1, 2}, {7, 1, 7}, {40, 1, 10}};
  for (const Case& c : cases) {
    ImageWidget image;
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.fillAmount(), c.fill) << c.set;
    Slider slider;
    slider.SetRange(2, 10);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.value) << c.set;
  }
  Slider narrowed;
  narrowed.SetValue(0.8f);
  // Narrowing the range also pulls in a value already set: 0.8 becomes 0.5 with no further
  // SetValue.
  narrowed.SetRange(0, 0.5f);
  EXPECT_FLOAT_EQ(narrowed.value(), 0.5f);
  ImageWidget repeated;  // the loading bar adds a step each tick and stays full
  repeated.SetFillAmount(0);
  // Unclamped, thirty steps of 0.05 would reach 1.5. Each step starts from the stored amount, so
  // once full it is cut back to 1 every time.
  for (int i = 0; i < 30; ++i) repeated.SetFillAmount(repeated.fillAmount() + 0.05f);
  EXPECT_FLOAT_EQ(repeated.fillAmount(), 1);
}

// Game code reads the same axes for both devices, so the stick must match the keys exactly,
// diagonals included. Each case reads the stick first, lets go, then presses the keys and
// compares.
TEST(VirtualStick, GivesTheSameAxisValuesAsTheKeyboard) {
  struct Case {
    const char* name;
    Vector2 drag;                     // reference units from the stick's centre
    std::vector<SDL_Scancode> keys;   // the keys that mean the same
  };
  const Case cases[] = {
      {"right", {300, 0}, {SDL_SCANCODE_D}},
      {"left", {-300, 0}, {SDL_SCANCODE_A}},
      {"forward", {0, 300}, {SDL_SCANCODE_W}},
      {"back and right", {200, -200}, {SDL_SCANCODE_S, SDL_SCANCODE_D}},
      {"at rest", {0, 0}, {}},
  };
  UiWorld world;
  Input::SetPhoneMode(true);
  auto* stick = world.Add<VirtualStick>("Stick", {100, 100, 300, 300});
  // The drags are 300 or about 283 units long, well past this radius, so they stand for a stick
  // pushed all the way, as a key is.
  stick->radius = 100;
  const Vector2 centre{250, 250};
  for (const Case& c : cases) {
    // The touch begins at the centre and gets a frame of its own, so the stick has taken hold of
    // it before it moves.
    Input::Script().BeginTouch(0, centre);
    world.Frames(1);
    Input::Script().MoveTouch(0, centre + c.drag);
    world.Frames(1);
    // Kept before the touch ends, because the next frame brings the axes back to 0.
    const float h = Input::GetAxisRaw("Horizontal"), v = Input::GetAxisRaw("Vertical");
    Input::Script().EndTouch(0);
    world.Frames(1);
    // The stick must be at rest here, or its value would mix with the keys pressed next.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0) << c.name;

    for (auto k : c.keys) test::Key(k, true);
    world.Frames(1);
    EXPECT_EQ(h, Input::GetAxisRaw("Horizontal")) << c.name;
    EXPECT_EQ(v, Input::GetAxisRaw("Vertical")) << c.name;
    // The keys are let go and a frame is run so that the next case starts from rest.
    for (auto k : c.keys) test::Key(k, false);
    world.Frames(1);
  }
}

TEST(VirtualButton, HoldsItsNamedButtonWhileTheTouchLastsAndOnlyOnTouchScreens) {
  UiWorld world;
  auto* jump = world.Add<VirtualButton>("Jump", {1600, 100, 200, 200});
  Input::Script().BeginTouch(0, {1700, 200});
  world.Frames(1);
  EXPECT_FALSE(Input::GetButton("Jump"));  // hidden on the desktop: nothing to press
  // Ends the desktop touch before the mode changes, so the press below is a new one and not a
  // leftover.
  Input::Script().EndTouch(0);
  world.Frames(1);

  Input::SetPhoneMode(true);
  Input::Script().BeginTouch(0, {1700, 200});
  world.Frames(1);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));  // the same frame as the touch
  EXPECT_TRUE(jump->held());
  Input::Script().MoveTouch(0, {100, 900});  // sliding off keeps it held
  world.Frames(1);
  EXPECT_TRUE(Input::GetButton("Jump"));
  Input::Script().EndTouch(0);
  world.Frames(1);
  // The release shows for the frame that handles the end of the touch, even though the finger is
  // far from the button by then.
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST(Text, ThePlayersTextSizeScalesPanelTextsButNotTheOnesThatOptOut) {
  UiWorld world(/*withWindow=*/true);
  auto* panelText = world.Add<Text>("Body", {0, 0, 1920, 1080});
  auto* fixed = world.Add<Text>("Clock", {0, 0, 1920, 1080});
  panelText->text = fixed->text = "Clear the two gangs";
  fixed->followTextScale = false;
  ASSERT_TRUE(panelText->font) << panelText->font.error();
  // Measured at the default text size and used as the base for the comparisons below. The font is
  // asserted first because the measurements need it.
  const Vector2 before = panelText->RenderedSize(1);
  PlayerSettings::Current().textScale = PlayerSettings::kMaxTextScale;
  EXPECT_NEAR(panelText->RenderedSize(1).x, before.x * PlayerSettings::kMaxTextScale, before.x * 0.05f);
  EXPECT_NEAR(fixed->RenderedSize(1).x, before.x, 1);
  // Resets the shared settings for later tests and also checks the way back: the size must follow
  // without a frame being run.
  PlayerSettings::Current() = PlayerSettings();
  EXPECT_NEAR(panelText->RenderedSize(1).x, before.x, 1) << "a change back is drawn at once too";
}

TEST(Text, RendersSeveralLinesWithTheShippedFont) {
  UiWorld world(/*withWindow=*/true);
  auto* one = world.Add<Text>("One", {0, 0, 1920, 1080});
  one->text = "Level 1";
  auto* two = world.Add<Text>("Two", {0, 0, 1920, 1080});
  two->text = "Level 1\nFind the gang";
  ASSERT_TRUE(one->font) << one->font.error();
  const Vector2 a = one->RenderedSize(1), b = two->RenderedSize(1);
  EXPECT_GT(a.x, 0);
  // Two lines are twice as high as one, within a pixel, so the line break adds no extra gap.
  EXPECT_NEAR(b.y, 2 * a.y, 1);
  EXPECT_GT(b.x, a.x);
  two->fontSize = 64;
  EXPECT_GT(two->RenderedSize(1).y, b.y * 1.5f);

  one->color = Color(0, 1, 0, 1);
  one->fontSize = 400;
  one->text = "\xE2\x96\x88";  // a full block: solid glyph pixels to look at
  one->alignment = TextAnchor::MiddleCenter;
  // Both texts fill the same rectangle, so this one is emptied to keep its glyphs out of the
  // sampled pixel.
  two->text.clear();
  world.Frames(1);
  const Color centre = Window::Current()->ReadPixels().AtScreen(160, 90);
  EXPECT_GT(centre.g, 0.9f);
  EXPECT_LT(centre.r, 0.1f);
}

// One scene mixes good and bad entries: a known and an unknown operation, a missing font beside a
// valid alignment, a missing picture beside a fill amount of 3. The bad ones must be logged with
// enough to find them, and the good ones must still work.
TEST(InterfaceSceneFiles, BindingsAndAssetsLoadFromScenesAndBadOnesAreReportedWithoutStoppingTheLoad) {
  UiWorld world;
  // Created before the build so that messages logged while loading are caught too.
  LogCapture log;
  const Json doc = Json::parse(R"({"objects": [
    {"name": "GameController", "components": [{"type": "Receiver"}]},
    {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
      {"name": "Level3", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "sizeDelta": [200, 100]}},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"object": "GameController"}, "component": "Receiver", "operation": "Pick", "int": 3},
          {"target": {"object": "GameController"}, "component": "Receiver", "operation": "Teleport"}]}}]},
      {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Hi", "font": "fonts/Missing.ttf",
                                                                    "alignment": "MiddleCenter"}}]},
      {"name": "Bar", "components": [{"type": "Image", "fields": {"picture": "ui/missing.png", "fillAmount": 3}}]}]}]})");
  world.scene().SetFile("scenes/MenuTest.json");
  ASSERT_TRUE(SceneFile::Build(world.scene(), doc, "scenes/MenuTest.json"));
  world.Frames(1);

  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/MenuTest.json: button 'Menu/Level3'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Teleport'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "fonts/Missing.ttf"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ui/missing.png"));
  EXPECT_TRUE(log.Contains("'Menu/Title'"));
  EXPECT_EQ(world.scene().Find("Menu/Title")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
  // A value from a scene file is held to the same range as one set in code: 3 becomes 1.
  EXPECT_FLOAT_EQ(world.scene().Find("Menu/Bar")->GetComponent<ImageWidget>()->fillAmount(), 1);

  // The middle of the 200x100 button at the bottom-left corner. Only the valid binding fires, and
  // the unknown one beside it does not block it.
  world.Tap({100, 50});
  EXPECT_EQ(world.scene().Find("GameController")->GetComponent<Receiver>()->calls,
            (std::vector<std::string>{"Pick 3"}));
  // Saving must keep the binding by its operation name. The text is compact JSON, so the searched
  // string has no space after the colon.
  const std::string dump = SceneFile::DumpScene(world.scene()).dump();
  EXPECT_NE(dump.find("\"operation\":\"Pick\""), std::string::npos);
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

TEST(TouchControls, ChildrenAreActiveOnlyWhileOnScreenControlsShow) {
  UiWorld world;
  SceneObject* controls = world.Create("Controls");
  SceneObject* label = world.Create("Label", controls);
  controls->AddComponent<TouchControls>();
  // The children are switched while a frame runs, not when the mode is set, so each change of mode
  // is followed by a frame before the check.
  world.Frames(1);
  EXPECT_FALSE(label->activeInHierarchy()) << "a desktop shows no on-screen controls";
  Input::SetPhoneMode(true);
  world.Frames(1);
  EXPECT_TRUE(label->activeInHierarchy());
  Input::SetPhoneMode(false);
  world.Frames(1);
  EXPECT_FALSE(label->activeInHierarchy());
}

}  // namespace
}  // namespace sky
