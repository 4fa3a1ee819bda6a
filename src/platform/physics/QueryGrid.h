#pragma once
// The bounds of every object in the broadphase, kept a second time in a hashed grid with
// cells of several sizes, for the queries that cover a small region (short rays, small
// overlap boxes). Bullet's broadphase walks its two bounds trees from the root for every
// query, which in a level of thousands of statics costs far more than the few exact tests
// a short ray needs; here such a query looks only at the cells it covers.
//
// Each object is kept at the finest level whose cells it covers at most
// kMaxCellsPerObject of (levels grow 8 times a side from kFinestCell), so a cell holds
// about as many objects at every level. Cells are centred on the multiples of their side,
// so the ground of a level built at height 0 runs through the middle of a row of cells,
// not along its edge. Objects too large for the coarsest level or too far out for its
// cell numbers, and those of a level holding at most kListedLevel objects (a level's
// ground, say), are kept in a list every query looks at. A query whose region covers more
// than kMaxQueryCells cells is declined: the caller walks the trees instead.
//
// A cell holds the slots of its first few objects itself and the rest in a block; the
// bounds are kept once per object.
// An object whose bounds move within the same cells only has its bounds rewritten; one
// that changes cells leaves its old cells' blocks and joins the new ones.
#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <LinearMath/btVector3.h>

class btCollisionObject;
struct btBroadphaseProxy;
struct btBroadphaseRayCallback;
struct btBroadphaseAabbCallback;

namespace sky {

class QueryGrid {
 public:
  static constexpr float kFinestCell = 0.25f;  // m, the cell side at level 0
  static constexpr int kLevelShift = 3;        // each level's cell side is 2^3 times the last's
  static constexpr int kLevels = 9;            // up to 0.25 m · 8^8 ≈ 4,000 km cells
  static constexpr int kMaxCellsPerObject = 16;
  static constexpr int kMaxQueryCells = 64;
  static constexpr int kListedLevel = 8;  // a level goes into cells past this many objects, back below 2

  // The proxies are those of collision objects: the grid keeps each one's slot in its
  // object's user index 2.
  void Insert(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi);
  void Move(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi);
  void Remove(btBroadphaseProxy* proxy);

  // A ray that takes the collision objects it meets rather than their proxies (which
  // saves reading each proxy).
  struct ObjectRay;

  // Calls back each object whose bounds the ray (swept by the box [boxMin, boxMax], as
  // Bullet's broadphase rays are) meets within the callback's m_lambda_max, which the
  // callback may shorten as it finds hits. False, having called nothing, when declined.
  bool RayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& boxMin,
               const btVector3& boxMax);
  bool RayTest(const btVector3& from, const btVector3& to, ObjectRay& callback);
  // Calls back each object whose bounds overlap the box; false, having called nothing, when declined.
  bool AabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback);

  size_t size() const { return items_.size(); }

 private:
  static constexpr uint32_t kNone = ~uint32_t{0};
  static constexpr int8_t kHuge = -1;
  static constexpr uint64_t kNoKey = ~uint64_t{0};  // an empty cell slot: no level has these bits

  struct Range {
    int32_t lo[3], hi[3];
    int64_t Count() const { return int64_t{hi[0] - lo[0] + 1} * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1); }
    bool operator==(const Range&) const = default;
  };
  struct Bounds {
    float lo[3], hi[3];
  };
  // One cache line: what a query reads of a candidate (bounds, then cells and proxy) and
  // what a move rewrites.
  struct alignas(64) Item {
    Bounds bounds{};
    Range cells{};
    btCollisionObject* object = nullptr;  // the proxy's
    uint32_t listSlot = kNone;  // its index in listed_ when it is there
    int8_t level = kHuge;
  };
  static constexpr uint32_t kInlineSlots = 4;
  // Half a cache line: most cells hold few objects, whose slots are then read with the key.
  struct Cell {
    uint64_t key = kNoKey;  // level and cell numbers
    uint32_t begin = 0;     // of its block in pool_, for the slots past the first kInlineSlots
    uint32_t count = 0;
    uint32_t first[kInlineSlots] = {};
    uint32_t& SlotAt(uint32_t i, std::vector<uint32_t>& pool) { return i < kInlineSlots ? first[i] : pool[begin + i - kInlineSlots]; }
  };

  static double CellSize(int level);
  static bool RangeAt(int level, const float lo[3], const float hi[3], Range& out);
  static int8_t LevelFor(const Bounds& b, Range& cells);
  static uint64_t Key(int level, int32_t x, int32_t y, int32_t z);
  template <class F>
  static void ForEachCell(const Range& r, F&& f);
  template <class F>
  void ForEachSlot(const Cell& cell, F&& f) const;

  uint32_t FindCell(uint64_t key) const;  // its index in cells_, else kNone
  uint32_t AddCell(uint64_t key);         // found or made
  void GrowCells();
  void AddRef(uint64_t key, uint32_t slot);
  void RemoveRef(uint64_t key, uint32_t slot);
  void RenameRef(uint64_t key, uint32_t from, uint32_t to);

  bool Listed(const Item& item) const { return item.level == kHuge || !celled_[item.level]; }
  void CountLevel(int level, int change, uint32_t moving);
  void List(uint32_t slot);
  void Unlist(uint32_t slot);
  void Place(uint32_t slot);    // into the blocks of its cells (or the huge list)
  void Unplace(uint32_t slot);  // out of them
  template <class Visit>
  bool WalkRay(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& boxMin,
               const btVector3& boxMax, Visit&& visit);
  // The levels' cell ranges a query region covers; false if they are too many.
  bool QueryRanges(const float lo[3], const float hi[3], Range (&ranges)[kLevels]) const;

  std::vector<Item> items_;
  std::vector<Cell> cells_;     // open addressing; a power of two of them
  std::vector<uint8_t> cellCapacity_;  // by cell: its block holds 4 << this slots
  size_t usedCells_ = 0;
  std::vector<uint32_t> pool_;  // the cells' blocks of slots
  std::vector<std::vector<uint32_t>> freeBlocks_;  // by capacity class, where free blocks begin
  std::vector<uint32_t> listed_;  // the items tested by every query, without cells
  int levelItems_[kLevels] = {};  // how many items each level holds
  bool celled_[kLevels] = {};      // the level's items are in cells, else listed
  int8_t activeLevels_[kLevels] = {};  // the celled levels, finest first
  int activeCount_ = 0;
};

struct QueryGrid::ObjectRay : btBroadphaseRayCallback {
  virtual void processObject(btCollisionObject& object) = 0;
};

}  // namespace sky
