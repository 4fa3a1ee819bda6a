// The table of what the physics world registered on each object: every object's record is
// found until it is emptied, whatever order objects come and go in, and a look-up never
// finds an object that has none.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <vector>

#include "platform/physics/ObjectRecords.h"

namespace sky::test {
namespace {

using Item = ObjectRecords::Item;

// Stand-ins for objects and components: only their addresses are used as keys and items.
struct Fakes {
  std::vector<std::max_align_t> objects = std::vector<std::max_align_t>(4096);
  std::vector<std::max_align_t> components = std::vector<std::max_align_t>(64);
  const SceneObject& object(size_t i) const { return *reinterpret_cast<const SceneObject*>(&objects[i]); }
  Component* component(size_t i) { return reinterpret_cast<Component*>(&components[i]); }
};

// Every record in the reference is found with its items; the others are not.
void ExpectSame(const ObjectRecords& table, const std::map<size_t, std::vector<Item>>& reference, size_t objects, Fakes& fakes) {
  ASSERT_EQ(table.size(), reference.size());
  for (size_t i = 0; i < objects; ++i) {
    const ObjectRecords::Record* r = table.Find(fakes.object(i));
    const auto it = reference.find(i);
    if (it == reference.end()) {
      ASSERT_EQ(r, nullptr) << "object " << i;
      continue;
    }
    ASSERT_NE(r, nullptr) << "object " << i;
    ASSERT_EQ(r->object, &fakes.object(i));
    ASSERT_EQ(r->crowded, it->second.size() > ObjectRecords::kInlineItems) << "object " << i;
    if (r->crowded) continue;
    ASSERT_EQ(r->count, it->second.size()) << "object " << i;
    for (size_t k = 0; k < it->second.size(); ++k) {
      EXPECT_EQ(r->item(k).component, it->second[k].component) << "object " << i << " item " << k;
      EXPECT_EQ(r->item(k).role, it->second[k].role) << "object " << i << " item " << k;
    }
  }
}

struct Case {
  const char* name;
  size_t objects;   // distinct keys in play
  int operations;
  int emptyShare;   // out of 10: how often an operation empties a record
  unsigned seed;
};

const Case kCases[] = {
    {"few objects, mostly kept", 40, 400, 2, 1},
    {"many objects, through several growths", 4000, 16000, 3, 2},
    {"churn: half the operations empty a record", 500, 8000, 5, 3},
    {"nearly all emptied again", 200, 4000, 8, 4},
};

TEST(ObjectRecordsTest, RecordsAreFoundUntilEmptiedInAnyOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fakes fakes;
    ObjectRecords table;
    std::map<size_t, std::vector<Item>> reference;
    std::mt19937 rng(c.seed);
    for (int op = 0; op < c.operations; ++op) {
      const size_t object = rng() % c.objects;
      std::vector<Item> items;
      if (static_cast<int>(rng() % 10) >= c.emptyShare) {
        const size_t count = 1 + rng() % (ObjectRecords::kInlineItems + 2);  // some more than fit
        for (size_t k = 0; k < count; ++k)
          items.push_back({fakes.component(rng() % 64), rng() % 2 ? PhysicsRole::Collider : PhysicsRole::Body});
      }
      table.Set(fakes.object(object), items);
      if (items.empty()) reference.erase(object);
      else reference[object] = items;
      if (op % 97 == 0) ExpectSame(table, reference, c.objects, fakes);
    }
    ExpectSame(table, reference, c.objects, fakes);
    for (const auto& [object, items] : std::map(reference)) {
      table.Set(fakes.object(object), {});
      reference.erase(object);
    }
    ExpectSame(table, reference, c.objects, fakes);
  }
}

TEST(ObjectRecordsTest, AnEmptyTableFindsNothingAndEmptyingAnUnknownObjectDoesNothing) {
  Fakes fakes;
  ObjectRecords table;
  EXPECT_EQ(table.Find(fakes.object(0)), nullptr);
  table.Set(fakes.object(0), {});
  EXPECT_EQ(table.size(), 0u);
  const Item one[] = {{fakes.component(1), PhysicsRole::Body}};
  table.Set(fakes.object(3), one);
  table.Set(fakes.object(5), {});
  EXPECT_EQ(table.size(), 1u);
  ASSERT_NE(table.Find(fakes.object(3)), nullptr);
  EXPECT_EQ(table.Find(fakes.object(3))->item(0).component, fakes.component(1));
}

}  // namespace
}  // namespace sky::test
