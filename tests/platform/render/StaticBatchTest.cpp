// Static batches: geometry merged into chunks by where it lies, chunks drawn only when in
// view, props drawn instanced.
#include "RenderFixture.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/StaticBatch.h"

namespace sky {
namespace {

using test::RenderFixture;

SurfaceLook Flat(const Color& c) {
  SurfaceLook look;
  look.color = c;
  return look;
}

// A 4 m wall facing -z (toward a camera at the origin) centred at x, z.
WorldMesh Wall(float x, float z, const Color& c = Color(1, 1, 1)) {
  WorldMesh m;
  m.AddBox({x - 2, -2, z}, {x + 2, 2, z + 1}, Flat(c), Flat(c));
  return m;
}

TEST(StaticBatchChunks, TrianglesGoToTheChunkUnderThemPerMaterial) {
  StaticBatch batch;
  batch.chunkSize = 10;
  WorldMesh m = Wall(5, 5);
  m.Append(Wall(25, 5));
  m.Append(Wall(5, -15));
  batch.Add(m);
  batch.Add(Wall(5, 5), 1);  // another material, same place
  ASSERT_EQ(batch.chunks().size(), 4u);
  EXPECT_EQ(batch.triangleCount(), m.triangleCount() + Wall(5, 5).triangleCount());
  for (const StaticBatch::Chunk& c : batch.chunks()) {
    // Every vertex of a chunk lies in or next to its cell, and its box holds them all.
    EXPECT_EQ(c.mesh.triangleCount(), 10);  // four walls and a top
    EXPECT_EQ(c.mesh.vertices.size(), 20u) << "shared corners stay shared";
    EXPECT_GE(c.lo.x, c.cellX * 10.0f - 2.5f);
    EXPECT_LE(c.hi.x, (c.cellX + 1) * 10.0f + 2.5f);
  }
  EXPECT_NE(batch.chunks()[0].material, batch.chunks()[3].material);
}

TEST(FrustumTest, BoxesAheadAreSeenAndBoxesBehindOrAsideAreNot) {
  const Matrix4 view = Matrix4::TRS({0, 0, 0}, Quaternion::Identity(), Vector3::One()).Inverse();
  Matrix4 proj;  // 90 degrees each way, near 1, far 100
  for (float& v : proj.m) v = 0;
  proj.m[0] = proj.m[5] = 1;
  proj.m[10] = 101.0f / 99;
  proj.m[11] = 1;
  proj.m[14] = -200.0f / 99;
  const Frustum f = Frustum::FromMatrix(proj * view);
  struct Case {
    Vector3 lo, hi;
    bool seen;
  };
  const Case cases[] = {{{-1, -1, 10}, {1, 1, 12}, true},     {{-1, -1, -12}, {1, 1, -10}, false},
                        {{-50, -1, -5}, {50, 1, 5}, true},    {{30, -1, 10}, {32, 1, 12}, false},
                        {{-1, -1, 150}, {1, 1, 160}, false},  {{-1, -1, 90}, {1, 1, 150}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.SeesBox(c.lo, c.hi), c.seen) << ToString(c.lo);
    EXPECT_EQ(f.SeesSphere((c.lo + c.hi) * 0.5f, (c.hi - c.lo).Magnitude() * 0.5f), c.seen) << ToString(c.lo);
  }
}

class StaticBatchRender : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    RenderQuality::Set(QualityLevel::High);
    batch = world.Create("World")->AddComponent<StaticBatch>();
    batch->chunkSize = 20;
  }
  void TearDown() override { RenderQuality::Set(QualityLevel::High); }
  StaticBatch* batch = nullptr;
};

TEST_F(StaticBatchRender, ChunksBehindTheCameraAreDroppedAndThoseAheadKept) {
  // One wall in the middle of each of four 20 m cells; the camera stands at x = 10.
  camera->transform().SetPosition({10, 0, 0});
  batch->Add(Wall(10, 10, Color(1, 0, 0)));
  batch->Add(Wall(10, 50, Color(1, 0, 0)));
  batch->Add(Wall(10, -30, Color(0, 1, 0)));
  batch->Add(Wall(70, -30, Color(0, 1, 0)));
  ASSERT_EQ(batch->chunks().size(), 4u);
  Image ahead = Render();
  const RenderStats& stats = window->lastFrameStats();
  EXPECT_EQ(stats.chunksDrawn, 2);
  EXPECT_EQ(stats.chunksCulled, 2);
  EXPECT_GT(ahead.At(kWidth / 2, kHeight / 2).r, 0.3f);  // the near red wall is drawn
  camera->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  Render();
  EXPECT_EQ(window->lastFrameStats().chunksDrawn, 1);  // the green wall straight behind; the other is far aside
  EXPECT_EQ(window->lastFrameStats().chunksCulled, 3);
}

TEST_F(StaticBatchRender, PropsOfEveryChunkInViewShareOneDrawPerShape) {
  for (int i = 0; i < 200; ++i) {
    const float x = static_cast<float>(i % 20) * 3 - 30, z = static_cast<float>(i / 20) * 6 + 8;
    batch->AddProp(PrimitiveType::Box, Matrix4::TRS({x, -1, z}, Quaternion::Identity(), Vector3::One()), Color(1, 1, 1));
    batch->AddProp(PrimitiveType::Sphere, Matrix4::TRS({x, 1, z}, Quaternion::Identity(), Vector3::One()), Color(1, 1, 1));
  }
  batch->AddProp(PrimitiveType::Box, Matrix4::TRS({0, 0, -40}, Quaternion::Identity(), Vector3::One()), Color(1, 1, 1));
  Render();
  const RenderStats& stats = window->lastFrameStats();
  EXPECT_EQ(stats.drawCalls - stats.shadowDrawCalls, 2);  // boxes, spheres
  EXPECT_GT(stats.propsDrawn, 100);
  EXPECT_LT(stats.propsDrawn, 401) << "the prop behind the camera is not drawn";
}

}  // namespace
}  // namespace sky
