/*
 * Feeds colliders their fields from scene JSON, through the reflected loader and by direct
 * assignment, then steps the simulation and judges the shape that results. The evidence is
 * indirect: where a ray straight down hits, where a falling body comes to rest, and which errors
 * are returned or logged. A field write shows in ray results only once a step has run, so the
 * tests keep to the order build, step, write, step, ray. Each test makes its own fixture, and the
 * table tests make a new one per case, so no collider carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneFile.h"

namespace sky::test {
namespace {

// Parse errors and build errors both come back as a failed Status, so a caller has one value to
// assert on and one error text to search.
Status BuildScene(PhysicsFixture& f, const std::string& text) {
  auto doc = SceneFile::Parse(text, "levels/Physics.json");
  if (!doc) return Status::Fail(doc.error());
  f.scene().SetFile("levels/Physics.json");
  return SceneFile::Build(f.scene(), *doc, "levels/Physics.json");
}

TEST(ColliderFieldsTest, SceneFileBuildsBodiesAndColliders) {
  PhysicsFixture f;
  // The ground's top is at -0.5 + 1/2 = 0. The capsule's centre offset 0.9 is half its height 1.8,
  // which puts the object's origin at the capsule's lowest point, so resting on the ground means y
  // = 0. Freezing x and z rotation keeps it upright; a toppled capsule would leave the origin
  // elsewhere.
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
  // With three vertices the valid indices are 0 to 2, so 7 is refused, and the triangle number in
  // the message counts from 0. The last case has four indices, which do not divide into triangles
  // of three.
  const Case cases[] = {
      {"SphereCollider", R"({"radius": -1})", "field 'radius': must not be negative"},
      {"CapsuleCollider", R"({"direction": 5})", "field 'direction': must be 0 (x), 1 (y) or 2 (z)"},
      {"BoxCollider", R"({"size": [1, -2, 1]})", "field 'size': edge lengths must not be negative"},
      {"MeshCollider", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 7]})", "field 'triangles': triangle 0 uses a vertex index outside 0..2"},
      {"MeshCollider", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1, 0]})", "field 'triangles': holds 4 indices"},
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    // Capturing starts before the scene is built, so errors logged during the load and during the
    // steps are both seen.
    LogCapture log;
    const std::string text = std::string(R"({"objects": [{"name": "Thing", "components": [{"type": ")") + c.component +
                             R"(", "fields": )" + c.fields + "}]}]}";
    // A value of the right type but out of range does not fail the load: the build succeeds and
    // the complaint is looked for in the log after the steps.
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
  // A string where a number belongs stops the load itself, unlike the out-of-range numbers above,
  // so the error is read from the returned Status and no step is needed.
  const Status s = BuildScene(f, R"({"objects": [{"name": "Thing", "components": [{"type": "SphereCollider", "fields": {"radius": "big"}}]}]})");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("levels/Physics.json"), std::string::npos) << s.error();
  EXPECT_NE(s.error().find("radius"), std::string::npos) << s.error();
}

TEST(ColliderFieldsTest, MeshUnderABodyIsReportedAndStaysStatic) {
  PhysicsFixture f;
  LogCapture log;
  SceneObject* o = f.world.Create("Rock");
  // Without gravity nothing pulls the rock out from under the ray, so the hit below depends only
  // on the mesh still being there after the error.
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
  // The top is now the centre offset plus half the new height: 1 + 3/2 = 2.5.
  o->GetComponent<BoxCollider>()->center = {0, 1, 0};
  f.Step();
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  // Scale applies to the centre offset as well as the size: 2 * (1 + 1.5) = 5. The next ray starts
  // at 10 because 5 would be right on the surface.
  o->transform().SetLocalScale({1, 2, 1});
  f.Step();
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 5, 1e-3f);
}

// Writes made after the collider is simulated, by code or through the reflected fields,
// each seen at the next step (a ray straight down at x = rayX tells the shape).
TEST(ColliderFieldsTest, EveryWrittenFieldIsSeenAtTheNextStep) {
  using Make = std::function<Collider*(PhysicsFixture&)>;
  using Write = std::function<void(Collider&)>;
  struct Case {
    const char* name;
    Make make;
    Write write;
    float rayX;
    std::optional<float> hitY;  // none: the ray finds nothing
  };
  const Make box = [](PhysicsFixture& f) { return f.world.Create("Thing")->AddComponent<BoxCollider>(); };
  const Make sphere = [](PhysicsFixture& f) { return f.world.Create("Thing")->AddComponent<SphereCollider>(); };
  const Make capsule = [](PhysicsFixture& f) { return f.world.Create("Thing")->AddComponent<CapsuleCollider>(); };
  const Make bodyChild = [](PhysicsFixture& f) {  // a ball held still, with a second sphere on a child
    SceneObject* ball = f.Ball("Ball", {0, 0, 0}, 0.5f, false);
    PhysicsFixture::Body(ball).isKinematic = true;
    SceneObject* child = f.world.Create("Part", ball);
    // Three units out, the part is clear of the ball at the origin, so the ray at x = 3 tells the
    // child's sphere alone.
    child->transform().SetLocalPosition({3, 0, 0});
    return child->AddComponent<SphereCollider>();
  };
  const Make emptyMesh = [](PhysicsFixture& f) { return f.world.Create("Thing")->AddComponent<MeshCollider>(); };
  auto load = [](const char* fields) {
    return [fields](Collider& c) {
      LoadContext context;
      // A failed assertion here returns from this lambda only; the case still goes on to its step
      // and ray.
      ASSERT_TRUE(c.typeInfo()->LoadFields(c, Json::parse(fields), context)) << context.error;
    };
  };
  const Case cases[] = {
      {"box size", box, [](Collider& c) { static_cast<BoxCollider&>(c).size = {1, 3, 1}; }, 0, 1.5f},
      {"box centre", box, [](Collider& c) { c.center = {0, 2, 0}; }, 0, 2.5f},
      {"sphere radius", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }, 0, 2.0f},
      {"sphere centre", sphere, [](Collider& c) { c.center = {3, 0, 0}; }, 3, 0.5f},
      {"capsule height", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; }, 0, 2.0f},
      {"capsule radius", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1; }, 0, 1.0f},
      {"capsule direction", capsule,
       [](Collider& c) {
         // Height counts the round ends, so along x the capsule spans -2 to 2 and its straight
         // part ends at 2 - 0.5 = 1.5. The ray there meets the full radius, 0.5, where an upright
         // capsule would be missed altogether.
         static_cast<CapsuleCollider&>(c).direction = 0;
         static_cast<CapsuleCollider&>(c).height = 4;
       },
       1.5f, 0.5f},
      {"solid made a trigger", box, [](Collider& c) { c.isTrigger = true; }, 0, std::nullopt},
      {"trigger made solid", [](PhysicsFixture& f) {
         Collider* c = f.world.Create("Thing")->AddComponent<BoxCollider>();
         // Set before the first step, so the collider is first simulated as a trigger and the
         // later write has to turn it solid.
         c->isTrigger = true;
         return c;
       },
       [](Collider& c) { c.isTrigger = false; }, 0, 0.5f},
      {"part of a body", bodyChild, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1; }, 3, 1.0f},
      {"size from a file", box, load(R"({"size": [1, 3, 1]})"), 0, 1.5f},
      {"centre and trigger from a file", box, load(R"({"center": [0, 2, 0], "isTrigger": false})"), 0, 2.5f},
      {"capsule from a file", capsule, load(R"({"radius": 0.25, "height": 6})"), 0, 3.0f},
      {"mesh primitive, a plain field", emptyMesh, [](Collider& c) { static_cast<MeshCollider&>(c).primitive = MeshPrimitive::Plane; }, 0, 0.0f},
      {"written and written back", box,
       [](Collider& c) {
         // No step runs between the two writes, so only the last may count; the first would put
         // the top at 2.5.
         static_cast<BoxCollider&>(c).size = {1, 5, 1};
         static_cast<BoxCollider&>(c).size = {1, 1, 1};
       },
       0, 0.5f},
      {"written while disabled", box,
       [](Collider& c) {
         c.SetEnabled(false);
         static_cast<BoxCollider&>(c).size = {1, 3, 1};
         c.SetEnabled(true);
       },
       0, 1.5f},
  };
  for (const Case& c : cases) {
    PhysicsFixture f;
    Collider* collider = c.make(f);
    // These steps put the original shape into the simulation, so the write that follows changes a
    // live collider and not one still waiting to be created.
    f.Step(2);
    c.write(*collider);
    f.Step();
    RaycastHit hit;
    const bool found = Physics::Raycast({c.rayX, 10, 0}, {0, -1, 0}, hit, 20);
    // A mismatch ends the whole test, leaving later cases unrun, while a wrong height below lets
    // them continue. Past this check a hit also guarantees that hitY holds a value.
    ASSERT_EQ(found, c.hitY.has_value()) << c.name;
    if (found) {
      EXPECT_NEAR(hit.point.y, *c.hitY, 1e-3f) << c.name;
    }
  }
}

// A collider written and then gone before the step leaves nothing behind to check.
TEST(ColliderFieldsTest, AColliderWrittenThenDestroyedOrDisabledIsNotCheckedAfterwards) {
  PhysicsFixture f;
  SceneObject* gone = f.Box("Gone", {0, 0, 0}, {1, 1, 1});
  SceneObject* off = f.Box("Off", {3, 0, 0}, {1, 1, 1});
  f.Step();
  // Both writes are left pending, with no step before one object is destroyed and the other's
  // collider disabled.
  gone->GetComponent<BoxCollider>()->size = {2, 2, 2};
  off->GetComponent<BoxCollider>()->size = {2, 2, 2};
  f.scene().Destroy(gone);
  off->GetComponent<BoxCollider>()->SetEnabled(false);
  f.world.Frames(1, 0);  // no step: the destroy at the frame's end comes first
  f.Step(2);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20));
  EXPECT_FALSE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 20));
  // The size written before disabling must survive: the top is at 2/2 = 1, where the old size
  // would give 0.5.
  off->GetComponent<BoxCollider>()->SetEnabled(true);
  f.Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, hit, 20));
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
}

}  // namespace
}  // namespace sky::test
