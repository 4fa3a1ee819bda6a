// The main camera: what is where on screen, field of view, the screen helpers.
#include <functional>

#include "RenderFixture.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

using test::RenderFixture;
using CameraTest = RenderFixture;

// Looks straight along +z, so the box covers the middle pixel while the four extreme pixels, whose
// last indices are width - 1 and height - 1, still show the clear colour. This also proves that
// the box does not fill the view.
TEST_F(CameraTest, BoxStraightAheadIsRedAtTheCentreAndSkyAtTheCorners) {
  AddBox({0, 0, 5});
  const Image image = Render();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), kRed)) << image.At(kWidth / 2, kHeight / 2);
  for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
    EXPECT_TRUE(Near(image.At(x, y), kSky)) << x << "," << y << " " << image.At(x, y);
}

// Where a box shows up tells whether the axes reach the screen the right way round.
struct PlacementCase {
  const char* name;
  Vector3 position;  // camera at the origin looking along +z
  // Sides of the picture the box must land on. Leaving both flags of one axis false is a claim
  // too: the box must then be centred on that axis.
  bool right, left, upper, lower;
};

class CameraPlacementTest : public RenderFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Checks the centroid of the red pixels against the middle of the picture. The upper side is the
// one with the larger y, so rows count upwards. An offset must move the centroid by more than 20
// pixels, which a rounding error or a small shift cannot do.
TEST_P(CameraPlacementTest, BoxAppearsOnTheSideOfItsOffset) {
  const PlacementCase& c = GetParam();
  AddBox(c.position);
  const auto cover = Cover(Render(), kRed);
  ASSERT_GT(cover.count, 0) << c.name;
  const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  if (c.right) { EXPECT_GT(cover.centre.x, cx + 20) << c.name; }
  if (c.left) { EXPECT_LT(cover.centre.x, cx - 20) << c.name; }
  if (c.upper) { EXPECT_GT(cover.centre.y, cy + 20) << c.name; }
  if (c.lower) { EXPECT_LT(cover.centre.y, cy - 20) << c.name; }
  if (!c.right && !c.left) { EXPECT_NEAR(cover.centre.x, cx, 2) << c.name; }
  if (!c.upper && !c.lower) { EXPECT_NEAR(cover.centre.y, cy, 2) << c.name; }
  // The screen helper agrees with the picture.
  const Vector3 predicted = camera->WorldToScreenPoint(c.position);
  // The helper projects the box's centre, while the centroid averages its visible outline.
  // Perspective makes the two differ slightly for a box off the axis, hence 3 pixels of slack.
  EXPECT_NEAR(predicted.x, cover.centre.x, 3) << c.name;
  EXPECT_NEAR(predicted.y, cover.centre.y, 3) << c.name;
  // The z of a screen point is the depth along the camera's forward axis in world units, 8 in
  // these cases, and not a 0 to 1 depth value.
  EXPECT_NEAR(predicted.z, c.position.z, 1e-4) << c.name;
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Axes, CameraPlacementTest,
                         ::testing::Values(PlacementCase{"right", {2, 0, 8}, true, false, false, false},
                                           PlacementCase{"left", {-2, 0, 8}, false, true, false, false},
                                           PlacementCase{"above", {0, 1.5f, 8}, false, false, true, false},
                                           PlacementCase{"below", {0, -1.5f, 8}, false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, TurningTheCameraRightMovesTheSceneLeft) {
  AddBox({0, 0, 8});
  camera->transform().SetRotation(Quaternion::Euler(0, 10, 0));  // turn right seen from above
  EXPECT_LT(Cover(Render(), kRed).centre.x, kWidth / 2.0f - 20);
}

TEST_F(CameraTest, WiderFieldOfViewMakesTheBoxSmaller) {
  AddBox({0, 0, 5});
  camera->fieldOfView = 30;
  const int narrow = Cover(Render(), kRed).count;
  camera->fieldOfView = 90;
  const int wide = Cover(Render(), kRed).count;
  EXPECT_GT(narrow, wide * 4) << narrow << " vs " << wide;  // (tan 45 / tan 15)^2 is about 14
  // Without this, a box missing from the wide picture would satisfy the ratio above with a count
  // of zero.
  EXPECT_GT(wide, 0);
}

TEST_F(CameraTest, NearAndFarPlanesClipWhatIsOutsideThem) {
  AddBox({0, 0, 5});
  camera->farClipPlane = 3;
  EXPECT_EQ(Cover(Render(), kRed).count, 0);
  // The far plane goes back behind the box first, so that only the near plane at 6 can hide it in
  // the second picture.
  camera->farClipPlane = 100;
  camera->nearClipPlane = 6;
  EXPECT_EQ(Cover(Render(), kRed).count, 0);
}

TEST_F(CameraTest, ScreenPointToRayGoesBackThroughTheWorldPoint) {
  // Moved and turned about two axes, so that a helper ignoring either the position or the rotation
  // fails.
  camera->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(20, 30, 0));
  const Vector3 target(4, 1, 12);
  const Vector3 screen = camera->WorldToScreenPoint(target);
  const ScreenRay ray = camera->ScreenPointToRay({screen.x, screen.y});
  // Measured from the ray's own origin, so the check holds wherever along the line of sight the
  // ray starts. A dot product within 1e-5 of 1 means an angle under about 0.3 degrees.
  const Vector3 toTarget = (target - ray.origin).Normalized();
  EXPECT_NEAR(Vector3::Dot(ray.direction, toTarget), 1.0f, 1e-5);
  const ScreenRay centre = camera->ScreenPointToRay({kWidth / 2.0f, kHeight / 2.0f});
  EXPECT_NEAR(Vector3::Dot(centre.direction, camera->transform().forward()), 1.0f, 1e-5);
}

TEST_F(CameraTest, MainCameraIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), camera);
  SceneObject* other = world.Create("Other");
  Camera* untagged = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  // An enabled camera without the tag is no fallback: with the tagged one disabled, the answer is
  // null.
  EXPECT_EQ(Camera::main(), nullptr);
  other->SetTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::main(), untagged);
}

// The main camera is remembered between calls: every change that can make another one
// the main camera is seen at once.
TEST_F(CameraTest, MainCameraFollowsEveryChangeThatCanMoveIt) {
  SceneObject* a = &camera->gameObject();
  SceneObject* b = world.Create("Second");
  b->SetTag(Camera::kMainCameraTag);
  Camera* second = b->AddComponent<Camera>();
  SceneObject* off = world.Create("Off");
  // Serves as an inactive parent: an object moved under it stops counting although its own active
  // flag is untouched.
  off->SetActive(false);
  Camera* third = nullptr;
  struct Step {
    const char* change;
    std::function<void()> apply;
    // A function and not a plain pointer, because the third camera does not exist until its step
    // has been applied.
    std::function<Camera*()> expected;
  };
  // The steps share one scene and build on each other, so their order matters. Returning to the
  // root puts the first object after the second, which makes the second camera main; moving the
  // second under the first reverses that, since a parent comes before its children. Destroying
  // needs a frame to run before the result is checked.
  const Step steps[] = {
      {"two tagged: the first in scene order", [] {}, [&] { return camera; }},
      {"first deactivated", [&] { a->SetActive(false); }, [&] { return second; }},
      {"first active again", [&] { a->SetActive(true); }, [&] { return camera; }},
      {"first moved under an inactive object", [&] { a->transform().SetParent(&off->transform()); }, [&] { return second; }},
      {"first back at the root, after the second", [&] { a->transform().SetParent(nullptr); }, [&] { return second; }},
      {"second moved under the first", [&] { b->transform().SetParent(&a->transform()); }, [&] { return camera; }},
      {"second destroyed", [&] { world.scene().Destroy(b); world.Frames(1); }, [&] { return camera; }},
      {"first untagged", [&] { a->SetTag("Untagged"); }, [] { return static_cast<Camera*>(nullptr); }},
      {"a tagged object gets a camera", [&] {
         SceneObject* c = world.Create("Third");
         c->SetTag(Camera::kMainCameraTag);
         // Asking here also makes null the remembered answer, which adding the camera must then
         // replace.
         EXPECT_EQ(Camera::main(), nullptr) << "tagged, without a camera yet";
         third = c->AddComponent<Camera>();
       }, [&] { return third; }},
      {"its camera disabled", [&] { third->SetEnabled(false); }, [] { return static_cast<Camera*>(nullptr); }},
  };
  for (const Step& step : steps) {
    step.apply();
    EXPECT_EQ(Camera::main(), step.expected()) << step.change;
  }
}

TEST_F(CameraTest, WithoutAMainCameraTheFrameIsClearedToTheDefaultSky) {
  // The camera stays enabled and aimed at the box; losing its tag alone keeps the box out of the
  // picture.
  camera->gameObject().SetTag("Untagged");
  AddBox({0, 0, 5});
  const Image image = Render();
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Camera::kDefaultSky));
}

TEST_F(CameraTest, BadFieldValuesAreCorrectedWithALineNamingTheField) {
  LogCapture log;
  SceneObject* o = world.Create("Broken");
  auto* bad = o->AddComponent<Camera>();
  bad->fieldOfView = 0;
  bad->nearClipPlane = -1;
  // Corrects the fields in place: a zero field of view becomes 60, and a negative near plane
  // becomes some positive distance. Each error quotes the field's name, and the object's name is
  // logged too.
  bad->Validate();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Broken'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'fieldOfView'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'nearClipPlane'"));
  EXPECT_FLOAT_EQ(bad->fieldOfView, 60);
  EXPECT_GT(bad->nearClipPlane, 0);
}

TEST_F(CameraTest, AspectFollowsTheWindowSize) {
  window->SetSize(400, 100);
  AddBox({0, 0, 5});
  const Image image = Render();
  EXPECT_EQ(image.width, 400);
  EXPECT_EQ(image.height, 100);
  EXPECT_FLOAT_EQ(camera->aspect(), 4.0f);
  // A cube stays square on screen whatever the window's shape.
  int w = 0, h = 0;
  // Counts red pixels along the middle row and the middle column of the 400 by 100 picture, which
  // gives the box's width and height in pixels.
  for (int x = 0; x < image.width; ++x) w += Near(image.At(x, 50), kRed, 0.1f);
  for (int y = 0; y < image.height; ++y) h += Near(image.At(200, y), kRed, 0.1f);
  EXPECT_NEAR(w, h, 2);
}

}  // namespace
}  // namespace sky
