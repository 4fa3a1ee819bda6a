/*
 * Checks how keys, mouse, fingers, controllers, on-screen controls and scripted input become the
 * named buttons, axes and touches that the game reads. A typical test queues events or script
 * calls, runs a frame so that Input takes them in, then reads the static getters. Pressed,
 * released and movement values belong to one frame, so the number of frames run between feeding
 * and reading matters. The contact limit is tested on TouchTracker directly, where Latch plays the
 * part of the frame.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "InputEvents.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/input/TouchTracker.h"
#include "platform/render/Window.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
namespace {

using test::Key;

// Phone mode is static and outlives the engine, so the destructor turns it off even when a test
// stops early at a failed assertion.
struct InputWorld : test::EngineFixture {
  InputWorld() { engine().AddModule(std::make_unique<Input>()); }
  ~InputWorld() { Input::SetPhoneMode(false); }
};

// Records what the game sees of "Fire1" in every physics step.
struct StepProbe : Component {
  // One entry per physics step, not per frame, so a frame of three steps adds three.
  std::vector<bool> upInSteps;
  std::vector<bool> heldInSteps;
  void OnStep() override {
    upInSteps.push_back(Input::GetButtonUp("Fire1"));
    heldInSteps.push_back(Input::GetButton("Fire1"));
  }
  static void Describe(ComponentType<StepProbe>&) {}
};

TEST(Input, ReleasedThisFrameHoldsForEveryStepOfThatFrameOnly) {
  InputWorld world;
  auto* probe = world.Create("probe")->AddComponent<StepProbe>();
  constexpr float kThreeSteps = 0.06f;  // seconds: three physics steps in one frame

  Key(SDL_SCANCODE_J, true);
  world.Frames(1, kThreeSteps);
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  world.Frames(1, kThreeSteps);
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));

  // Drops the entries of the two frames before, so that the next three belong to the release frame
  // alone.
  probe->upInSteps.clear();
  Key(SDL_SCANCODE_J, false);
  world.Frames(1, kThreeSteps);
  EXPECT_EQ(probe->upInSteps, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));

  world.Frames(1, kThreeSteps);
  EXPECT_FALSE(Input::GetButtonUp("Fire1"));
  // Three steps of the release frame and three of this one. The last entry is false because the
  // edge is cleared before the steps of the next frame run.
  EXPECT_EQ(probe->upInSteps.size(), 6u);
  EXPECT_FALSE(probe->upInSteps.back());
}

TEST(Input, PressAndReleaseBetweenTwoFramesStillReportBothEdges) {
  InputWorld world;
  // Both events wait for the same frame. Comparing the held state at two frame ends would miss the
  // press, so the edges have to be recorded as the events come in.
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_SPACE, false);
  world.Frames(1);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST(Input, KeysFeedTheNamedButtonsAndAxes) {
  struct Case {
    std::vector<SDL_Scancode> keys;  // held together
    float horizontal, vertical;
    const char* button;              // held, or nullptr
  };
  const Case cases[] = {
      {{SDL_SCANCODE_D}, 1, 0, nullptr},
      {{SDL_SCANCODE_LEFT}, -1, 0, nullptr},
      {{SDL_SCANCODE_W, SDL_SCANCODE_A}, -1, 1, nullptr},
      {{SDL_SCANCODE_DOWN}, 0, -1, nullptr},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0, nullptr},  // opposite keys cancel
      {{SDL_SCANCODE_SPACE}, 0, 0, "Jump"},
      {{SDL_SCANCODE_J}, 0, 0, "Fire1"},
      {{SDL_SCANCODE_LSHIFT}, 0, 0, "Fire3"},
      {{SDL_SCANCODE_K}, 0, 0, "Submit"},
      {{SDL_SCANCODE_RETURN}, 0, 0, "Submit"},
  };
  InputWorld world;
  for (const Case& c : cases) {
    for (auto k : c.keys) Key(k, true);
    world.Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.keys.front();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.keys.front();
    // Keys count as platform input, so this agrees with the plain axis; on-screen controls do not.
    EXPECT_EQ(Input::GetPlatformAxisRaw("Horizontal"), c.horizontal) << c.keys.front();
    for (const char* b : {"Jump", "Fire1", "Fire3", "Submit"})
      EXPECT_EQ(Input::GetButton(b), c.button && std::string(c.button) == b) << b << " " << c.keys.front();
    // Lets go and runs a frame, so that no key of this case is still held in the next one.
    for (auto k : c.keys) Key(k, false);
    world.Frames(1);
  }
}

TEST(Input, SmoothedAxisRisesTowardTheRawValue) {
  InputWorld world;
  Key(SDL_SCANCODE_D, true);
  world.Frames(2);
  // After two frames the value has left 0 but not reached 1, while the raw axis would already read
  // 1.
  const float early = Input::GetAxis("Horizontal");
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 1);
  world.RunFor(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  Key(SDL_SCANCODE_D, false);
  Key(SDL_SCANCODE_A, true);
  world.Frames(1);
  EXPECT_LE(Input::GetAxis("Horizontal"), 0);  // a reversal passes through zero at once
}

TEST(Input, OnScreenSourcesFeedTheLayerButNotThePlatformAxes) {
  InputWorld world;
  // The id ties together what one control has set, so that a single release call drops both its
  // axis and its button.
  const int source = Input::NewSourceId();
  Input::SetOnScreenAxis("Horizontal", source, 0.5f);
  Input::SetOnScreenButton("Jump", source, true);
  world.Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_EQ(Input::GetPlatformAxisRaw("Horizontal"), 0);

  // Releasing the source also produces the button's up edge, as letting go of a key would.
  Input::ReleaseOnScreenSource(source);
  world.Frames(1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST(Input, ScriptedInputTakesEffectAtTheNextFrame) {
  InputWorld world;
  Input::Script().SetButton("Submit", true);
  Input::Script().SetAxis("Vertical", -0.25f);
  // A script call changes nothing until a frame runs, so the state cannot change halfway through a
  // frame.
  EXPECT_FALSE(Input::GetButton("Submit"));
  world.Frames(1);
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.25f);
  // Scripted axes stand in for the device and reach the platform axis, unlike those of on-screen
  // controls.
  EXPECT_FLOAT_EQ(Input::GetPlatformAxisRaw("Vertical"), -0.25f);
  Input::Script().ReleaseAll();
  world.Frames(1);
  EXPECT_TRUE(Input::GetButtonUp("Submit"));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

TEST(Input, BackKeyFromEscapeOrTheScript) {
  InputWorld world;
  Key(SDL_SCANCODE_ESCAPE, true);
  world.Frames(1);
  EXPECT_TRUE(Input::GetBackKey());
  EXPECT_TRUE(Input::GetBackKeyDown());
  Key(SDL_SCANCODE_ESCAPE, false);
  world.Frames(1);
  EXPECT_FALSE(Input::GetBackKey());

  // Escape has been let go and read as up, so the key seen next can come from the script alone.
  Input::Script().SetBackKey(true);
  world.Frames(1);
  EXPECT_TRUE(Input::GetBackKey());
}

TEST(Input, UnknownNamesReadAsNothingAndAreLoggedOnce) {
  InputWorld world;
  LogCapture log;
  EXPECT_FALSE(Input::GetButton("Fire9"));
  EXPECT_FALSE(Input::GetButtonUp("Fire9"));
  EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
  // Two different getters asked for the same unknown name and still left one line between them.
  EXPECT_EQ(log.Count("\"Fire9\""), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Sideways\""));
}

TEST(Input, MouseMovementFeedsTheMouseAxesOnTheDesktop) {
  InputWorld world;
  test::MouseMove(100, 100, 20, -10);  // right and up
  world.Frames(1);
  // Pixels are scaled by 0.1, so 20 gives 2.0. Window y grows downwards while the axis is positive
  // upwards, so -10 gives +1.0.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 1.0f);
  // A frame without a mouse event reads 0: the movement is not carried over.
  world.Frames(1);
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0);
}

TEST(Input, LockingTheCursorIsRemembered) {
  InputWorld world;
  Input::SetCursorLocked(true);
  EXPECT_TRUE(Input::cursorLocked());
  Input::SetCursorLocked(false);
  EXPECT_FALSE(Input::cursorLocked());
}

// Touches ----------------------------------------------------------------------------------

std::vector<TouchPhase> FirstTouchPhases(InputWorld& world, const std::vector<std::function<void()>>& perFrame) {
  std::vector<TouchPhase> phases;
  for (const auto& feed : perFrame) {
    feed();
    world.Frames(1);
    // A frame without touches adds nothing, so the result can be shorter than the list of feeds.
    // That is how the tests see that a touch is gone.
    if (Input::touchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
  }
  return phases;
}

TEST(Input, FingerPhasesGoBeganMovedStationaryEnded) {
  InputWorld world;
  Input::SetScreenSize(1000, 500);
  using P = TouchPhase;
  const auto phases = FirstTouchPhases(world, {
      [] { test::Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f); },
      [] { test::Finger(SDL_FINGERMOTION, 7, 0.6f, 0.4f); },
      [] {},
      [] { test::Finger(SDL_FINGERUP, 7, 0.6f, 0.4f); },
      [] {},
  });
  // Five frames give four phases: Ended is reported for one frame, and in the last the touch no
  // longer exists.
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Stationary, P::Ended}));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, TheScreenIsTheDrawableSizeOfTheWindowEvenAHeadlessOne) {
  InputWorld world;
  auto created = Window::Create({.title = "input", .width = 1280, .height = 720});
  ASSERT_TRUE(created.ok()) << created.error();
  // Taken before ownership moves to the engine below; it stays valid while the engine keeps the
  // module.
  Window* window = created->get();
  world.engine().AddModule(std::move(*created));
  struct Case {
    int width, height;  // the window's size
  };
  for (const Case& c : {Case{1280, 720}, Case{640, 480}}) {
    window->SetSize(c.width, c.height);
    // Finger positions are fractions from the top left. A y of 0.25 lies 0.75 of the height above
    // the bottom: 540 of 720, then 360 of 480.
    test::Finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f);
    world.Frames(1);
    EXPECT_EQ(Input::screenSize().x, static_cast<float>(c.width));
    EXPECT_EQ(Input::screenSize().y, static_cast<float>(c.height));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, c.width * 0.5f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, c.height * 0.75f);
    test::Finger(SDL_FINGERUP, 4, 0.5f, 0.25f);
    // The first frame reports the touch as ended and the second removes it, so the next case again
    // counts a single touch.
    world.Frames(2);
  }
}

TEST(Input, TouchPositionsArePixelsFromTheBottomLeftWithMovementSinceLastFrame) {
  InputWorld world;
  Input::SetScreenSize(1000, 500);
  test::Finger(SDL_FINGERDOWN, 3, 0.25f, 0.8f);
  world.Frames(1);
  const Touch began = Input::GetTouch(0);
  // On a 1000 by 500 screen, 0.25 across is 250, and 0.8 down is (1 - 0.8) * 500 = 100 from the
  // bottom.
  EXPECT_FLOAT_EQ(began.position.x, 250);
  EXPECT_FLOAT_EQ(began.position.y, 100);
  // The game sees a small id counted from 0, not the device's own finger number 3.
  EXPECT_EQ(began.fingerId, 0);
  test::Finger(SDL_FINGERMOTION, 3, 0.35f, 0.6f);
  world.Frames(1);
  const Touch moved = Input::GetTouch(0);
  // The finger is now at (350, 200), so it moved by (100, 100) since the frame before; moving up
  // the screen is positive.
  EXPECT_FLOAT_EQ(moved.deltaPosition.x, 100);
  EXPECT_FLOAT_EQ(moved.deltaPosition.y, 100);
}

TEST(Input, ATapBetweenTwoFramesIsSeenBeganThenEnded) {
  InputWorld world;
  using P = TouchPhase;
  // Both events arrive before the first frame. The end is held back by one frame, or the game
  // would never see the tap begin.
  const auto phases = FirstTouchPhases(world, {
      [] {
        test::Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
        test::Finger(SDL_FINGERUP, 1, 0.1f, 0.1f);
      },
      [] {},
      [] {},
  });
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Ended}));
}

TEST(Input, ScriptedTouchesAndCancelledTouches) {
  InputWorld world;
  using P = TouchPhase;
  auto& script = Input::Script();
  // Script positions are already pixels. A cancelled touch reports Canceled in place of Ended,
  // then disappears in the same way.
  const auto phases = FirstTouchPhases(world, {
      [&] { script.BeginTouch(0, {10, 10}); },
      [&] { script.MoveTouch(0, {30, 10}); },
      [&] { script.CancelTouch(0); },
      [] {},
  });
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Canceled}));
}

TEST(Input, TwoFingersGetTheLowestFreeIds) {
  InputWorld world;
  test::Finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f);
  test::Finger(SDL_FINGERDOWN, 200, 0.2f, 0.2f);
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  test::Finger(SDL_FINGERUP, 100, 0.1f, 0.1f);
  // One frame reports the end and the next removes the touch; until then its id 0 is still taken.
  world.Frames(2);
  test::Finger(SDL_FINGERDOWN, 300, 0.3f, 0.3f);
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  // The new finger takes the freed id 0 but is listed after the older finger with id 1, so a
  // touch's index is not its id.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST(Input, AFloodOfTouchesIsHeldToTheContactBoundWithSmallReusedIds) {
  TouchTracker tracker;
  // All of them begin before a single Latch. The first kMaxContacts are kept and the rest are
  // dropped, not queued.
  for (int64_t key = 0; key < 10000; ++key) tracker.Begin(key, {1, 1});
  tracker.Latch();
  const auto& touches = tracker.touches();
  ASSERT_EQ(touches.size(), static_cast<size_t>(TouchTracker::kMaxContacts));
  for (int i = 0; i < TouchTracker::kMaxContacts; ++i) EXPECT_EQ(touches[i].fingerId, i);
  tracker.End(9999, {1, 1});  // a contact past the bound was never held
  // The contact keeps its place until its end has been reported, which is why the Begin that
  // follows finds the tracker full and is ignored.
  tracker.End(5, {1, 1});
  tracker.Begin(20000, {2, 2});  // still full: the ended contact is reported first
  tracker.Latch();
  EXPECT_EQ(tracker.touches()[5].phase, TouchPhase::Ended);
  EXPECT_EQ(tracker.touches().size(), static_cast<size_t>(TouchTracker::kMaxContacts));
  // Drops the ended contact and frees its id. Without this Latch the next Begin would be ignored
  // like the one before.
  tracker.Latch();
  tracker.Begin(30000, {3, 3});
  tracker.Latch();
  ASSERT_EQ(tracker.touches().size(), static_cast<size_t>(TouchTracker::kMaxContacts));
  EXPECT_EQ(tracker.touches().back().fingerId, 5);  // the lowest free id again
  EXPECT_EQ(tracker.touches().back().phase, TouchPhase::Began);
}

TEST(Input, PhoneModeReportsAndroidAndTheMouseIsTheFirstTouch) {
  InputWorld world;
  Input::SetScreenSize(800, 600);
  Input::SetPhoneMode(true);
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
  EXPECT_TRUE(Input::onScreenControlsShown());

  test::MouseButton(true, 100, 500);
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The mouse is 500 down a screen 600 high, so the touch lies 100 above the bottom.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 100);
  EXPECT_FALSE(Input::GetButton("Fire1"));  // in phone mode the mouse is a finger only
  test::MouseMove(120, 500, 20, 0);
  world.Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The movement went to the finger and must not turn up a second time as a mouse axis.
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0);
  test::MouseButton(false, 120, 500);
  world.Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  Input::SetPhoneMode(false);
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Editor);
  // The same press as before, but outside phone mode it is a button and no touch.
  test::MouseButton(true, 100, 500);
  world.Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetButton("Fire1"));
  // The mouse is still listed among the pointers, under an id of its own, though touchCount() is
  // 0.
  ASSERT_EQ(Input::pointers().size(), 1u);
  EXPECT_EQ(Input::pointers()[0].fingerId, Input::kMouseFingerId);
}

// Game controllers -------------------------------------------------------------------------

TEST(Input, AControllerPluggedInFeedsButtonsAndStickAndReleasesThemWhenUnplugged) {
  InputWorld world;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  test::PumpSdl();
  // SDL finds a joystick by instance id only once it has been opened. The test never opens it, so
  // a result here means Input did so when the device was added.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr) << "the controller was not opened on hot-plug";

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  // 32767 is the end of SDL's axis range and has to read as exactly 1.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 1000);  // inside the dead zone
  // The virtual device just stores the values set above; the update turns them into events, which
  // the pump then delivers.
  SDL_JoystickUpdate();
  test::PumpSdl();
  world.Frames(1);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
  EXPECT_FLOAT_EQ(Input::GetPlatformAxisRaw("Horizontal"), 1);

  // Unplugged with the button down and the stick pushed over: no release event was set by the
  // test, yet the button must come up and the axis return to 0, or the character would keep
  // running.
  SDL_JoystickDetachVirtual(device);
  test::PumpSdl();
  world.Frames(1);
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

}  // namespace
}  // namespace sky
