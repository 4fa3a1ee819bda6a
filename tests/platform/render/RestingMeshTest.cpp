// Meshes at rest: after a while without change a mesh is culled by its cell of the
// renderer's grid instead of one by one. What is drawn must not change for it: the same
// meshes are seen as if they were still culled one by one, and every change that can
// carry one into or out of the view is seen by the next frame.
#include <fstream>
#include <functional>
#include <random>

#include "RenderFixture.h"
#include "TempDir.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace sky {
namespace {

constexpr int kSettleFrames = 40;  // more than a mesh needs to come to rest

// Writes its object's pose every frame without changing it: its mesh never rests, so
// it is culled one by one, as every mesh was before resting existed.
struct Fidget : Component {
  void OnLateFrame() override { transform().SetLocalPosition(transform().localPosition()); }
};

class RestingMeshTest : public test::RenderFixture {
 protected:
  int Resting() const { return window->lastFrameStats().meshesResting; }
};

struct CameraCase {
  const char* name;
  Vector3 position;
  Vector3 euler;  // degrees
  float fieldOfView = 60;
  float farClip = 1000;
};

// A block of buildings twice over: one of each pair rests, its twin fidgets. From every
// camera the twins are seen alike.
TEST_F(RestingMeshTest, RestingMeshesAreSeenExactlyAsMeshesCulledOneByOne) {
  constexpr int kSide = 14;
  constexpr float kPitch = 9;  // m: cells are larger, so a cell holds several and many cells are cut by the view
  struct Twin {
    MeshRenderer* resting;
    MeshRenderer* culledOneByOne;
  };
  std::vector<Twin> twins;
  for (int i = 0; i < kSide * kSide; ++i) {
    const Vector3 at((static_cast<float>(i % kSide) - kSide / 2.0f) * kPitch, 0,
                     (static_cast<float>(i / kSide) - kSide / 2.0f) * kPitch);
    const Vector3 scale(1 + static_cast<float>(i % 3), 2 + static_cast<float>(i % 7) * 3, 1 + static_cast<float>(i % 5));
    MeshRenderer* a = AddBox(at);
    MeshRenderer* b = AddBox(at);
    a->transform().SetLocalScale(scale);
    b->transform().SetLocalScale(scale);
    if (i % 4 == 0) a->primitive = b->primitive = PrimitiveType::Sphere;
    b->gameObject().AddComponent<Fidget>();
    twins.push_back({a, b});
  }
  world.Frames(kSettleFrames);
  ASSERT_EQ(Resting(), kSide * kSide);
  const std::vector<CameraCase> cameras = {
      {"ahead from the middle", {0, 2, 0}, {0, 0, 0}},
      {"down from above", {0, 90, 0}, {90, 0, 0}},
      {"along the edge", {70, 5, 0}, {0, -90, 0}},
      {"on a cell corner", {48, 2, 48}, {10, 225, 0}},
      {"narrow, at a far corner", {-80, 10, -80}, {5, 45, 0}, 8},
      {"short reach", {0, 3, -20}, {20, 0, 0}, 60, 25},
      {"up at the sky", {0, 1, 0}, {-80, 0, 0}},
      {"the whole block from afar", {0, 60, -160}, {20, 0, 0}, 60, 400},
      {"away from the block", {0, 5, -100}, {0, 180, 0}},
  };
  for (const CameraCase& c : cameras) {
    SCOPED_TRACE(c.name);
    camera->transform().SetPositionAndRotation(c.position, Quaternion::Euler(c.euler));
    camera->fieldOfView = c.fieldOfView;
    camera->farClipPlane = c.farClip;
    Render();
    int seen = 0;
    for (const Twin& t : twins) {
      EXPECT_EQ(t.resting->isVisible(), t.culledOneByOne->isVisible()) << "box " << (&t - twins.data());
      seen += t.culledOneByOne->isVisible();
    }
    EXPECT_EQ(window->lastFrameStats().meshesDrawn, 2 * seen);
    EXPECT_EQ(Resting(), kSide * kSide) << "a moving camera wakes nothing";
  }
}

struct ChangeCase {
  const char* name;
  // Bring the resting box, culled at the view's right, into view; and out of it again.
  std::function<void(MeshRenderer&, SceneObject& holder, Scene&)> in, out;
};

// Every change that can carry a resting mesh into or out of the view is seen by the very
// next frame, whoever else cleared the scene's queue of moves in between.
TEST_F(RestingMeshTest, EveryChangeToARestingMeshIsSeenTheNextFrame) {
  test::TempDir dir;
  const std::string wide = (dir / "wide.json").string();
  std::ofstream(wide) << R"({"positions": [[-20,-1,0],[20,-1,0],[20,1,0],[-20,1,0]],
                             "normals": [[0,0,-1],[0,0,-1],[0,0,-1],[0,0,-1]],
                             "indices": [0, 2, 1, 0, 3, 2]})";
  const Vector3 offScreen(8, 0, 6);  // right of the view, which is about 4.6 m wide each side at 6 m
  const std::vector<ChangeCase> cases = {
      {"moved", [](MeshRenderer& r, SceneObject&, Scene&) { r.transform().SetPosition({0, 0, 6}); },
       [&](MeshRenderer& r, SceneObject&, Scene&) { r.transform().SetPosition(offScreen); }},
      {"parent moved", [](MeshRenderer&, SceneObject& h, Scene&) { h.transform().SetPosition({-8, 0, 0}); },
       [](MeshRenderer&, SceneObject& h, Scene&) { h.transform().SetPosition({0, 0, 0}); }},
      {"moved, the queue of moves cleared by another reader",
       [](MeshRenderer& r, SceneObject&, Scene& s) {
         r.transform().SetPosition({0, 0, 6});
         s.ClearMovedTransforms();
       },
       [&](MeshRenderer& r, SceneObject&, Scene& s) {
         r.transform().SetPosition(offScreen);
         s.ClearMovedTransforms();
       }},
      {"scaled", [](MeshRenderer& r, SceneObject&, Scene&) { r.transform().SetLocalScale({9, 1, 1}); },
       [](MeshRenderer& r, SceneObject&, Scene&) { r.transform().SetLocalScale({1, 1, 1}); }},
      {"made a larger shape", [](MeshRenderer& r, SceneObject&, Scene&) { r.primitive = PrimitiveType::Plane; },
       [](MeshRenderer& r, SceneObject&, Scene&) { r.primitive = PrimitiveType::Box; }},
      {"given a larger mesh file",
       [&](MeshRenderer& r, SceneObject&, Scene&) {
         r.primitive = PrimitiveType::Mesh;
         r.mesh = wide;
         r.transform().SetRotation(Quaternion::Identity());
       },
       [](MeshRenderer& r, SceneObject&, Scene&) { r.mesh = ""; }},
      {"moved to a parent in view",
       [](MeshRenderer& r, SceneObject&, Scene& s) {
         SceneObject* ahead = s.CreateObject("Ahead");
         ahead->transform().SetPosition({-8, 0, 0});
         r.transform().SetParent(&ahead->transform(), false);
       },
       [](MeshRenderer& r, SceneObject& h, Scene&) { r.transform().SetParent(&h.transform(), false); }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* holder = world.Create("Holder");
    MeshRenderer* r = AddBox(offScreen);
    r->transform().SetParent(&holder->transform());
    r->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // a plane faces the camera; a box is a box
    world.Frames(kSettleFrames);
    Render();
    ASSERT_EQ(Resting(), 1);
    EXPECT_FALSE(r->isVisible());
    c.in(*r, *holder, world.scene());
    EXPECT_GT(Cover(Render(), kRed).count, 0);
    EXPECT_TRUE(r->isVisible());
    world.Frames(kSettleFrames);  // at rest in view
    Render();
    EXPECT_EQ(Resting(), 1);
    EXPECT_TRUE(r->isVisible());
    c.out(*r, *holder, world.scene());
    EXPECT_EQ(Cover(Render(), kRed).count, 0);
    EXPECT_FALSE(r->isVisible());
    world.scene().Destroy(holder);
    world.Frames(1);
  }
}

// Resting meshes leave in any order (destroyed, disabled, deactivated) while others come
// back: every frame draws exactly the ones left, and the rest stay at rest.
class RestingRemovalTest : public RestingMeshTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RestingRemovalTest, TheMeshesLeftAreExactlyTheOnesDrawn) {
  constexpr int kCount = 24;
  struct Box {
    MeshRenderer* renderer;  // none once destroyed
    bool shown = true;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < kCount; ++i) {
    MeshRenderer* r = AddBox({(static_cast<float>(i % 6) - 2.5f) * 1.6f, (static_cast<float>(i / 6) - 1.5f) * 1.6f, 14});
    r->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    boxes.push_back({r});
  }
  world.Frames(kSettleFrames);
  Render();
  ASSERT_EQ(Resting(), kCount);
  std::mt19937 rng(GetParam());
  for (int left = kCount; left > 0; --left) {
    std::vector<Box*> shown;
    for (Box& b : boxes)
      if (b.shown) shown.push_back(&b);
    Box& gone = *shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(rng)];
    gone.shown = false;
    switch (left % 3) {
      case 0: gone.renderer->SetEnabled(false); break;
      case 1: gone.renderer->gameObject().SetActive(false); break;
      default:
        world.scene().Destroy(&gone.renderer->gameObject());
        gone.renderer = nullptr;
    }
    world.Frames(1);
    if (Box& back = *shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(rng)]; back.shown) {
      back.renderer->SetEnabled(false);
      back.renderer->SetEnabled(true);
    }
    const Image image = Render();
    ASSERT_EQ(window->lastFrameStats().meshesDrawn, left - 1);
    for (const Box& b : boxes) {
      if (!b.renderer) continue;
      EXPECT_EQ(b.renderer->isVisible(), b.shown);
      const Vector3 at = camera->WorldToScreenPoint(b.renderer->transform().position());
      EXPECT_TRUE(Near(image.AtScreen(at.x, at.y), b.shown ? kRed : kSky)) << "box " << (&b - boxes.data());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RestingRemovalTest, ::testing::Values(1u, 2u, 3u));

// The pieces of a character never rest: its group culls them. Pieces that rested before
// a group was put over them wake, and are hidden with their group from then on.
TEST_F(RestingMeshTest, PiecesOfACharacterGroupDoNotRest) {
  SceneObject* character = world.Create("Character");
  character->transform().SetPosition({0, 0, 8});
  for (int i = 0; i < 3; ++i) {
    auto* piece = world.Create("Piece", character)->AddComponent<MeshRenderer>();
    piece->transform().SetLocalPosition({static_cast<float>(i) - 1, 0, 0});
    piece->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
  }
  world.Frames(kSettleFrames);
  Render();
  EXPECT_EQ(Resting(), 3);
  auto* group = character->AddComponent<SkinnedMeshRenderer>();
  Render();
  EXPECT_EQ(Resting(), 0);
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 3);
  world.Frames(kSettleFrames);
  Render();
  EXPECT_EQ(Resting(), 0);
  camera->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  Render();
  EXPECT_FALSE(group->isVisible());
  EXPECT_EQ(window->lastFrameStats().meshesDrawn, 0);
  group->SetEnabled(false);  // no group: the pieces may rest again
  world.Frames(kSettleFrames);
  Render();
  EXPECT_EQ(Resting(), 3);
}

}  // namespace
}  // namespace sky
