#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneFile.h"

namespace sky::test {
namespace {

Status BuildScene(PhysicsFixture& f, const std::string& text) {
  auto doc = SceneFile::Parse(text, "levels/Physics.json");
  if (!doc) return Status::Fail(doc.error());
  f.scene().SetFile("levels/Physics.json");
  return SceneFile::Build(f.scene(), *doc, "levels/Physics.json");
}

TEST(ColliderFieldsTest, SceneFileBuildsBodiesAndColliders) {
  PhysicsFixture f;
  ASSERT_TRUE(BuildScene(f, R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Hero", "position": [0, 3, 0], "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
      {"type": "Rigidbody", "fields": {"mass": 70, "freezeRotationX": true, "freezeRotationZ": true, "continuousCollision": true}}]}
  ]})"));
  f.Step(100);
  SceneObject* hero = f.scene().Find("Hero");
  EXPECT_NEAR(hero->transform().position().y, 0, 0.02f) << "the capsule's bottom rests on the ground";
  EXPECT_FLOAT_EQ(PhysicsFixture::Body(hero).mass, 70);
}

TEST(ColliderFieldsTest, BadValuesNameTheFileAndField) {
  struct Case {
    const char* component;
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {"SphereCollider", R"({"radius": -1})", "field 'radius': must not be negative"},
      {"CapsuleCollider", R"({"direction": 5})", "field 'direction': must be 0 (x), 1 (y) or 2 (z)"},
      {"BoxCollider", R"({"size": [1, -2, 1]})", "field 'size': edge lengths must not be negative"},
      {"MeshCollider", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 7]})", "field 'triangles': triangle 0 uses a vertex index outside 0..2"},
      {"MeshCollider", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1, 0]})", "field 'triangles': holds 4 indices"},
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    LogCapture log;
    const std::string text = std::string(R"({"objects": [{"name": "Thing", "components": [{"type": ")") + c.component +
                             R"(", "fields": )" + c.fields + "}]}]}";
    ASSERT_TRUE(BuildScene(f, text)) << c.component;
    f.Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("levels/Physics.json: object 'Thing', component '") + c.component + "', " +
                                                  c.message))
        << c.component << " " << c.fields;
    Physics::Raycast({0, 5, 0}, {0, -1, 0});  // the fallback shape is usable
  }
}

TEST(ColliderFieldsTest, WrongFieldTypesFailTheLoadWithTheField) {
  PhysicsFixture f;
  const Status s = BuildScene(f, R"({"objects": [{"name": "Thing", "components": [{"type": "SphereCollider", "fields": {"radius": "big"}}]}]})");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("levels/Physics.json"), std::string::npos) << s.error();
  EXPECT_NE(s.error().find("radius"), std::string::npos) << s.error();
}

TEST(ColliderFieldsTest, MeshUnderABodyIsReportedAndStaysStatic) {
  PhysicsFixture f;
  LogCapture log;
  SceneObject* o = f.world.Create("Rock");
  o->AddComponent<Rigidbody>()->useGravity = false;
  o->AddComponent<MeshCollider>()->SetPrimitive(MeshPrimitive::Cube);
  f.Step(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "component 'MeshCollider'"));
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST(ColliderFieldsTest, ChangedFieldsRebuildTheShape) {
  PhysicsFixture f;
  SceneObject* o = f.Box("Crate", {}, {1, 1, 1});
  f.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  o->GetComponent<BoxCollider>()->size = {1, 3, 1};
  o->GetComponent<BoxCollider>()->center = {0, 1, 0};
  f.Step();
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  o->transform().SetLocalScale({1, 2, 1});
  f.Step();
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 5, 1e-3f);
}

}  // namespace
}  // namespace sky::test
