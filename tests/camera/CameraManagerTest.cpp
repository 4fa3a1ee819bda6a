/*
 * Checks CameraManager on a small rig built in code, from its start-up state through following,
 * turning, tilting, state changes and wall avoidance. A typical test sets the fields that start-up
 * reads, calls Start, which also runs the first physics step, then feeds input and advances with
 * Step. Look input is either written straight into the manager's x and y or sent through scripted
 * axes, touches and SDL mouse events. The input script and the player settings are shared by the
 * whole process, so tests that change them put them back before the next rig is built. Expected
 * values follow from a fixed step of 0.02 s.
 */
#include "InputEvents.h"
#include "camera/CameraManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraRig.h"
#include "combat/Health.h"
#include "platform/app/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformEvents.h"
#include "platform/input/DesktopCursor.h"

namespace skyswing {
namespace {

using sky::Quaternion;
using sky::Vector3;
using test::CameraRig;

constexpr float kSettle = 4;  // seconds: every dt x 5 blend is done to well below 1e-6

// Rounds instead of truncating: the step is a float, so a quotient such as 4 / 0.02 can land just
// under 200, and a cast alone would lose a step.
int StepsFor(float seconds) { return static_cast<int>(std::lround(seconds / sky::Time::kFixedStep)); }

// Fixed look input, straight through: no smoothing, one degree per unit of input.
void RawLook(CameraManager& cam, float lookX, float lookY) {
  cam.turnSmooth = 0;
  cam.turnSpeed = 1;
  // The values stay in place from step to step while no touch changes them, so they act as a held
  // input: 0.5 over 100 steps adds 50 degrees of heading. Call this after Start, whose own step
  // would otherwise already turn the camera.
  cam.x = lookX;
  cam.y = lookY;
}

// Both angles are given as positive sizes, but minAngle limits the upward tilt, which is negative:
// 5 and 10 allow tilts from -5 to 10 degrees. The pivot position and the use-default flags keep
// their initial values, and tests that need others set them afterwards.
CameraState State(const char* id, float minAngle, float maxAngle, float cameraZ, float fov) {
  CameraState s;
  s.id = id;
  s.minAngle = minAngle;
  s.maxAngle = maxAngle;
  s.cameraZ = cameraZ;
  s.cameraFov = fov;
  return s;
}

TEST(CameraManager, RegistersAsTheLevelsCameraWhenCreated) {
  CameraRig rig;
  // Start has not been called, so registration has to happen on creation; other code can find the
  // camera before its first step.
  EXPECT_EQ(CameraManager::singelton.get(), rig.cam);
}

TEST(CameraManager, StartBuildsTheDefaultStateFromTheRig) {
  CameraRig rig;
  rig.Start();
  const CameraState& d = rig.cam->defualtState;
  EXPECT_EQ(d.id, "defualt");
  EXPECT_EQ(d.minAngle, 15);
  EXPECT_EQ(d.maxAngle, 60);
  EXPECT_EQ(d.cameraZ, CameraRig::kHolderZ);
  EXPECT_EQ(d.cameraFov, CameraRig::kFov);
  EXPECT_EQ(d.pivotPosition, Vector3::Zero());
  // The default state is where the flags of other states send a lookup, so it must carry its own
  // values.
  EXPECT_FALSE(d.useDefualtPosition || d.useDefualtCameraZ || d.useDefualtFov);
  EXPECT_EQ(rig.cam->activeStateID, "defualt");
  EXPECT_EQ(rig.cam->pivot.get(), rig.pivot);
  EXPECT_EQ(rig.cam->cameraTrans.get(), rig.holder);
  EXPECT_EQ(rig.cam->playerRigidbody.get(), rig.body);
  // The default state is active without being in the list. That is why ChangeState cannot return
  // to it by id unless it was also added as "Normal".
  EXPECT_TRUE(rig.cam->cameraStates.empty());
}

TEST(CameraManager, ASceneWithoutAMainCameraIsReportedAndTheRigStillFollows) {
  CameraRig rig;
  // The tag is removed before Start because the main camera is looked up there, and the log
  // capture is opened early enough to hear the complaint.
  rig.camera->gameObject().SetTag("Untagged");
  sky::LogCapture log;
  rig.hero->transform().SetPosition({0, 0, 10});
  rig.Start();
  rig.Step(StepsFor(kSettle));
  EXPECT_TRUE(log.Contains(sky::LogLevel::Error, "There is No Camera Taged as Main Camera"));
  EXPECT_NEAR(rig.root->transform().position().z, 10, 1e-3f);
  // With no camera found there is nothing to blend, so the field of view keeps its first value
  // while the following goes on.
  EXPECT_EQ(rig.camera->fieldOfView, CameraRig::kFov);
}

// No call to Step is needed here: Start has already run the one step whose result is measured.
TEST(CameraManager, FollowsTheTargetAndItsOffsetAtTheMoveRate) {
  CameraRig rig;
  rig.cam->targetPosOffset = {0, 1.5f, 0};
  rig.hero->transform().SetPosition({10, 0, 0});
  rig.Start();
  EXPECT_EQ(rig.cam->targetPosition, Vector3(10, 1.5f, 0));
  // One step closes dt x moveSpeed = 0.1 of the gap.
  const Vector3 p = rig.root->transform().position();
  EXPECT_NEAR(p.x, 1.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.15f, 1e-4f);
}

TEST(CameraManager, WithoutATargetTheFollowPointStaysAtTheOrigin) {
  CameraRig rig;
  // Cleared before Start, so the manager never takes up the hero. The rig then glides from x = 3
  // to the origin and does not stay where it was placed.
  rig.cam->target = nullptr;
  rig.root->transform().SetPosition({3, 0, 0});
  rig.Start();
  rig.Step(StepsFor(kSettle));
  EXPECT_EQ(rig.cam->targetPosition, Vector3::Zero());
  EXPECT_NEAR(rig.root->transform().position().x, 0, 1e-4f);
}

TEST(CameraManager, TheHeadingStartsAgainAtZeroPastPlusOrMinus360) {
  struct Case {
    float lookAngle;  // degrees before the step
    float input;      // degrees added by the step
    float expected;
  };
  const Case cases[] = {
      {359, 2, 0},        // reset, not wrapped to 1
      {-359, -2, 0},
      {358, 2, 360},      // exactly 360 is kept
      {-358, -2, -360},
      {90, 2, 92},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.Start();
    RawLook(*rig.cam, c.input, 0);
    // Written after Start, so that only the one step below adds to it. The limit is strict: 359 +
    // 2 = 361 goes back to 0, while 358 + 2 = 360 stays.
    rig.cam->lookAngle = c.lookAngle;
    rig.Step();
    EXPECT_FLOAT_EQ(rig.cam->lookAngle, c.expected) << c.lookAngle << " + " << c.input;
  }
}

TEST(CameraManager, TheRigTurnsTowardTheHeadingByAFifthOfASecondsShareEachStep) {
  CameraRig rig;
  rig.Start();
  RawLook(*rig.cam, 0, 0);
  // The heading value jumps at once; the rig's rotation is what blends toward it.
  rig.cam->lookAngle = 90;
  rig.Step();
  EXPECT_NEAR(rig.heading(), 9, 0.01f);  // dt x 5 = 0.1 of 90 degrees
  rig.Step(StepsFor(kSettle));
  EXPECT_NEAR(rig.heading(), 90, 0.01f);
}

TEST(CameraManager, TheTiltStaysWithinTheActiveStatesLimits) {
  struct Case {
    const char* state;  // "" for the default state
    float lookY;        // positive input tilts up
    float expected;     // degrees
  };
  // One second is 50 steps, enough for small input to reach a limit as well: 3 degrees a step
  // passes -15 after five steps and is held there.
  const Case cases[] = {
      {"", 50, -15}, {"", -50, 60}, {"", 3, -15}, {"Tight", 50, -5}, {"Tight", -50, 10},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.cam->cameraStates.push_back(State("Tight", 5, 10, -4, 50));
    rig.Start();
    if (*c.state) rig.cam->ChangeState(c.state);
    RawLook(*rig.cam, 0, c.lookY);
    rig.Step(StepsFor(1));
    EXPECT_FLOAT_EQ(rig.cam->tiltAngle, c.expected) << c.state << " " << c.lookY;
    // A positive tilt pitches the pivot's forward down.
    const Vector3 forward = rig.pivot->transform().forward();
    // The sign is turned round because a positive tilt looks down: 60 degrees gives a forward y of
    // -0.866, and -15 degrees gives about +0.259.
    EXPECT_NEAR(forward.y, -std::sin(c.expected * sky::Mathf::Deg2Rad), 1e-4f);
  }
}

TEST(CameraManager, TheLimitsOfANewStateApplyAtTheNextStep) {
  CameraRig rig;
  rig.cam->cameraStates.push_back(State("Tight", 5, 10, -4, 50));
  rig.Start();
  RawLook(*rig.cam, 0, -50);
  rig.Step(StepsFor(1));
  ASSERT_FLOAT_EQ(rig.cam->tiltAngle, 60);
  rig.cam->ChangeState("Tight");
  // The limit cuts the tilt from 60 to 10 in a single step, unlike distance and field of view,
  // which blend. The input still pushes down, so the new maximum is what holds it.
  rig.Step();
  EXPECT_FLOAT_EQ(rig.cam->tiltAngle, 10);
}

TEST(CameraManager, MouseAxesTurnTheCameraOnTheDesktopOnly) {
  struct Case {
    sky::RuntimePlatform platform;
    float expectedX;
  };
  const Case cases[] = {{sky::RuntimePlatform::Editor, 0.5f}, {sky::RuntimePlatform::Android, 0}};
  for (const Case& c : cases) {
    CameraRig rig(c.platform);
    rig.Start();
    sky::Input::Script().SetAxis("Mouse X", 0.5f);
    rig.Step();
    EXPECT_FLOAT_EQ(rig.cam->x, c.expectedX) << static_cast<int>(c.platform);
    // The script outlives the rig, so a value left here would be read by the next case's first
    // step.
    sky::Input::Script().SetAxis("Mouse X", 0);
  }
}

TEST(CameraManager, AHitKicksTheViewUpWhileTheKickDecays) {
  CameraRig rig(sky::RuntimePlatform::Editor);
  rig.Start();
  Health::OnHit.Raise(0.2f);
  // The kick is stored as soon as the event is raised; the steps only use it up.
  ASSERT_FLOAT_EQ(rig.cam->offsetY, 0.2f);
  std::vector<float> tilts;
  float previousOffset = rig.cam->offsetY;
  for (int i = 0; i < 4; ++i) {
    rig.Step();
    // A step reads the offset into y first and shrinks it afterwards, so y shows the value from
    // before the step: 0.2, then 0.152, then about 0.116.
    EXPECT_FLOAT_EQ(rig.cam->y, previousOffset) << "step " << i;  // the mouse is still
    EXPECT_LT(rig.cam->offsetY, previousOffset);
    previousOffset = rig.cam->offsetY;
    tilts.push_back(rig.cam->tiltAngle);
  }
  EXPECT_LT(tilts[0], 0);
  // The offset acts as a rate, not a position, so the view goes on rising while the kick fades, by
  // less each time.
  for (size_t i = 1; i < tilts.size(); ++i) EXPECT_LT(tilts[i], tilts[i - 1]);
  // dt x 12 per step: 0.2 x 0.76^4, less the drift toward twice the (zero) fall speed.
  EXPECT_NEAR(rig.cam->offsetY, 0.2f * std::pow(0.76f, 4.0f), 1e-3f);
}

TEST(CameraManager, AnInactiveCameraIgnoresHits) {
  CameraRig rig;
  rig.Start();
  rig.root->SetActive(false);
  Health::OnHit.Raise(0.2f);
  EXPECT_EQ(rig.cam->offsetY, 0);
  rig.root->SetActive(true);
  // A hit raised while inactive is dropped, not saved up: the 0.2 below belongs to this second hit
  // alone.
  Health::OnHit.Raise(0.2f);
  EXPECT_FLOAT_EQ(rig.cam->offsetY, 0.2f);
}

TEST(CameraManager, TheFallSpeedSlowlyFeedsTheVerticalLookOffset) {
  CameraRig rig;
  rig.Start();
  // The body has to be a moving one for its fall speed to count. The offset is then zeroed so that
  // only the coming step's drift is measured.
  rig.body->isKinematic = false;
  rig.body->velocity = {0, -10, 0};
  rig.cam->offsetY = 0;
  rig.Step();
  // Toward 2 x -10 by dt x 0.02 = 0.0004 of the way.
  EXPECT_NEAR(rig.cam->offsetY, -20 * 0.0004f, 2e-4f);
}

// A finger drag on the phone: touch down at (500, height), then move by (dx, dy).
void Drag(CameraRig& rig, float height, float dx, float dy, int finger = 1) {
  sky::Input::Script().BeginTouch(finger, {500, height});
  // The step between touch down and move keeps the two in separate frames, so the second one sees
  // a movement from a known start. The finger is still down when this returns.
  rig.Step();
  sky::Input::Script().MoveTouch(finger, {500 + dx, height + dy});
  rig.Step();
}

TEST(CameraManager, FingerDragsCountAboveAThirdOfTheScreenWidth) {
  struct Case {
    float height;  // pixels above the bottom edge of a 1920 x 1080 screen
    bool counts;
  };
  // A third of 1920 is 640, and the height must be above it, so 640 itself fails. The row at 360,
  // a third of the screen's height, shows that the width is the measure.
  const Case cases[] = {{641, true}, {640, false}, {1000, true}, {360, false}, {100, false}};
  for (const Case& c : cases) {
    CameraRig rig;
    rig.Start();
    Drag(rig, c.height, 30, 0);
    EXPECT_FLOAT_EQ(rig.cam->x, c.counts ? 3.0f : 0.0f) << c.height;  // 0.1 per pixel
  }
}

TEST(CameraManager, AFingerHeldStillKeepsTheRateUntilItIsLiftedOrCancelled) {
  struct Case {
    const char* name;
    void (*release)();
  };
  // The two ways a touch can end must both clear the input; otherwise the camera would go on
  // turning with no finger on the screen.
  const Case cases[] = {
      {"lifted", [] { sky::Input::Script().EndTouch(1); }},
      {"cancelled", [] { sky::Input::Script().CancelTouch(1); }},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.Start();
    Drag(rig, 800, 20, -10);
    // A still finger sends no movement, yet the last rate holds: 20 and -10 pixels at 0.1 each
    // stay 2 and -1 through these steps.
    rig.Step(3);  // stationary
    EXPECT_FLOAT_EQ(rig.cam->x, 2) << c.name;
    EXPECT_FLOAT_EQ(rig.cam->y, -1) << c.name;
    c.release();
    rig.Step();
    EXPECT_EQ(rig.cam->x, 0) << c.name;
    EXPECT_EQ(rig.cam->y, 0) << c.name;
  }
}

// Counts the physics steps that run.
struct StepCounter : sky::Component {
  int steps = 0;
  void OnStep() override { ++steps; }
  static void Describe(sky::ComponentType<StepCounter>&) {}
};

// At 60 frames a second one frame in six runs no physics step; a touch phase lasts a frame.
TEST(CameraManager, TouchesOfAFrameWithoutAStepReachTheNextStep) {
  constexpr float kFrame = 1.0f / 60;
  // Ten frames of each 60 have no step, hence one in six. Five steps of 0.02 s fill the same 0.1 s
  // as six frames.
  constexpr int kFramesPerStepless = 6;  // 60 frames and 50 steps a second
  struct Case {
    const char* name;
    void (*inSteplessFrame)();
    void (*inNextFrame)();
    float expectedX;  // the look input once a step has run
  };
  const Case cases[] = {
      {"lifted", [] { sky::Input::Script().EndTouch(1); }, [] {}, 0},
      {"moved, then still", [] { sky::Input::Script().MoveTouch(1, {630, 800}); }, [] {}, 0.1f * 30},
      {"moved, then moved on", [] { sky::Input::Script().MoveTouch(1, {630, 800}); },
       [] { sky::Input::Script().MoveTouch(1, {640, 800}); }, 0.1f * 40},  // both frames' movement
  };
  for (const Case& c : cases) {
    CameraRig rig;
    auto* counter = rig.world.Create("Counter")->AddComponent<StepCounter>();
    rig.Start();
    // Runs one frame and returns how many physics steps it held, taken as the difference in the
    // counter; 0 marks a stepless frame.
    auto frame = [&] {
      const int before = counter->steps;
      rig.world.Frames(1, kFrame);
      return counter->steps - before;
    };
    sky::Input::Script().BeginTouch(1, {500, 800});
    int sinceStepless = 0;
    // Runs frames until one has no step, which fixes the place in the six-frame pattern. The bound
    // of twelve stops the loop if that never happens.
    for (int i = 0; i < 2 * kFramesPerStepless && frame() != 0; ++i) {
    }
    // Five frames with a step follow, moving the finger 20 pixels in each. The frame after them is
    // the next stepless one, and the assertions confirm this pattern.
    for (float px = 520; ++sinceStepless < kFramesPerStepless; px += 20) {
      sky::Input::Script().MoveTouch(1, {px, 800});  // 520 .. 600
      ASSERT_GT(frame(), 0) << c.name;
    }
    ASSERT_FLOAT_EQ(rig.cam->x, 2) << c.name;  // 20 px in the last frame
    // From 600 the finger goes to 630 with no step to read it. Those 30 pixels must wait for the
    // next step, where a further 10 are added to make 40, or x = 4. A lift in this frame must
    // likewise still stop the turn.
    c.inSteplessFrame();
    ASSERT_EQ(frame(), 0) << c.name << ": this frame was to run no step";
    c.inNextFrame();
    // More than one frame, so that the rate is also seen to hold once the finger is still.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FLOAT_EQ(rig.cam->x, c.expectedX) << c.name;
    EXPECT_EQ(rig.cam->y, 0) << c.name;
  }
}

TEST(CameraManager, TheDesktopMouseIsWantedForLookingWhileTheCameraIsActive) {
  CameraRig rig(sky::RuntimePlatform::Editor);
  rig.Start();
  EXPECT_TRUE(sky::DesktopCursor::wanted());
  rig.root->SetActive(false);
  // Switching the camera off has to give the mouse back, or it would stay captured with nothing to
  // look with.
  EXPECT_FALSE(sky::DesktopCursor::wanted());
}

TEST(CameraManager, OnlyTheFirstFingerTurnsTheCamera) {
  CameraRig rig;
  rig.Start();
  // This finger stays down at height 100, under the 640 limit, so it turns nothing itself but
  // still counts as the first.
  sky::Input::Script().BeginTouch(1, {300, 100});  // resting on a control below the region
  rig.Step();
  // Alone, this drag would give x = 4, as it is high enough; the zero below shows that it was
  // passed over.
  Drag(rig, 800, 40, 0, /*finger=*/2);  // a second finger, high on the screen
  rig.Step();
  EXPECT_EQ(rig.cam->x, 0);
}

TEST(CameraManager, TheSmoothedInputFadesOverAboutTheSmoothingTime) {
  CameraRig rig;
  rig.Start();
  rig.cam->x = 1;
  rig.Step(StepsFor(1));
  ASSERT_NEAR(rig.cam->smoothX, 1, 1e-3f);
  rig.cam->x = 0;
  rig.Step();
  EXPECT_GT(rig.cam->smoothX, 0.5f);  // not at once
  // The wait is taken from the rig's own smoothing time, so the check still fits if that setting
  // changes.
  rig.Step(StepsFor(5 * rig.cam->turnSmooth));
  EXPECT_LT(rig.cam->smoothX, 0.1f);
}

using sky::test::MouseButton;  // window pixels from the top-left of a 1920 x 1080 window
using sky::test::MouseMove;

TEST(CameraManager, TheMouseLooksOnTheDesktopAndDragsAsAFingerInPhoneMode) {
  struct Case {
    sky::RuntimePlatform platform;
    bool buttonHeld;
    float expectedX;
  };
  const Case cases[] = {
      {sky::RuntimePlatform::Editor, false, 3},     // 30 pixels of movement, 0.1 axis units each
      {sky::RuntimePlatform::Android, false, 0},    // phone mode: a hovering mouse is no finger
      {sky::RuntimePlatform::Android, true, 3},     // phone mode: a drag is, 0.1 per pixel
  };
  for (const Case& c : cases) {
    CameraRig rig(c.platform);
    rig.Start();
    constexpr int kHigh = 200;  // pixels from the top: 880 above the bottom edge
    // Pressed before the first step, so that the drag starts from x = 500. Height 880 lies above
    // the 640 limit for fingers.
    if (c.buttonHeld) MouseButton(true, 500, kHigh);
    rig.Step();
    MouseMove(530, kHigh, 30, 0);
    rig.Step();
    EXPECT_FLOAT_EQ(rig.cam->x, c.expectedX) << static_cast<int>(c.platform) << c.buttonHeld;
    // The release and the step after it end the drag before the next case builds a new rig on the
    // same input.
    if (c.buttonHeld) MouseButton(false, 530, kHigh);
    rig.Step();
  }
}

// The player's look settings: a factor on the look input of each device, and inverted
// vertical look, which flips the tilt. The hit kick is the game's, so it is never scaled.
TEST(CameraManager, ThePlayersSensitivityScalesTheTurnAndInversionFlipsTheTilt) {
  struct Case {
    sky::RuntimePlatform platform;
    float touchSensitivity, mouseSensitivity;
    bool invert;
    float expectedX, expectedY;  // look input after a (30, 20) pixel move
  };
  // The two factors differ in most rows, so using the wrong device's factor would show. For the
  // third row, 30 x 0.1 x 0.5 gives x = 1.5, and the downward 20 pixels give -1, which inversion
  // turns into 1.
  const Case cases[] = {
      {sky::RuntimePlatform::Editor, 1, 1, false, 3, -2},   // the mouse: 0.1 axis units per pixel
      {sky::RuntimePlatform::Editor, 3, 2, false, 6, -4},   // only the mouse factor counts
      {sky::RuntimePlatform::Editor, 1, 0.5f, true, 1.5f, 1},
      {sky::RuntimePlatform::Android, 2, 3, false, 6, -4},  // a finger drag: only the touch factor
      {sky::RuntimePlatform::Android, 0.5f, 1, true, 1.5f, 1},
  };
  for (const Case& c : cases) {
    // A reference to the shared settings, filled in before the rig starts so that its first step
    // already uses them.
    sky::PlayerSettings& settings = sky::PlayerSettings::Current();
    settings.touchLookSensitivity = c.touchSensitivity;
    settings.mouseLookSensitivity = c.mouseSensitivity;
    settings.invertLook = c.invert;
    CameraRig rig(c.platform);
    rig.Start();
    constexpr int kHigh = 200;  // pixels from the top: 880 above the bottom edge
    const bool phone = c.platform == sky::RuntimePlatform::Android;
    if (phone) MouseButton(true, 500, kHigh);
    rig.Step();
    MouseMove(530, kHigh + 20, 30, 20);  // SDL's y grows downwards: this is a drag down
    rig.Step();
    EXPECT_FLOAT_EQ(rig.cam->x, c.expectedX) << c.touchSensitivity << " " << c.mouseSensitivity;
    EXPECT_FLOAT_EQ(rig.cam->y, c.expectedY) << c.touchSensitivity << " " << c.mouseSensitivity;
    if (phone) MouseButton(false, 530, kHigh + 20);
    rig.Step();
    // Back to the defaults, since later tests read the same object.
    settings = sky::PlayerSettings();
  }
}

TEST(CameraManager, TheHitKickIsNeitherScaledNorInverted) {
  sky::PlayerSettings::Current().mouseLookSensitivity = 3;
  sky::PlayerSettings::Current().invertLook = true;
  CameraRig rig(sky::RuntimePlatform::Editor);
  rig.Start();
  Health::OnHit.Raise(0.2f);
  rig.Step();
  // Scaled by 3 and inverted, the kick would arrive as -0.6; it has to come through as 0.2.
  EXPECT_FLOAT_EQ(rig.cam->y, 0.2f);
  sky::PlayerSettings::Current() = sky::PlayerSettings();
}

TEST(CameraManager, HoldCameraFreezesHeadingAndTiltButNotThePlacement) {
  CameraRig rig;
  rig.cam->cameraStates.push_back(State("Close", 15, 60, -2, 40));
  // Set before Start so that the step run there is held as well.
  rig.cam->holdCamera = true;
  rig.Start();
  RawLook(*rig.cam, 5, 5);
  rig.cam->ChangeState("Close");
  // The hero moves and the state changes while look input is present: the angles must stay at 0,
  // but following, distance and field of view must still reach their new values.
  rig.hero->transform().SetPosition({0, 0, 5});
  rig.Step(StepsFor(kSettle));
  EXPECT_EQ(rig.cam->lookAngle, 0);
  EXPECT_EQ(rig.cam->tiltAngle, 0);
  EXPECT_NEAR(rig.heading(), 0, 1e-3f);
  EXPECT_NEAR(rig.root->transform().position().z, 5, 1e-3f);
  EXPECT_NEAR(rig.holderZ(), -2, 1e-3f);
  EXPECT_NEAR(rig.camera->fieldOfView, 40, 1e-3f);
}

TEST(CameraManager, WhileSwingingTheRigTakesTheHerosHeadingAndTurnsBackAfter) {
  CameraRig rig;
  // Added before Start, which picks up the state manager from the target.
  StateManager* states = rig.GiveHeroAStateManager();
  rig.Start();
  ASSERT_EQ(rig.cam->states.get(), states);
  RawLook(*rig.cam, 0.5f, 0);
  states->swinging = true;
  // Pitched forward by 30 degrees while facing right: only the facing is taken.
  rig.hero->transform().SetRotation(Quaternion::Euler(30, 90, 0));
  rig.Step(StepsFor(2));
  EXPECT_NEAR(rig.heading(), 90, 0.05f);
  EXPECT_NEAR(rig.root->transform().up().y, 1, 1e-4f);
  // The heading on view is the hero's, but the look input is still collected: 0.5 x 100 steps = 50
  // degrees. That is where the rig turns once the swing ends.
  EXPECT_NEAR(rig.cam->lookAngle, 0.5f * StepsFor(2), 1e-3f);  // the look input still adds up
  states->swinging = false;
  RawLook(*rig.cam, 0, 0);
  rig.Step(StepsFor(kSettle));
  EXPECT_NEAR(rig.heading(), 0.5f * StepsFor(2), 0.05f);
}

TEST(CameraManager, ChangeStateSelectsListedStatesByExactId) {
  struct Case {
    const char* name;
    bool addDefualtAsNormal;
    std::vector<const char*> calls;
    const char* expected;
  };
  // A call with an id that is not listed leaves the active state as it was, so in the fourth row
  // "Normal" keeps "Close" active. Only the flag puts the default state in the list, under the id
  // "Normal".
  const Case cases[] = {
      {"a listed state", false, {"Close"}, "Close"},
      {"an unknown id", false, {"Missing"}, "defualt"},
      {"ids are case-sensitive", false, {"close"}, "defualt"},
      {"no way back without Normal", false, {"Close", "Normal"}, "Close"},
      {"the default is not listed under its own id", false, {"Close", "defualt"}, "Close"},
      {"the default listed as Normal", true, {}, "Normal"},
      {"back to Normal", true, {"Close", "Normal"}, "Normal"},
      {"from state to state", false, {"Close", "Wide"}, "Wide"},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.cam->cameraStates = {State("Close", 10, 30, -2, 40), State("Wide", 20, 70, -6, 70)};
    rig.cam->addDefualtAsNormal = c.addDefualtAsNormal;
    rig.Start();
    for (const char* id : c.calls) rig.cam->ChangeState(id);
    EXPECT_EQ(rig.cam->activeStateID, c.expected) << c.name;
    // The id and the state are held separately and must change together.
    EXPECT_EQ(rig.cam->activeState.id, c.expected) << c.name;
  }
}

TEST(CameraManager, ChangeStateToTheActiveIdChangesNothing) {
  CameraRig rig;
  rig.cam->cameraStates = {State("Close", 10, 30, -2, 40)};
  rig.Start();
  rig.cam->ChangeState("Close");
  // The active state is a copy made at the change. Editing the list does not reach it, and asking
  // for the same id again does not copy it anew, so the distance stays -2.
  rig.cam->cameraStates[0].cameraZ = -9;
  rig.cam->ChangeState("Close");
  EXPECT_EQ(rig.cam->activeState.cameraZ, -2);
}

TEST(CameraManager, TheRigBlendsTowardTheStatesPivotDistanceAndFieldOfView) {
  CameraRig rig;
  CameraState close = State("Close", 10, 30, -2, 40);
  close.pivotPosition = {0.5f, 1, 0};
  rig.cam->cameraStates = {close};
  rig.Start();
  rig.cam->ChangeState("Close");
  rig.Step();
  // Both values close a tenth of their gap in the step: -4 moves 0.2 toward -2, and a field of
  // view of 50 moves 1 toward 40.
  EXPECT_NEAR(rig.holderZ(), -3.8f, 1e-4f);  // 0.1 of the way from -4 to -2
  EXPECT_NEAR(rig.camera->fieldOfView, 49, 1e-4f);
  rig.Step(StepsFor(kSettle));
  EXPECT_NEAR(rig.holderZ(), -2, 1e-4f);
  EXPECT_NEAR(rig.camera->fieldOfView, 40, 1e-3f);
  const Vector3 p = rig.pivot->transform().localPosition();
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.y, 1, 1e-4f);
}

TEST(CameraManager, UseDefaultFlagsTakeEachValueFromTheDefaultState) {
  CameraRig rig;
  CameraState close = State("Close", 10, 30, -2, 40);
  close.pivotPosition = {0, 2, 0};
  // The state's own distance, pivot and field of view all differ from the defaults, so a flag that
  // was ignored would show in one of the checks.
  close.useDefualtPosition = close.useDefualtCameraZ = close.useDefualtFov = true;
  rig.cam->cameraStates = {close};
  rig.Start();
  rig.cam->ChangeState("Close");
  rig.Step(StepsFor(kSettle));
  EXPECT_NEAR(rig.holderZ(), CameraRig::kHolderZ, 1e-4f);
  EXPECT_NEAR(rig.camera->fieldOfView, CameraRig::kFov, 1e-3f);
  EXPECT_NEAR(rig.pivot->transform().localPosition().y, 0, 1e-4f);
}

TEST(CameraManager, AFieldOfViewBelowOneIsTakenAsTwo) {
  struct Case {
    float stateFov;
    float expected;
  };
  // The limit is strict and the replacement lies above it: 0.5 becomes 2, while 1 is kept as it
  // is.
  const Case cases[] = {{0, 2}, {0.5f, 2}, {-10, 2}, {1, 1}, {35, 35}};
  for (const Case& c : cases) {
    CameraRig rig;
    rig.cam->cameraStates = {State("Zoom", 15, 60, -4, c.stateFov)};
    rig.Start();
    rig.cam->ChangeState("Zoom");
    rig.Step(StepsFor(kSettle));
    EXPECT_NEAR(rig.camera->fieldOfView, c.expected, 1e-3f) << c.stateFov;
  }
}

// Walls and pillars around a rig whose pivot is 5 m up, looking along +z with the camera
// 4 m behind: the line of sight runs from (0, 5, 0) to (0, 5, -4); probe points every 1 m.
struct Obstacle {
  Vector3 centre;
  Vector3 size;
  // The default is a layer that blocks the camera; a row names another only to show that it does
  // not.
  const char* layer = "Obstical";
};

constexpr Vector3 kPivot{0, 5, 0};
constexpr Vector3 kPillar{0.3f, 4, 0.3f};  // thin, tall
constexpr float kBeside = 0.75f;           // metres to the side of the line: within the 1 m probes

TEST(CameraManager, WallAvoidancePullsTheCameraInFrontOfObstacles) {
  struct Case {
    const char* name;
    std::vector<Obstacle> obstacles;
    float expected;  // actualZ
  };
  // A blocked distance is divided by 1.5: the wall's face at -3 gives -2, and a hit at the last
  // probe, -4, gives about -2.67. A hit at the pivot itself gives 0. The side pillars have a near
  // face 0.6 m from the line and are found; the one at 1.5 m has it at 1.35 m and is not.
  const Case cases[] = {
      {"open space", {}, -4},
      {"a wall 3 m behind: two thirds of the free distance", {{{0, 5, -3.25f}, {6, 6, 0.5f}}}, -2},
      {"a wall on a layer the camera passes through", {{{0, 5, -3.25f}, {6, 6, 0.5f}, "Default"}}, -4},
      {"a wall beyond the camera", {{{0, 5, -4.75f}, {6, 6, 0.5f}}}, -4},
      {"pillars beside probe points 1 and 3: the farther decides",
       {{{kBeside, 5, -1}, kPillar}, {{-kBeside, 5, -3}, kPillar}}, -2},
      {"a pillar beside probe point 1 only", {{{kBeside, 5, -1}, kPillar}}, -1 / 1.5f},
      {"a pillar beside the pivot", {{{kBeside, 5, 0}, kPillar}}, 0},
      {"a ledge above the camera", {{{0, 5.7f, -4}, {0.4f, 0.2f, 0.4f}}}, -4 / 1.5f},
      {"a pillar 1.5 m aside is out of reach", {{{1.5f, 5, -2}, kPillar}}, -4},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.hero->transform().SetPosition(kPivot);
    // The rig starts where it is to follow, so the line of sight does not travel while the camera
    // settles.
    rig.root->transform().SetPosition(kPivot);
    for (const Obstacle& o : c.obstacles) rig.Box("Obstacle", o.centre, o.size, o.layer);
    rig.Start();
    float actualZ = CameraRig::kHolderZ;
    // The direct call gives the target distance at once; the steps below must then bring the
    // holder to the same value by blending.
    rig.cam->CameraCollision(CameraRig::kHolderZ, actualZ);
    EXPECT_NEAR(actualZ, c.expected, 1e-3f) << c.name;
    rig.Step(StepsFor(kSettle));
    EXPECT_NEAR(rig.holderZ(), c.expected, 1e-3f) << c.name;
  }
}

TEST(CameraManager, TheCameraStepsBackOnceTheWallIsGone) {
  CameraRig rig;
  rig.hero->transform().SetPosition(kPivot);
  rig.root->transform().SetPosition(kPivot);
  sky::SceneObject* wall = rig.Box("Wall", {0, 5, -3.25f}, {6, 6, 0.5f});
  rig.Start();
  rig.Step(StepsFor(kSettle));
  ASSERT_NEAR(rig.holderZ(), -2, 1e-3f);
  // Obstacles are looked for again as the steps run, so nothing needs to tell the camera that the
  // wall has gone.
  rig.world.scene().Destroy(wall);
  rig.Step(StepsFor(kSettle));
  EXPECT_NEAR(rig.holderZ(), -4, 1e-3f);
}

TEST(CameraManager, TheLineOfSightQueryGivesTheFreeLengthOnlyWhenBlocked) {
  struct Case {
    const char* name;
    const char* wallLayer;  // nullptr: nothing in the way
    float expected;
  };
  // Head 1 m above the hero's feet at the origin, camera holder 4 m behind the rig at (0, 1, 0).
  const Case cases[] = {
      {"nothing in the way: the active state's distance", nullptr, CameraRig::kHolderZ},
      {"a wall in the way: the length to the camera", "Obstical", 4},
      {"an ignore-raycast wall is not in the way", "Ignore Raycast", CameraRig::kHolderZ},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.root->transform().SetPosition({0, 1, 0});
    if (c.wallLayer) rig.Box("Wall", {0, 1, -2}, {4, 4, 0.5f}, c.wallLayer);
    rig.Start();
    // The step inside Start moves the rig toward its hero, so rig and holder are put back to have
    // exactly 4 m between head and camera.
    rig.root->transform().SetPosition({0, 1, 0});
    rig.holder->transform().SetLocalPosition({0, 0, CameraRig::kHolderZ});
    EXPECT_NEAR(rig.cam->AdjustLineOffSite(), c.expected, 1e-3f) << c.name;
  }
}

TEST(CameraManager, OperationsAreCallableByName) {
  CameraRig rig;
  rig.cam->cameraStates = {State("Close", 10, 30, -2, 40)};
  rig.Start();
  // The name and the argument's type must match a registered operation; the checks after each call
  // show that it really ran.
  EXPECT_TRUE(rig.cam->CallOperation("ChangeState", sky::OperationArg::String("Close")));
  EXPECT_EQ(rig.cam->activeStateID, "Close");
  EXPECT_TRUE(rig.cam->CallOperation("OnHit", sky::OperationArg::Float(0.2f)));
  EXPECT_FLOAT_EQ(rig.cam->offsetY, 0.2f);
}

}  // namespace
}  // namespace skyswing
