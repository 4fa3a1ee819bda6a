// Finding components by type on an object: the first in component order that is a T (a
// type derived from T counts), every one of them in order, for components added in code
// and by registered name, asked once and asked again (the second answer comes from what
// the first learnt about each concrete type).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/scene/TypeInfo.h"

namespace sky {
namespace {

struct Shape : Component {
  static void Describe(ComponentType<Shape>&) {}
};
struct Round : Shape {
  static void Describe(ComponentType<Round>&) {}
};
struct Label : Component {
  static void Describe(ComponentType<Label>&) {}
};
// An interface that is not a component, as a second base: reaching it moves the pointer.
struct Named {
  virtual ~Named() = default;
  int64_t tag = 7;
};
struct Tagged : Component, Named {
  static void Describe(ComponentType<Tagged>&) {}
};

void RegisterLookupComponents() {
  ComponentRegistry::Global().Register<Shape>("LookupShape");
  ComponentRegistry::Global().Register<Round>("LookupRound");
  ComponentRegistry::Global().Register<Label>("LookupLabel");
  ComponentRegistry::Global().Register<Tagged>("LookupTagged");
}

// Components by letter: S Shape, R Round, L Label, T Tagged.
void AddByLetter(SceneObject& o, char letter, bool byName) {
  if (byName) {
    const char* name = letter == 'S' ? "LookupShape" : letter == 'R' ? "LookupRound" : letter == 'L' ? "LookupLabel" : "LookupTagged";
    ASSERT_NE(o.AddComponentByType(name), nullptr);
    return;
  }
  switch (letter) {
    case 'S': o.AddComponent<Shape>(); break;
    case 'R': o.AddComponent<Round>(); break;
    case 'L': o.AddComponent<Label>(); break;
    default: o.AddComponent<Tagged>(); break;
  }
}

// The places (in component order) of what GetComponent<Q> and GetComponents<Q> return.
template <class Q>
int PlaceOf(const SceneObject& o, const Q* found) {
  if (!found) return -1;
  for (size_t i = 0; i < o.components().size(); ++i)
    if (dynamic_cast<const Q*>(o.components()[i].get()) == found) return static_cast<int>(i);
  return -2;  // a pointer that is none of the object's components
}

template <class Q>
std::vector<int> Places(const SceneObject& o) {
  std::vector<int> out;
  for (Q* q : o.GetComponents<Q>()) out.push_back(PlaceOf<Q>(o, q));
  return out;
}

struct Found {
  int first;
  std::vector<int> all;
  bool operator==(const Found&) const = default;
};

template <class Q>
Found Look(const SceneObject& o) {
  return {PlaceOf<Q>(o, o.GetComponent<Q>()), Places<Q>(o)};
}

struct LookupCase {
  const char* components;  // letters, in the order they are added
  Found shape, round, label, named, any;
};

std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << "components \"" << c.components << "\""; }

const LookupCase kLookupCases[] = {
    // components  Shape          Round        Label        Named        Component
    {"LRS", {1, {1, 2}}, {1, {1}}, {0, {0}}, {-1, {}}, {0, {0, 1, 2}}},
    {"SR", {0, {0, 1}}, {1, {1}}, {-1, {}}, {-1, {}}, {0, {0, 1}}},
    {"TL", {-1, {}}, {-1, {}}, {1, {1}}, {0, {0}}, {0, {0, 1}}},
    {"LTRT", {2, {2}}, {2, {2}}, {0, {0}}, {1, {1, 3}}, {0, {0, 1, 2, 3}}},
    {"LL", {-1, {}}, {-1, {}}, {0, {0, 1}}, {-1, {}}, {0, {0, 1}}},
    {"", {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}},
};

class ComponentLookupTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override { RegisterLookupComponents(); }
  test::EngineFixture world;
};

TEST_P(ComponentLookupTest, FirstMatchInOrderAndEveryMatchWhicheverWayMadeAndAskedAgain) {
  const LookupCase& c = GetParam();
  for (const bool byName : {false, true}) {
    SceneObject* o = world.Create(byName ? "ByName" : "InCode");
    for (const char* l = c.components; *l; ++l) AddByLetter(*o, *l, byName);
    for (int ask = 0; ask < 2; ++ask) {
      SCOPED_TRACE(std::string(byName ? "made by name" : "made in code") + (ask ? ", asked again" : ", asked first"));
      EXPECT_EQ(Look<Shape>(*o), c.shape);
      EXPECT_EQ(Look<Round>(*o), c.round);
      EXPECT_EQ(Look<Label>(*o), c.label);
      EXPECT_EQ(Look<Named>(*o), c.named);
      EXPECT_EQ(Look<Component>(*o), c.any);
    }
    if (Named* n = o->GetComponent<Named>()) {
      EXPECT_EQ(n->tag, 7);  // the interface's own part, not the component's
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, ComponentLookupTest, ::testing::ValuesIn(kLookupCases));

// A component taken away is no longer found, and the next of its type takes its place.
TEST(ComponentLookupRemovalTest, ARemovedComponentIsNotFound) {
  RegisterLookupComponents();
  test::EngineFixture world;
  SceneObject* o = world.Create("A");
  Round* first = o->AddComponent<Round>();
  Shape* second = o->AddComponent<Shape>();
  ASSERT_EQ(o->GetComponent<Shape>(), first);
  world.scene().Destroy(first);
  world.Frames(1);
  EXPECT_EQ(o->GetComponent<Shape>(), second);
  EXPECT_EQ(o->GetComponent<Round>(), nullptr);
}

}  // namespace
}  // namespace sky
