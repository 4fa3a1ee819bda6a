// Scene and template files: loading, references, templates, dumps and errors.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "TestComponents.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"

namespace sky {
namespace {

using test::Everything;
using test::Recorder;

// GoogleTest builds a new fixture object for each test, so each starts with its own engine and
// scene. The content root is static and outlives the object, which is why SetUp points it at the
// test data and TearDown puts the usual one back for other suites in the same program.
class SceneFileTest : public ::testing::Test {
 protected:
  // The component types must be registered before a scene file names them. The template cache is
  // emptied after the root is switched, so that a template used here is read under this root and
  // not taken from an earlier test.
  void SetUp() override {
    test::RegisterTestComponents();
    Content::SetRoot(SKY_TEST_DATA_DIR);
    TemplateRef::ClearCache();
  }
  void TearDown() override { Content::SetRoot(SKY_TEST_CONTENT_DIR); }
  // Parses and builds in one step and hands back the first failure. Both stages get the same name,
  // "test.json", so an error can be checked for the file name whichever stage reports it.
  Status Load(const std::string& text) {
    auto doc = SceneFile::Parse(text, "test.json");
    if (!doc) return Status::Fail(doc.error());
    return SceneFile::Build(world.scene(), *doc, "test.json");
  }
  test::EngineFixture world;
};

TEST_F(SceneFileTest, LoadsHierarchyTransformsFieldsAndReferences) {
  auto doc = SceneFile::Read("scenes/Yard.json");
  ASSERT_TRUE(doc) << doc.error();
  Status s = SceneFile::Build(world.scene(), *doc, "scenes/Yard.json");
  ASSERT_TRUE(s) << s.error();
  Scene& scene = world.scene();

  EXPECT_EQ(scene.Find("Ground")->layer(), Layers::NameToLayer("Obstical"));
  SceneObject* spawner = scene.Find("Spawner");
  ASSERT_NE(spawner, nullptr);
  // A forward direction of nearly +x shows that the rotation in the file reached the transform.
  // The tolerance covers the rounding of the trigonometry.
  EXPECT_NEAR(spawner->transform().forward().x, 1, 1e-4f);
  auto* e = spawner->GetComponent<Everything>();
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, 7);
  EXPECT_FLOAT_EQ(e->speed, 2.5f);
  EXPECT_EQ(e->title, "gate");
  EXPECT_EQ(e->offset, (Vector3{1, 0, -1}));
  // The angle between the two rotations is compared, not their components, because a quaternion
  // and its negative stand for the same turn.
  EXPECT_NEAR(Quaternion::Angle(e->turn, Quaternion::Euler(0, 45, 0)), 0, 0.01f);
  // Channels are held as fractions of one: 128 of 255 is about 0.502.
  EXPECT_NEAR(e->tint.g, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(e->mood, test::Mood::Angry);
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(e->route.size(), 2u);
  EXPECT_EQ(e->route[1].point, (Vector3{5, 0, 5}));
  EXPECT_EQ(e->target.get(), scene.Find("Ground"));
  ASSERT_TRUE(e->recorder);  // a component on an inactive child
  EXPECT_FALSE(e->recorder->enabled());
  EXPECT_EQ(e->friends.size(), 2u);
  // The second entry is an empty handle, yet the size above is still two: an entry that refers to
  // nothing keeps its place in the list and does not shift the ones after it.
  EXPECT_FALSE(e->friends[1]);
  EXPECT_EQ(e->spawn.path(), "templates/Guard.json");
  EXPECT_EQ(scene.Find("Spawner/Eye"), nullptr);  // inactive objects are not found

  // The template entry: its own name and position, its count overridden, references inside it resolved.
  SceneObject* guard = scene.Find("Guard 2");
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->tag(), "Player");
  // Exactly one component of this type shows that the entry's override was merged into the
  // template's component and did not add a second one beside it.
  EXPECT_EQ(guard->GetComponents<Everything>().size(), 1u);
  auto* ge = guard->GetComponent<Everything>();
  EXPECT_EQ(ge->count, 9);
  EXPECT_EQ(ge->target.get(), scene.Find("Guard 2/Hand"));
  EXPECT_EQ(ge->recorder.get(), guard->GetComponent<Recorder>());
}

TEST_F(SceneFileTest, InstantiatedTemplateCopiesFieldsAndHierarchyAndGetsCallbacks) {
  // The list of calls is static and shared by the whole program, so whatever earlier tests left in
  // it must go before the exact comparison below.
  test::Calls().clear();
  SceneObject* a = world.scene().Instantiate(TemplateRef("templates/Guard.json"), {1, 0, 0}, Quaternion::Identity());
  SceneObject* b = world.scene().Instantiate(TemplateRef("templates/Guard.json"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->transform().position(), (Vector3{1, 0, 0}));
  // The prefix is the recorder's label, which is "r" unless a field sets it. Seeing "guard:create"
  // therefore proves that fields are filled in before OnCreate runs. The order also shows that the
  // first copy is created and activated before the second one begins.
  EXPECT_EQ(test::Calls(), (std::vector<std::string>{"guard:create", "guard:activate", "guard:create", "guard:activate"}));
  // Each copy's references point into that copy.
  EXPECT_EQ(a->GetComponent<Everything>()->target.get(), a->transform().Find("Hand") ? &a->transform().Find("Hand")->gameObject() : nullptr);
  EXPECT_EQ(b->GetComponent<Everything>()->recorder.get(), b->GetComponent<Recorder>());
}

// Sets up one reference of each kind: "Outside" is a separate root, while "Part" is a child of the
// object being copied. A copy must share the first with its original but point to its own version
// of the second.
TEST_F(SceneFileTest, CopyOfALiveObjectKeepsOutsideReferencesAndRemapsInsideOnes) {
  SceneObject* outside = world.Create("Outside");
  SceneObject* original = world.Create("Original");
  SceneObject* part = world.Create("Part", original);
  auto* e = original->AddComponent<Everything>();
  e->count = 42;
  e->target = outside;
  e->friends = {part};
  SceneObject* copy = world.scene().Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  auto* ce = copy->GetComponent<Everything>();
  EXPECT_EQ(ce->count, 42);
  EXPECT_EQ(ce->target.get(), outside);
  ASSERT_EQ(ce->friends.size(), 1u);
  EXPECT_EQ(ce->friends[0].get(), &copy->transform().Find("Part")->gameObject());
  // Checked apart from the line above so that a copy still tied to the original's child is
  // reported plainly.
  EXPECT_NE(ce->friends[0].get(), part);
}

// A watched object keeps its watch when it is re-parented during a run, as a character
// riding another body is; a path under a root still wins, and an absent one still fails.
TEST_F(SceneFileTest, WatchesFindObjectsReParentedBelowOtherRoots) {
  Scene& scene = world.scene();
  SceneObject* rider = world.Create("Rider");
  world.Create("Hat", rider)->transform().SetLocalPosition({0, 2, 0});
  SceneObject* mount = world.Create("Mount");
  mount->transform().SetPosition({5, 0, 0});
  // Passing false keeps the local pose. The rider's local position is zero, so it lands on the
  // mount at (5, 0, 0), and the hat two units above it at (5, 2, 0). The first two watches below
  // still name the rider as if it were a root, and the third gives the full path.
  rider->transform().SetParent(&world.Create("Saddle", mount)->transform(), false);
  struct Case {
    const char* watch;
    Vector3 position;
  } cases[] = {
      {"Rider/Transform.position", {5, 0, 0}},
      {"Rider/Hat/Transform.position", {5, 2, 0}},
      {"Mount/Saddle/Rider/Transform.position", {5, 0, 0}},
  };
  for (const Case& c : cases) {
    auto v = SceneFile::ReadWatch(scene, c.watch);
    ASSERT_TRUE(v) << c.watch << ": " << v.error();
    EXPECT_EQ(*v, Json::array({c.position.x, c.position.y, c.position.z})) << c.watch;
  }
  // The rider is found here but has no child "Boot", so the search must not settle for a partial
  // match. In the next line even the first name is absent.
  EXPECT_FALSE(SceneFile::ReadWatch(scene, "Rider/Boot/Transform.position"));
  EXPECT_FALSE(SceneFile::ReadWatch(scene, "Nobody/Transform.position"));
}

// A round trip: the yard is built, dumped, built again from that dump into a second scene and
// dumped once more. A field that the dump leaves out or writes in a form the loader reads
// differently shows up as a difference, unless it falls back to the same value.
TEST_F(SceneFileTest, DumpThenLoadGivesTheSameDump) {
  auto doc = SceneFile::Read("scenes/Yard.json");
  ASSERT_TRUE(doc);
  ASSERT_TRUE(SceneFile::Build(world.scene(), *doc, "Yard.json"));
  const Json first = SceneFile::DumpScene(world.scene());
  Scene other("Other");
  ASSERT_TRUE(SceneFile::Build(other, first, "dump.json"));
  // Only the objects are compared, because the two dumps come from different scenes. Comparing the
  // text also checks the order of the entries.
  EXPECT_EQ(SceneFile::DumpScene(other)["objects"].dump(), first["objects"].dump());
}

// Consuming the document frees each top-level entry once built; references between
// entries, forward and back, still resolve after the entries they were read from are gone.
TEST_F(SceneFileTest, AConsumedDocumentBuildsTheSameSceneAsAKeptOne) {
  const std::string text = R"({"objects": [
      {"name": "A", "components": [{"type": "Everything", "fields": {"target": {"object": "C/D"}}}]},
      {"name": "B", "children": [{"name": "E", "components": [{"type": "Everything", "fields": {"target": {"object": "A"}}}]}]},
      {"name": "C", "children": [{"name": "D"}]}]})";
  // The same comparison runs on the yard file and on the text above, whose entries refer to each
  // other in both directions.
  for (const char* file : {"scenes/Yard.json", ""}) {
    SCOPED_TRACE(*file ? file : "references between entries");
    // The input is read twice because one of the two documents is used up by its build.
    auto kept = *file ? SceneFile::Read(file) : SceneFile::Parse(text, "test.json");
    auto consumed = *file ? SceneFile::Read(file) : SceneFile::Parse(text, "test.json");
    ASSERT_TRUE(kept && consumed);
    Scene fromKept("Kept"), fromConsumed("Consumed");
    ASSERT_TRUE(SceneFile::Build(fromKept, *kept, "test.json"));
    // The std::move selects the build that consumes its document; the line above passes an
    // ordinary reference and leaves its document whole.
    ASSERT_TRUE(SceneFile::Build(fromConsumed, std::move(*consumed), "test.json"));
    EXPECT_EQ(SceneFile::DumpScene(fromConsumed)["objects"].dump(), SceneFile::DumpScene(fromKept)["objects"].dump());
    // Looking at the document after the move is intended. The "objects" array keeps its length,
    // but each entry in it has been set to null, which is how the early release of memory can be
    // observed.
    for (const Json& entry : (*consumed)["objects"]) EXPECT_TRUE(entry.is_null());
  }
  Scene scene("Check");
  // The parsed document is a temporary that is gone once this statement ends, so the references
  // checked below cannot depend on it.
  ASSERT_TRUE(SceneFile::Build(scene, std::move(*SceneFile::Parse(text, "test.json")), "test.json"));
  auto* a = scene.Find("A")->GetComponent<test::Everything>();
  auto* e = scene.Find("B/E")->GetComponent<test::Everything>();
  // A forward reference: "A" is listed before "C", so "C/D" comes later in the document than the
  // field that names it. The next line checks the opposite direction, from "B/E" back to "A".
  EXPECT_EQ(a->target.get(), scene.Find("C/D"));
  EXPECT_EQ(e->target.get(), scene.Find("A"));
}

// One faulty document and what its error must mention. Only fragments are listed, so the wording
// around them can change without breaking the test.
struct BadFile {
  const char* what;
  const char* text;
  std::vector<const char*> messageParts;  // each must appear in the error
};

// Joins the scene fixture to a BadFile parameter, so each bad document runs as a test of its own
// with a fresh scene.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

// Each document is tried through both forms of Build. The first attempt must leave no roots
// behind, which also means the second starts from an empty scene and its error can be compared
// with the first word for word.
TEST_P(SceneFileErrors, NameTheFileObjectAndField) {
  const BadFile& bad = GetParam();
  Status s = Load(bad.text);
  ASSERT_FALSE(s) << bad.what;
  for (const char* part : bad.messageParts) EXPECT_NE(s.error().find(part), std::string::npos) << s.error();
  EXPECT_TRUE(world.scene().roots().empty()) << "nothing of a bad file stays";
  // Building while consuming the document fails the same way.
  if (auto doc = SceneFile::Parse(bad.text, "test.json")) {
    // Documents that do not even parse never get here, since there is nothing to consume; for them
    // the first half is the whole test.
    Status consumed = SceneFile::Build(world.scene(), std::move(*doc), "test.json");
    ASSERT_FALSE(consumed);
    EXPECT_EQ(consumed.error(), s.error());
    EXPECT_TRUE(world.scene().roots().empty());
  }
}

// The cases go from text that is not JSON, through unknown names and wrong types, to references
// that cannot be resolved. In "bad nested value" a point has two numbers where three are needed,
// and the error must lead there through the object path 'A/B', the field and the index [0]. In
// "missing component" the object "A" exists but has no Recorder.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneFileErrors,
    ::testing::Values(
        BadFile{"not json", R"({"objects": [ )", {"test.json", "not valid JSON"}},
        BadFile{"no objects", R"({"name": "x"})", {"test.json", "\"objects\""}},
        BadFile{"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                {"test.json", "object 'A'", "component 'Nope'", "unknown component type"}},
        BadFile{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"sped": 1}}]}]})",
                {"object 'A'", "component 'Everything'", "field 'sped'", "unknown field"}},
        BadFile{"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": "three"}}]}]})",
                {"object 'A'", "field 'count'", "expected an integer, got a string"}},
        BadFile{"bad nested value", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Everything", "fields": {"route": [{"point": [1, 2]}]}}]}]}]})",
                {"object 'A/B'", "route", "[0]", "[x, y, z]"}},
        BadFile{"missing object", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"target": {"object": "Ghost"}}}]}]})",
                {"test.json", "field 'target'", "missing object 'Ghost'"}},
        BadFile{"missing component", R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"recorder": {"object": "A"}}}]}]})",
                {"field 'recorder'", "missing component"}},
        BadFile{"missing template", R"({"objects": [{"template": "templates/None.json"}]})", {"None.json", "cannot open"}},
        BadFile{"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", {"object 'A'", "\"layer\"", "Lava"}},
        BadFile{"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", {"object 'A'", "colour"}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique within the suite. "not json" becomes "not_json", so two descriptions that differ
      // only in punctuation would clash.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace sky
