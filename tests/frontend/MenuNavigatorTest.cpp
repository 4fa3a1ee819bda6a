// Menus without a mouse or a finger: the arrows move a focus across the reachable
// buttons and Enter clicks the focused one; every button clicks audibly.
#include <SDL.h>
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "frontend/ButtonSounds.h"
#include "frontend/MenuNavigator.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PlatformEvents.h"
#include "platform/ui/BackKeyPanels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"

namespace skyswing::test {
namespace {

// Buttons at fixed spots of the reference screen (centres, in reference units):
//   Top (960, 800)
//   Left (500, 400)   Middle (960, 400)   Right (1420, 400)
struct Screen : FrontendWorld {
  Screen() {
    canvas = Create("Canvas");
    canvas->AddComponent<sky::Canvas>();
    for (const auto& [name, x, y] : {std::tuple{"Top", 960.f, 800.f}, std::tuple{"Left", 500.f, 400.f},
                                     std::tuple{"Middle", 960.f, 400.f}, std::tuple{"Right", 1420.f, 400.f}}) {
      sky::Button* b = Add<sky::Button>(name, x, y);
      // The listener runs long after its loop pass, so it takes its own copy of the name. It also
      // holds this, so a Screen must stay where it was built.
      b->AddListener([this, n = std::string(name)] { clicks.push_back(n); });
      buttons[name] = b;
    }
    navigator = Create("Navigator", canvas)->AddComponent<MenuNavigator>();
    navigator->firstSelected = buttons["Middle"];
  }
  // Puts a widget of type W on a new object under the canvas. Both anchors sit at {0, 0}, which
  // makes x and y the spots listed above, and the size is in the same units.
  template <class W>
  W* Add(const std::string& name, float x, float y, sky::Vector2 size = {200, 150}) {
    sky::SceneObject* o = Create(name, canvas);
    auto* rect = o->AddComponent<sky::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = size;
    return o->AddComponent<W>();
  }
  // An empty string stands for no focus, so tests can compare names without a null check.
  std::string Focused() const { return navigator->focused() ? navigator->focused()->gameObject().name() : ""; }
  // Pushes an axis for one frame and lets it go for another. The frame at rest is what makes the
  // next call a new push, since an arrow that stays held moves the focus once.
  void Key(const char* axis, float value) {
    sky::Input::Script().SetAxis(axis, value);
    Frames(1);
    sky::Input::Script().SetAxis(axis, 0);
    Frames(1);
  }
  // Like Key, it holds the button for one frame and releases it for one, so two calls are two
  // presses.
  void Enter() {
    sky::Input::Script().SetButton("Submit", true);
    Frames(1);
    sky::Input::Script().SetButton("Submit", false);
    Frames(1);
  }
  sky::SceneObject* canvas;
  std::map<std::string, sky::Button*> buttons;
  MenuNavigator* navigator;
  std::vector<std::string> clicks;
};

TEST(MenuNavigatorTest, ArrowsMoveTheFocusToTheNearestButtonThatWay) {
  Screen screen;
  screen.Frames(1);
  screen.Key("Horizontal", 1);  // the first push only takes the focus
  EXPECT_EQ(screen.Focused(), "Middle");
  struct Step {
    const char* axis;
    float value;
    const char* focused;
  };
  // From Middle, right reaches Right and a second right finds nothing further and stays. Up goes
  // to Top although it lies 460 units to the left. Down from Top takes Middle, straight below,
  // over Left and Right, which are 460 units off to either side. Left then reaches Left and stays
  // there.
  const Step steps[] = {
      {"Horizontal", 1, "Right"}, {"Horizontal", 1, "Right"}, {"Vertical", 1, "Top"},
      {"Vertical", -1, "Middle"}, {"Horizontal", -1, "Left"}, {"Horizontal", -1, "Left"},
  };
  for (const Step& s : steps) {
    screen.Key(s.axis, s.value);
    EXPECT_EQ(screen.Focused(), s.focused) << s.axis << " " << s.value;
  }
  screen.Enter();
  // The whole list is compared, so this also shows that none of the moves clicked a button.
  EXPECT_EQ(screen.clicks, std::vector<std::string>{"Left"});
}

TEST(MenuNavigatorTest, AHeldArrowMovesOnce) {
  Screen screen;
  screen.Frames(1);
  // The first push focuses Middle and the second moves to Left, which leaves two buttons to the
  // right for the held arrow.
  screen.Key("Horizontal", -1);
  screen.Key("Horizontal", -1);
  ASSERT_EQ(screen.Focused(), "Left");
  sky::Input::Script().SetAxis("Horizontal", 1);
  // Ten frames would be enough to run on to Right if each held frame counted as a push. Ending on
  // Middle shows a single move.
  screen.Frames(10);
  sky::Input::Script().SetAxis("Horizontal", 0);
  EXPECT_EQ(screen.Focused(), "Middle");
}

// Covers two ways to be out of reach: a button switched off, and one behind a panel. The panel
// spans 760 to 1160 across and 650 to 950 up, so it hides the whole of Top, which spans 860 to
// 1060 and 725 to 875.
TEST(MenuNavigatorTest, ButtonsThatCannotBePressedNeverTakeTheFocus) {
  Screen screen;
  screen.buttons["Right"]->interactable = false;
  // A panel in front of the top button keeps presses, and the focus, from it.
  screen.Add<sky::Panel>("Dialog", 960, 800, {400, 300});
  screen.Frames(1);
  screen.Key("Horizontal", 1);
  // The first push has focused Middle. This one would go to Right if that button could be pressed.
  screen.Key("Horizontal", 1);
  EXPECT_EQ(screen.Focused(), "Middle");
  screen.Key("Vertical", 1);
  EXPECT_EQ(screen.Focused(), "Middle");
  // A focused button that becomes unreachable is not clicked.
  screen.buttons["Middle"]->interactable = false;
  // Middle still had the focus when it was switched off, so whether it can be pressed has to be
  // decided at the press and not when the focus arrives.
  screen.Enter();
  EXPECT_TRUE(screen.clicks.empty());
}

TEST(MenuNavigatorTest, AButtonLeftOutOfTheFocusIsPassedOverAndNeverPressed) {
  Screen screen;
  // Middle is also firstSelected, so the two settings conflict and the exclusion has to win.
  screen.navigator->notFocused = {screen.buttons["Middle"]};
  screen.Frames(1);
  screen.Key("Horizontal", 1);
  EXPECT_NE(screen.Focused(), "Middle") << "not even as the first focus";
  // The test leaves open which button got the first focus. Pushing left brings it to Left, so that
  // the push right has Middle in its way.
  screen.Key("Horizontal", -1);
  screen.Key("Horizontal", 1);
  EXPECT_EQ(screen.Focused(), "Right") << "from the left, past the middle";
  // With only left-out buttons on screen, Enter presses nothing.
  screen.navigator->notFocused = {screen.buttons["Top"], screen.buttons["Left"], screen.buttons["Middle"],
                                  screen.buttons["Right"]};
  // Right had the focus before it joined the list, so an earlier focus gives no right to be
  // pressed either.
  screen.Enter();
  EXPECT_TRUE(screen.clicks.empty());
}

// A pad press as SDL reports it: down in one frame, up in the next.
void Pad(sky::test::EngineFixture& world, SDL_GameControllerButton button) {
  // SDL_Event is a union whose type shares its place with the one in cbutton. Changing type alone
  // therefore turns the same event from a press into a release, with the pad and the button kept.
  SDL_Event e{};
  e.cbutton.which = 3;
  e.cbutton.button = static_cast<Uint8>(button);
  e.type = SDL_CONTROLLERBUTTONDOWN;
  sky::PlatformEvents::Dispatch(e);
  // The frame between the two events lets the game see the button held before it is released.
  world.Frames(1);
  e.type = SDL_CONTROLLERBUTTONUP;
  sky::PlatformEvents::Dispatch(e);
  world.Frames(1);
}

TEST(MenuNavigatorTest, APadsDpadMovesTheFocusAPressesAndBGoesBackWithoutPressing) {
  Screen screen;
  // A panel over the screen whose back button B reaches.
  sky::Button* close = screen.Add<sky::Button>("Close", 1700, 900, {150, 150});
  // Close is added after the constructor's loop, so it needs its own listener to appear in the
  // same list of clicks.
  close->AddListener([&screen] { screen.clicks.push_back("Close"); });
  auto* back = screen.canvas->AddComponent<sky::BackKeyPanels>();
  back->screenBackButton = close;
  screen.Frames(1);
  Pad(screen, SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // the first push takes the focus
  Pad(screen, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(screen.Focused(), "Left");
  // From Left this goes to Middle, and up from there to Top.
  Pad(screen, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  Pad(screen, SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(screen.Focused(), "Top");
  // The focus is on Top here, so a B that also pressed the focused button would add "Top" to the
  // list.
  Pad(screen, SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(screen.clicks, std::vector<std::string>{"Close"}) << "B goes back and presses nothing else";
  // Presses Top, which shows that going back has left the focus where it was.
  Pad(screen, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(screen.clicks, (std::vector<std::string>{"Close", "Top"}));
}

}  // namespace
}  // namespace skyswing::test

namespace skyswing::test {
namespace {

TEST(ButtonSoundsTest, EveryButtonClicksHiddenPanelsIncluded) {
  FrontendWorld world;
  sky::RegisterAudioComponents();
  sky::SceneObject* hidden = world.Create("Hidden Panel");
  // The parent is hidden before the button is added, so this button is never shown before
  // ButtonSounds starts.
  hidden->SetActive(false);
  auto* inPanel = world.Create("In Panel", hidden)->AddComponent<sky::Button>();
  auto* visible = world.Create("Visible")->AddComponent<sky::Button>();
  sky::SceneObject* sounds = world.Create("Sounds");
  // Kept inactive until the source has its clip and playOnAwake is off, then switched on once both
  // buttons exist, so ButtonSounds starts in a finished scene.
  sounds->SetActive(false);
  auto* source = sounds->AddComponent<sky::AudioSource>();
  source->clip = sky::AudioClip::LoadOrEmpty("sounds/button_click.wav");
  source->playOnAwake = false;
  sounds->AddComponent<ButtonSounds>();
  sounds->SetActive(true);
  world.Frames(1);
  for (sky::Button* button : {visible, inPanel}) {
    // Silences the source before each click. Otherwise the sound of the first button could still
    // be playing and pass for that of the second.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    button->Click();
    EXPECT_TRUE(source->isPlaying()) << button->gameObject().name();
  }
}

}  // namespace
}  // namespace skyswing::test
