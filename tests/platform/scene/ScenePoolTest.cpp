// The scene pool: places by size in the order they are asked for, reuse of freed places,
// components and scene objects drawn from it, and use from several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "platform/scene/ScenePool.h"
#include "platform/scene/TypeInfo.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sky {
namespace {

// Sizes nothing else in these tests uses, so their places start fresh.
constexpr size_t kOddSize = 1990;   // a place of 2000 bytes
constexpr size_t kOtherSize = 1900;

TEST(ScenePoolTest, PlacesOfOneSizeFollowEachOtherInTheOrderAskedAndFreedOnesAreReused) {
  std::vector<char*> places;
  for (int i = 0; i < 8; ++i) places.push_back(static_cast<char*>(ScenePool::Allocate(kOddSize)));
  EXPECT_EQ(ScenePool::LiveCount(kOddSize), 8u);
  size_t adjacent = 0;
  for (size_t i = 1; i < places.size(); ++i) adjacent += places[i] - places[i - 1] == 2000;
  EXPECT_GE(adjacent, 6u);  // one block may end among them
  for (char* p : places) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
  ScenePool::Free(places[3], kOddSize);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(__asan_address_is_poisoned(places[3]));
#endif
  EXPECT_EQ(ScenePool::LiveCount(kOddSize), 7u);
  char* other = static_cast<char*>(ScenePool::Allocate(kOtherSize));  // another size does not take it
  EXPECT_NE(other, places[3]);
  char* again = static_cast<char*>(ScenePool::Allocate(kOddSize));
  EXPECT_EQ(again, places[3]);
  again[kOddSize - 1] = 1;  // the whole place is usable again
  ScenePool::Free(other, kOtherSize);
  for (char* p : places) ScenePool::Free(p, kOddSize);
  EXPECT_EQ(ScenePool::LiveCount(kOddSize), 0u);
}

TEST(ScenePoolTest, LargeObjectsGoToTheGeneralAllocator) {
  void* big = ScenePool::Allocate(ScenePool::kMaxPooledBytes + 1);
  EXPECT_EQ(ScenePool::LiveCount(ScenePool::kMaxPooledBytes + 1), 0u);
  static_cast<char*>(big)[ScenePool::kMaxPooledBytes] = 1;
  ScenePool::Free(big, ScenePool::kMaxPooledBytes + 1);
}

struct Small : Component {
  int value = 0;
  static void Describe(ComponentType<Small>&) {}
};
struct Padded : Small {
  char padding[900] = {};  // a size of its own, freed through a pointer to its base
  static void Describe(ComponentType<Padded>&) {}
};

TEST(ScenePoolTest, ComponentsAndObjectsComeFromItAndGoBackWithTheirOwnSize) {
  test::EngineFixture world;
  const size_t objects = ScenePool::LiveCount(sizeof(SceneObject));
  const size_t padded = ScenePool::LiveCount(sizeof(Padded));
  SceneObject* o = world.Create("Holder");
  o->AddComponent<Small>();
  o->AddComponent<Padded>();
  EXPECT_EQ(ScenePool::LiveCount(sizeof(SceneObject)), objects + 1);
  EXPECT_EQ(ScenePool::LiveCount(sizeof(Padded)), padded + 1);
  world.scene().Destroy(o);
  world.Frames(1);
  EXPECT_EQ(ScenePool::LiveCount(sizeof(SceneObject)), objects);
  EXPECT_EQ(ScenePool::LiveCount(sizeof(Padded)), padded);
}

TEST(ScenePoolTest, ThreadsNeverGetTheSamePlace) {
  constexpr int kThreads = 4, kRounds = 2000;
  std::vector<std::vector<void*>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        void* p = ScenePool::Allocate(kOtherSize);
        if (i % 2) kept[t].push_back(p);
        else ScenePool::Free(p, kOtherSize);
      }
    });
  for (auto& th : threads) th.join();
  std::set<void*> distinct;
  for (const auto& list : kept) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kRounds / 2));
  EXPECT_EQ(ScenePool::LiveCount(kOtherSize), static_cast<size_t>(kThreads * kRounds / 2));
  for (const auto& list : kept)
    for (void* p : list) ScenePool::Free(p, kOtherSize);
}

// A level's end frees its small blocks in bulk; with an engine running they must be merged
// as they are freed, not kept on glibc's deferred lists for a second pass later.
TEST(ScenePoolTest, WithAnEngineRunningFreedSmallBlocksAreNotKeptForLater) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  GTEST_SKIP() << "only glibc's own allocator keeps deferred lists";
#else
  test::EngineFixture world;
  for (size_t size : {24u, 40u, 72u, 120u}) {  // small sizes up to glibc's deferred limit
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(std::malloc(size));  // more than the thread cache holds
    for (void* b : blocks) std::free(b);
    EXPECT_EQ(mallinfo2().fsmblks, 0u) << size << " bytes";
  }
#endif
}

}  // namespace
}  // namespace sky
