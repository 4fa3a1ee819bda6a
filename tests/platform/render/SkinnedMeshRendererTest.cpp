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

// A character standing at the edge of the view with one piece in it and the other out:
// the piece in view is drawn, whichever of its pieces it is.
struct EdgeCase {
  const char* what;
  float x;         // m, the character's place across the view (about 3.85 m wide each side at 5 m)
  bool hipsShown;  // the hips' piece in view (else the arm's, 8 m to its right)
};

class EdgeOfViewTest : public SkinnedMeshRendererTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeOfViewTest, ThePieceInViewIsDrawn) {
  SkinnedMeshRenderer* group = AddCharacter({GetParam().x, 0, 5});
  SceneObject* arm = hips->children().front().get();
  arm->transform().SetLocalPosition({8, 0, 0});
  for (int frame = 0; frame < 3; ++frame) {
    group->transform().SetPosition({GetParam().x + 0.001f * static_cast<float>(frame), 0, 5});  // moved every frame, as by its animation
    Render();
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(window->lastFrameStats().meshesDrawn, 1);
    EXPECT_EQ(hips->children().back()->GetComponent<MeshRenderer>()->isVisible(), GetParam().hipsShown);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, EdgeOfViewTest,
                         ::testing::Values(EdgeCase{"HipsInView", 0, true}, EdgeCase{"ArmInView", -8, false},
                                           // its centre just past the right edge, its near side in view
                                           EdgeCase{"HipsPokingIn", 3.95f, true}),
                         [](const auto& info) { return std::string(info.param.what); });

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

// Characters and loose meshes made one after another, so that the draw list holds the
// pieces of each character side by side, three characters next to each other, and loose
// meshes between and after them. At every step characters and meshes leave the view or come back,
// and pieces and meshes come and go: every frame draws exactly the pieces of the
// characters in view and the loose meshes in view.
TEST_F(SkinnedMeshRendererTest, EveryCharacterOfACrowdIsDrawnExactlyWhileInView) {
  constexpr int kSettleFrames = 40;  // more than a still mesh needs to come to rest
  enum class Change { kNone, kDestroyArm, kAddPiece, kDestroyLoose, kDisableGroup, kEnableGroup, kSettle };
  struct Step {
    const char* what;
    unsigned charactersInView;  // bit i: character i
    unsigned looseInView;       // bit i: loose mesh i
    Change change;
    int which;
  };
  const Step steps[] = {
      {"everything in view", 0b1111, 0b11, Change::kNone, 0},
      {"the second character leaves, the third beside it stays", 0b1101, 0b11, Change::kNone, 0},
      {"the third leaves too, the second comes back", 0b1011, 0b11, Change::kNone, 0},
      {"the loose meshes come to rest (pieces from the list's end fill their places)", 0b0011, 0b11, Change::kSettle,
       0},
      {"the characters change places in view", 0b0110, 0b11, Change::kNone, 0},
      {"all characters leave, the loose meshes stay", 0b0000, 0b11, Change::kNone, 0},
      {"the first loose mesh goes", 0b0100, 0b11, Change::kDestroyLoose, 0},
      {"the first character loses its arm", 0b0101, 0b10, Change::kDestroyArm, 0},
      {"the last character gains a piece", 0b1100, 0b10, Change::kAddPiece, 3},
      {"the third character's group is turned off: its pieces are culled one by one", 0b1010, 0b10,
       Change::kDisableGroup, 2},
      {"and on again", 0b0110, 0b00, Change::kEnableGroup, 2},
      {"everything in view again", 0b1111, 0b11, Change::kNone, 0},
  };

  struct Character {
    SkinnedMeshRenderer* group;
    SceneObject* hips;
  };
  std::vector<Character> characters;
  std::vector<MeshRenderer*> loose;
  auto addCharacter = [&] {
    SkinnedMeshRenderer* group = AddCharacter({0, 0, 8});
    characters.push_back({group, hips});
  };
  addCharacter();
  loose.push_back(AddBox({0, 2, 8}));
  addCharacter();
  addCharacter();
  addCharacter();
  loose.push_back(AddBox({0, 2, 8}));
  for (MeshRenderer* r : loose) r->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.change) {
      case Change::kNone: break;
      case Change::kDestroyArm: world.scene().Destroy(characters[step.which].hips->children().front().get()); break;
      case Change::kAddPiece:
        world.Create("Extra", characters[step.which].hips)->AddComponent<MeshRenderer>()->transform().SetLocalScale(
            {0.2f, 0.2f, 0.2f});
        break;
      case Change::kDestroyLoose:
        world.scene().Destroy(&loose[step.which]->gameObject());
        loose[step.which] = nullptr;
        break;
      case Change::kDisableGroup: characters[step.which].group->SetEnabled(false); break;
      case Change::kEnableGroup: characters[step.which].group->SetEnabled(true); break;
      case Change::kSettle: break;
    }
    world.Frames(1);  // destroys happen at the end of the frame
    for (size_t i = 0; i < characters.size(); ++i) {
      const bool in = step.charactersInView >> i & 1;
      characters[i].group->transform().SetPosition({static_cast<float>(i) * 1.6f - 2.4f, -1, in ? 8.0f : -10.0f});
    }
    for (size_t i = 0; i < loose.size(); ++i) {
      const Vector3 at(static_cast<float>(i) * 3 - 1.5f, 2, (step.looseInView >> i & 1) ? 8.0f : -10.0f);
      if (loose[i] && loose[i]->transform().position() != at) loose[i]->transform().SetPosition(at);  // unmoved ones may rest
    }
    Render();
    Render();
    if (step.change == Change::kSettle) {
      world.Frames(kSettleFrames);
      ASSERT_GT(window->lastFrameStats().meshesResting, 0);
    }
    int expected = 0, meshes = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
      const bool in = step.charactersInView >> i & 1;
      for (MeshRenderer* piece : characters[i].group->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        EXPECT_EQ(piece->isVisible(), in) << "a piece of character " << i;
        expected += in;
        ++meshes;
      }
    }
    for (size_t i = 0; i < loose.size(); ++i)
      if (loose[i]) {
        const bool in = step.looseInView >> i & 1;
        EXPECT_EQ(loose[i]->isVisible(), in) << "loose mesh " << i;
        expected += in;
        ++meshes;
      }
    const RenderStats& stats = window->lastFrameStats();
    EXPECT_EQ(stats.meshesDrawn, expected);
    EXPECT_EQ(stats.meshesDrawn + stats.meshesCulled, meshes);  // each counted once, drawn or not
  }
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
