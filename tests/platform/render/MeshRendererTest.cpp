// Meshes, materials, lighting, fog, blob shadows and batching, on real renders.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>

#include "RenderFixture.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace sky {
namespace {

using test::RenderFixture;
using MeshRendererTest = RenderFixture;

class PrimitiveTest : public RenderFixture, public ::testing::WithParamInterface<PrimitiveType> {};

TEST_P(PrimitiveTest, EachShapeCoversTheCentreAndLeavesTheCornersAlone) {
  MeshRenderer* r = AddBox({0, 0, 6});
  r->primitive = GetParam();
  if (GetParam() == PrimitiveType::Plane) r->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // face the camera
  if (GetParam() == PrimitiveType::Plane) r->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
  const Image image = Render();
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), kRed)) << image.At(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(image.At(2, 2), kSky));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                           PrimitiveType::Cylinder, PrimitiveType::Plane),
                         [](const auto& info) {
                           return std::string(EnumNames<PrimitiveType>::names[static_cast<int>(info.param)]);
                         });

TEST_F(MeshRendererTest, OnlyFrontFacesAreDrawn) {
  // From inside a box every face is seen from behind.
  AddBox({0, 0, 0})->transform().SetLocalScale({4, 4, 4});
  EXPECT_TRUE(Near(Render().At(kWidth / 2, kHeight / 2), kSky));
}

TEST_F(MeshRendererTest, SunLightsFacesTurnedToItMoreThanFacesTurnedAway) {
  SceneObject* sun = world.Create("Sun");
  sun->AddComponent<Light>();
  sun->transform().SetRotation(Quaternion::LookRotation(Vector3(1, 0, 0)));  // shining toward +x
  for (float x : {-1.2f, 1.2f}) {
    MeshRenderer* r = AddBox({x, 0, 6});
    r->material = Material{};
    r->primitive = PrimitiveType::Sphere;
  }
  const Image image = Render();
  // The left sphere's left side faces the light's origin; the right sphere's right side faces away.
  const Vector3 litSide = camera->WorldToScreenPoint({-1.6f, 0, 5.8f});
  const Vector3 darkSide = camera->WorldToScreenPoint({1.6f, 0, 5.8f});
  const float lit = image.AtScreen(litSide.x, litSide.y).r, dark = image.AtScreen(darkSide.x, darkSide.y).r;
  EXPECT_GT(lit, dark + 0.2f) << lit << " vs " << dark;
  EXPECT_GT(dark, 0.05f);  // ambient still shows the dark side
}

TEST_F(MeshRendererTest, DistanceFogTakesFarObjectsToTheFogColour) {
  auto* settings = world.Create("Settings")->AddComponent<RenderSettings>();
  settings->fogColor = Color(0, 1, 0);
  settings->fogStart = 10;
  settings->fogEnd = 20;
  AddBox({0, 0, 5});
  MeshRenderer* far = AddBox({0, 0, 40});
  far->transform().SetLocalScale({40, 40, 1});
  const Image image = Render();
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), kRed));
  EXPECT_TRUE(Near(image.At(kWidth / 2 + 40, kHeight / 2), Color(0, 1, 0))) << image.At(kWidth / 2 + 40, kHeight / 2);
}

TEST_F(MeshRendererTest, BlobShadowDarkensTheGroundUnderACharacterOnly) {
  camera->transform().SetPositionAndRotation({0, 4, -2}, Quaternion::Euler(60, 0, 0));
  MeshRenderer* ground = AddBox({0, -0.5f, 3});
  ground->material = Material{};
  ground->transform().SetLocalScale({20, 1, 20});
  SceneObject* character = world.Create("Character");
  character->transform().SetPosition({0, 0.5f, 3});
  character->AddComponent<BlobShadow>()->strength = 0.8f;
  const Vector3 under = camera->WorldToScreenPoint({0, 0, 3});
  const Vector3 aside = camera->WorldToScreenPoint({2, 0, 3});
  const Image image = Render();
  const float shaded = image.AtScreen(under.x, under.y).g, open = image.AtScreen(aside.x, aside.y).g;
  EXPECT_LT(shaded, open * 0.5f) << shaded << " vs " << open;
}

TEST_F(MeshRendererTest, TwoThousandBoxesTakeAFewDrawCalls) {
  for (int i = 0; i < 2000; ++i) {
    MeshRenderer* r = AddBox({static_cast<float>(i % 50) * 2 - 50, static_cast<float>(i / 50) * 0.5f - 10, 40});
    r->material.emissive = Color(static_cast<float>(i % 7) / 7, 0.5f, 0.5f);  // colours do not split batches
    r->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
  }
  for (int i = 0; i < 20; ++i) AddBox({static_cast<float>(i), 0, 30})->primitive = PrimitiveType::Sphere;
  Render();
  const RenderStats& stats = window->lastFrameStats();
  EXPECT_EQ(stats.meshesDrawn + stats.meshesCulled, 2020);
  EXPECT_GT(stats.meshesCulled, 0);  // the view does not hold the whole grid
  EXPECT_EQ(stats.drawCalls - stats.shadowDrawCalls, 2);  // boxes, spheres
  EXPECT_LE(stats.shadowDrawCalls, 2);                     // the same two batches cast the sun's shadow
}

TEST_F(MeshRendererTest, TextureFromPngIsMultipliedByTheColour) {
  test::TempDir dir;
  const std::string path = (dir / "white.png").string();
  const uint8_t pixels[] = {255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255};
  ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 8));
  MeshRenderer* r = AddBox({0, 0, 5});
  r->material.emissive = Color(0, 0, 0);
  r->material.color = Color(1, 1, 1);
  r->material.texture = path;
  RenderSettings* rs = world.Create("Flat")->AddComponent<RenderSettings>();
  rs->ambientSkyColor = rs->ambientGroundColor = Color(1, 1, 1);
  world.Create("Dark sun")->AddComponent<Light>()->intensity = 0;
  const Image image = Render();
  const Color centre = image.At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.b, 0.9f);
  EXPECT_GT(centre.g, 0.9f);
  EXPECT_LT(centre.r, 0.8f);  // a blend of white and cyan texels
}

TEST_F(MeshRendererTest, MissingFilesAreReportedOnceNamingFileAndFieldAndDrawNoCrash) {
  LogCapture log;
  MeshRenderer* textured = AddBox({-1, 0, 5}, kRed, "Textured");
  textured->material.texture = "textures/absent.png";
  MeshRenderer* meshed = AddBox({1, 0, 5}, kRed, "Meshed");
  meshed->primitive = PrimitiveType::Mesh;
  meshed->mesh = "meshes/absent.json";
  Render();
  Render();
  EXPECT_EQ(log.Count("absent.png"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Textured', field 'material.texture'"));
  EXPECT_EQ(log.Count("absent.json"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Meshed', field 'mesh'"));
  const Vector3 p = camera->WorldToScreenPoint({-1, 0, 5});
  EXPECT_TRUE(Near(window->ReadPixels().AtScreen(p.x, p.y), kRed));  // drawn untextured
}

TEST_F(MeshRendererTest, StaticMeshFileIsDrawn) {
  test::TempDir dir;
  const std::string path = (dir / "quad.json").string();
  std::ofstream(path) << R"({"positions": [[-1,-1,0],[1,-1,0],[1,1,0],[-1,1,0]],
                             "normals": [[0,0,-1],[0,0,-1],[0,0,-1],[0,0,-1]],
                             "indices": [0, 2, 1, 0, 3, 2]})";
  MeshRenderer* r = AddBox({0, 0, 5});
  r->primitive = PrimitiveType::Mesh;
  r->mesh = path;
  EXPECT_TRUE(Near(Render().At(kWidth / 2, kHeight / 2), kRed));
}

struct BadMeshCase {
  const char* json;
  const char* expected;  // in the error
};

class BadMeshTest : public ::testing::TestWithParam<BadMeshCase> {};

TEST_P(BadMeshTest, NamesTheFileAndTheField) {
  auto m = MeshData::FromJson(Json::parse(GetParam().json), "meshes/x.json");
  ASSERT_FALSE(m.ok());
  EXPECT_NE(m.error().find("meshes/x.json"), std::string::npos) << m.error();
  EXPECT_NE(m.error().find(GetParam().expected), std::string::npos) << m.error();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadMeshTest,
    ::testing::Values(BadMeshCase{R"({"indices": [0, 1, 2]})", "'positions'"},
                      BadMeshCase{R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 7]})", "'indices' [2]"},
                      BadMeshCase{R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1]})", "whole triangles"},
                      BadMeshCase{R"({"positions": [[0,0],[1,0,0],[0,1,0]], "indices": [0, 1, 2]})", "'positions' [0]"},
                      BadMeshCase{R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "normals": [[0,0,1]], "indices": [0,1,2]})",
                                  "'normals'"}));

TEST_F(MeshRendererTest, SceneFileFieldsLoadAndBadValuesNameTheField) {
  SceneObject* o = world.Create("Loaded");
  auto* r = o->AddComponent<MeshRenderer>();
  const TypeInfo* type = ComponentRegistry::Global().Find("MeshRenderer");
  ASSERT_NE(type, nullptr);
  LoadContext ok;
  ASSERT_TRUE(type->LoadFields(*r, Json::parse(R"({"primitive": "Sphere", "material": {"color": [0, 1, 0],
                                                    "texture": "t.png", "emissive": "#FF0000"}})"), ok))
      << ok.error;
  EXPECT_EQ(r->primitive, PrimitiveType::Sphere);
  EXPECT_EQ(r->material.color, Color(0, 1, 0));
  EXPECT_EQ(r->material.texture, "t.png");
  EXPECT_EQ(r->material.emissive, Color(1, 0, 0));
  LoadContext bad;
  EXPECT_FALSE(type->LoadFields(*r, Json::parse(R"({"primitive": "Teapot"})"), bad));
  EXPECT_NE(bad.error.find("Teapot"), std::string::npos) << bad.error;
  for (const char* name : {"Camera", "Light", "RenderSettings", "SkinnedMeshRenderer", "BlobShadow", "LineRenderer",
                           "ParticleSystem"})
    EXPECT_NE(ComponentRegistry::Global().Find(name), nullptr) << name;
}

// Renderers leave the draw list in any order (destroyed, or disabled), while others
// leave and join again: every frame draws exactly the ones left, each where it stands.
class RemovalOrderTest : public RenderFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RemovalOrderTest, TheRenderersLeftAreExactlyTheOnesDrawn) {
  constexpr int kSide = 4;
  struct Box {
    MeshRenderer* renderer;  // none once destroyed
    Vector3 position;
    bool shown = true;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < kSide * kSide; ++i) {
    const Vector3 at((i % kSide - 1.5f) * 2.5f, (i / kSide - 1.5f) * 2.0f, 14);
    boxes.push_back({AddBox(at), at});
    boxes.back().renderer->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  }
  std::mt19937 rng(GetParam());
  for (int left = kSide * kSide; left > 0; --left) {
    std::vector<Box*> shown;
    for (Box& b : boxes)
      if (b.shown) shown.push_back(&b);
    Box& gone = *shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(rng)];
    gone.shown = false;
    if (left % 3 == 0) {
      gone.renderer->SetEnabled(false);
    } else {
      world.scene().Destroy(&gone.renderer->gameObject());
      gone.renderer = nullptr;
    }
    world.Frames(1);  // destroys happen at the end of the frame
    Box& rejoins = *shown[std::uniform_int_distribution<size_t>(0, shown.size() - 1)(rng)];
    if (rejoins.shown) {
      rejoins.renderer->SetEnabled(false);
      rejoins.renderer->SetEnabled(true);
    }
    const Image image = Render();
    ASSERT_EQ(window->lastFrameStats().meshesDrawn, left - 1);
    for (const Box& b : boxes) {
      const Vector3 at = camera->WorldToScreenPoint(b.position);
      EXPECT_TRUE(Near(image.AtScreen(at.x, at.y), b.shown ? kRed : kSky)) << "box " << (&b - boxes.data());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RemovalOrderTest, ::testing::Values(1u, 2u, 3u, 4u));

// A renderer's world bounds are kept between frames: every change that can carry a mesh
// culled last frame into view (or one seen last frame out of it) must be seen by the next.
TEST_F(MeshRendererTest, EveryChangeThatMovesAMeshAcrossTheViewsEdgeIsSeenTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(MeshRenderer&, SceneObject& holder)> in, out;
  };
  const Vector3 offScreen(8, 0, 6);  // right of the view, which is about 4.6 m wide each side at 6 m
  const std::vector<Case> cases = {
      {"moved", [](MeshRenderer& r, SceneObject&) { r.transform().SetPosition({0, 0, 6}); },
       [&](MeshRenderer& r, SceneObject&) { r.transform().SetPosition(offScreen); }},
      {"parent moved", [](MeshRenderer&, SceneObject& h) { h.transform().SetPosition({-8, 0, 0}); },
       [](MeshRenderer&, SceneObject& h) { h.transform().SetPosition({0, 0, 0}); }},
      {"scaled", [](MeshRenderer& r, SceneObject&) { r.transform().SetLocalScale({9, 1, 1}); },
       [](MeshRenderer& r, SceneObject&) { r.transform().SetLocalScale({1, 1, 1}); }},
      {"made a larger shape", [](MeshRenderer& r, SceneObject&) { r.primitive = PrimitiveType::Plane; },
       [](MeshRenderer& r, SceneObject&) { r.primitive = PrimitiveType::Box; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* holder = world.Create("Holder");
    MeshRenderer* r = AddBox(offScreen);
    r->transform().SetParent(&holder->transform());
    r->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // a plane faces the camera; a box is a box
    Render();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(Cover(Render(), kRed).count, 0);
    c.in(*r, *holder);
    EXPECT_GT(Cover(Render(), kRed).count, 0);
    EXPECT_TRUE(r->isVisible());
    c.out(*r, *holder);
    EXPECT_EQ(Cover(Render(), kRed).count, 0);
    EXPECT_FALSE(r->isVisible());
    world.scene().Destroy(holder);
    world.Frames(1);
  }
}

// Blended meshes of one batch are drawn far to near, whichever was made first and
// however far apart they stand, so the nearer one is layered over the farther one.
TEST_F(MeshRendererTest, BlendedMeshesAreLayeredFarToNear) {
  struct Case {
    const char* name;
    bool nearFirst;
    float farZ;  // m; the near one stands at 6 m
  };
  const Case cases[] = {{"near made first", true, 9}, {"far made first", false, 9}, {"far one just behind", true, 6.5f},
                        {"far one far behind", false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto add = [&](float z, const Color& color) {
      MeshRenderer* r = AddBox({0, 0, z}, color, "Blended");
      r->material.color = Color(0, 0, 0, 0.5f);
      r->transform().SetLocalScale(Vector3(1, 1, 0.1f) * (z / 6));  // the same size on screen
      return r;
    };
    MeshRenderer* near = c.nearFirst ? add(6, kRed) : nullptr;
    MeshRenderer* far = add(c.farZ, Color(0, 0, 1, 1));
    if (!near) near = add(6, kRed);
    const Color seen = Render().At(kWidth / 2, kHeight / 2);
    const Color behind = Color(0.5f * kSky.r, 0.5f * kSky.g, 0.5f + 0.5f * kSky.b, 1);  // the far one over the sky
    EXPECT_TRUE(Near(seen, Color(0.5f + 0.5f * behind.r, 0.5f * behind.g, 0.5f * behind.b, 1), 0.06f))
        << seen.r << " " << seen.g << " " << seen.b;
    world.scene().Destroy(&near->gameObject());
    world.scene().Destroy(&far->gameObject());
    world.Frames(1);
  }
}

// Draw order across batches: shapes whose depths interleave still take one call a shape,
// and blended meshes come after every opaque one, even when one was found first.
TEST_F(MeshRendererTest, OpaqueBatchesStayWholeAndComeBeforeBlendedOnes) {
  MeshRenderer* glass = AddBox({0, 0, 5}, kRed, "Glass");  // made first, found first
  glass->material.color = Color(0, 0, 0, 0.5f);
  MeshRenderer* wall = AddBox({0, 0, 9}, Color(0, 0, 1, 1), "Wall");
  wall->transform().SetLocalScale({3, 3, 0.2f});
  for (int i = 0; i < 20; ++i) {
    MeshRenderer* r = AddBox({i % 2 ? 3.0f : -3.0f, -1.5f, 8 + static_cast<float>(i)});
    r->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    if (i % 2) r->primitive = PrimitiveType::Sphere;
  }
  const Color seen = Render().At(kWidth / 2, kHeight / 2);
  const RenderStats& stats = window->lastFrameStats();
  EXPECT_EQ(stats.meshesDrawn, 22);
  EXPECT_EQ(stats.drawCalls - stats.shadowDrawCalls, 3);  // opaque boxes, spheres, the blended box
  EXPECT_TRUE(Near(seen, Color(0.5f, 0, 0.5f, 1), 0.06f)) << seen.r << " " << seen.g << " " << seen.b;
}

// Visibility belongs to the last frame drawn and to the renderer while it is registered.
TEST_F(MeshRendererTest, IsVisibleOnlyWhileDrawn) {
  MeshRenderer* r = AddBox({0, 0, 6});
  EXPECT_FALSE(r->isVisible());  // not drawn yet
  Render();
  EXPECT_TRUE(r->isVisible());
  r->SetEnabled(false);
  EXPECT_FALSE(r->isVisible());
  Render();
  EXPECT_FALSE(r->isVisible());
  r->SetEnabled(true);
  EXPECT_FALSE(r->isVisible());  // back in the list, not drawn since
  Render();
  EXPECT_TRUE(r->isVisible());
  r->gameObject().SetActive(false);
  EXPECT_FALSE(r->isVisible());
}

}  // namespace
}  // namespace sky
