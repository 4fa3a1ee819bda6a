// Bone-attached pieces: they follow the bones, and their group's off-screen behaviour.
#include "RenderFixture.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace sky {
namespace {

class SkinnedMeshRendererTest : public test::RenderFixture {
 protected:
  // A root with a bone chain hips -> arm; each bone carries a box piece on a child object,
  // so the piece's scale does not reach the bones below.
  SkinnedMeshRenderer* AddCharacter(const Vector3& at) {
    SceneObject* root = world.Create("Character");
    root->transform().SetPosition(at);
    hips = world.Create("Hips", root);
    SceneObject* arm = world.Create("Arm", hips);
    arm->transform().SetLocalPosition({0.6f, 0.4f, 0});
    for (SceneObject* bone : {hips, arm}) {
      auto* piece = world.Create("Piece", bone)->AddComponent<MeshRenderer>();
      piece->material.color = Color(0, 0, 0);
      piece->material.emissive = kRed;
      piece->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    }
    return root->AddComponent<SkinnedMeshRenderer>();
  }
  SceneObject* hips = nullptr;
};

TEST_F(SkinnedMeshRendererTest, PiecesAreDrawnAtTheBonesPose) {
  AddCharacter({0, 0, 5});
  // The animation layer moves bones; the piece on the moved bone goes with it.
  hips->transform().SetLocalPosition({-1, 0, 0});
  const Image image = Render();
  const Vector3 hipsOnScreen = camera->WorldToScreenPoint({-1, 0, 5});
  const Vector3 armOnScreen = camera->WorldToScreenPoint({-0.4f, 0.4f, 5});
  EXPECT_TRUE(Near(image.AtScreen(hipsOnScreen.x, hipsOnScreen.y), kRed));
  EXPECT_TRUE(Near(image.AtScreen(armOnScreen.x, armOnScreen.y), kRed));
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), kSky));
}

struct OffscreenCase {
  bool updateWhenOffscreen;
  bool shouldUpdateOffscreen;
  bool rebuildsOffscreen;
};

class OffscreenTest : public SkinnedMeshRendererTest, public ::testing::WithParamInterface<OffscreenCase> {};

TEST_P(OffscreenTest, OffscreenGroupSleepsUnlessToldToKeepUpdating) {
  SkinnedMeshRenderer* group = AddCharacter({0, 0, -10});  // behind the camera
  group->updateWhenOffscreen = GetParam().updateWhenOffscreen;
  Render();
  const int rebuilds = group->boundsRebuilds();
  Render();
  Render();
  EXPECT_FALSE(group->isVisible());
  EXPECT_EQ(group->ShouldUpdate(), GetParam().shouldUpdateOffscreen);
  EXPECT_EQ(group->boundsRebuilds() > rebuilds, GetParam().rebuildsOffscreen);
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 0);
  // Walking back into view wakes it whichever way it is set.
  group->transform().SetPosition({0, 0, 5});
  Render();
  EXPECT_TRUE(group->isVisible());
  EXPECT_TRUE(group->ShouldUpdate());
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 2);
}

INSTANTIATE_TEST_SUITE_P(Flag, OffscreenTest,
                         ::testing::Values(OffscreenCase{false, false, false}, OffscreenCase{true, true, true}),
                         [](const auto& info) { return info.param.updateWhenOffscreen ? "Updating" : "Sleeping"; });

// Pieces added to a character, or taken away, after it was first drawn count as its own:
// they are drawn with it and hidden with it.
TEST_F(SkinnedMeshRendererTest, PiecesAddedOrRemovedLaterBelongToTheGroup) {
  SkinnedMeshRenderer* group = AddCharacter({0, 0, 5});
  Render();
  ASSERT_EQ(window->lastFrameStats().meshesDrawn, 2);
  SceneObject* extra = world.Create("Extra", hips);
  extra->AddComponent<MeshRenderer>()->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
  Render();
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 3);
  group->transform().SetPosition({0, 0, -10});  // behind the camera: the group sleeps
  Render();
  Render();
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 0);
  extra->transform().SetPosition({0, 0, 5});  // the piece itself in view, its group not
  world.scene().Destroy(hips->children().front().get());  // the arm goes, with its piece
  Render();
  Render();
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 0);
  group->transform().SetPosition({0, 0, 5});
  Render();
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 2);
}

// A character carrying a prop that is a group of its own: the prop's piece belongs to
// both. It is drawn once while both are in view, and hidden while either is not, in
// whichever order the two groups were made.
TEST_F(SkinnedMeshRendererTest, APieceOfTwoGroupsIsHiddenWhileEitherIsOutOfView) {
  for (const bool propGroupFirst : {false, true}) {
    SCOPED_TRACE(propGroupFirst ? "the prop's group made first" : "the character's group made first");
    SceneObject* character = world.Create("Character");
    character->transform().SetPosition({0, 0, 5});
    SceneObject* carried = world.Create("Carried", character);
    carried->transform().SetLocalPosition({1, 0, 0});
    auto* prop = world.Create("Prop", carried)->AddComponent<MeshRenderer>();
    prop->material.color = Color(0, 0, 0);
    prop->material.emissive = kRed;
    prop->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    auto* body = world.Create("Body", character)->AddComponent<MeshRenderer>();
    body->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    SkinnedMeshRenderer* propGroup = propGroupFirst ? carried->AddComponent<SkinnedMeshRenderer>() : nullptr;
    SkinnedMeshRenderer* group = character->AddComponent<SkinnedMeshRenderer>();
    if (!propGroup) propGroup = carried->AddComponent<SkinnedMeshRenderer>();
    Render();
    EXPECT_EQ(window->lastFrameStats().meshesDrawn, 2);
    character->transform().SetPosition({0, 0, -10});  // behind the camera: both groups sleep
    Render();
    Render();
    EXPECT_EQ(window->lastFrameStats().meshesDrawn, 0);
    carried->transform().SetPosition({0, 0, 5});  // the prop alone back in view
    const Image image = Render();
    EXPECT_TRUE(propGroup->isVisible());
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(window->lastFrameStats().meshesDrawn, 0);
    EXPECT_EQ(Cover(image, kRed).count, 0);
    character->transform().SetPosition({0, 0, 5});
    carried->transform().SetLocalPosition({1, 0, 0});
    Render();
    EXPECT_EQ(window->lastFrameStats().meshesDrawn, 2);
    world.scene().Destroy(character);
    world.Frames(1);
  }
}

}  // namespace
}  // namespace sky
