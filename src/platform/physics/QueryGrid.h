#pragma once
// The bounds of every object in the broadphase, kept a second time in a hashed grid with
// cells of several sizes, for the queries that cover a small region (short rays, small
// overlap boxes). Bullet's broadphase walks its two bounds trees from the root for every
// query, which in a level of thousands of statics costs far more than the few exact tests
// a short ray needs; here such a query looks only at the cells it covers.
//
// The grid keeps for each object a box that holds its bounds: the leaf its broadphase
// keeps for it, grown ahead of its motion (see LookaheadBroadphase), so that a moving
// object is rewritten here only when its leaf is, not at every step. Each cell holds, for
// each of its objects, that box beside the object's pointer: a query rejects what it
// misses from the cell alone, without reading the object. Queries that promise the
// objects whose bounds they meet test the box first, then the bounds the object's proxy
// keeps; the ray that takes collision objects (ObjectRay) is given every object whose box
// it meets, which is what Bullet's trees give too.
//
// Each object is kept at the finest level whose cells its box covers at most
// kMaxCellsPerObject of (levels grow 8 times a side from kFinestCell), so a cell holds
// about as many objects at every level. Cells are centred on the multiples of their side,
// so the ground of a level built at height 0 runs through the middle of a row of cells,
// not along its edge. Objects too large for the coarsest level or too far out for its
// cell numbers, and those of a level holding at most kListedLevel objects (a level's
// ground, say), are kept in a list every query looks at. A query whose region covers more
// than kMaxQueryCells cells is declined: the caller walks the trees instead.
//
// An object whose box changes within the same cells has it rewritten in them; one that
// changes cells leaves its old cells' blocks and joins the new ones.
#include <array>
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
  // object's user index 2. [lo, hi] is a box that holds the proxy's bounds (m_aabbMin,
  // m_aabbMax) from now until the next Move: the caller moves an object whenever its
  // bounds leave its box.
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
  // The same for each object whose box the ray meets (a few more than those whose bounds
  // it meets, each whole shape still inside its box), once each.
  bool RayTest(const btVector3& from, const btVector3& to, ObjectRay& callback);
  // Calls back each object whose bounds overlap the box; false, having called nothing, when declined.
  bool AabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback);
  // The same for each object whose box (the grid's, which holds its bounds) overlaps it, once each.
  struct ObjectBox;
  bool BoxTest(const btVector3& lo, const btVector3& hi, ObjectBox& callback);

  size_t size() const { return items_.size(); }

  // Rays that are one column of cells (short rays up or down) take a direct walk; off,
  // every ray takes the general one (which finds the same objects in the same order).
  bool useColumns = true;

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
  // What a query reads of an object in a cell: its box, and the object when it meets it.
  struct Entry {
    Bounds box;
    btCollisionObject* object;
  };
  // One cache line: the object's box, the cells it is in, and where it is listed.
  struct alignas(64) Item {
    Bounds box{};
    Range cells{};
    btCollisionObject* object = nullptr;  // the proxy's
    uint32_t listSlot = kNone;  // its index in listed_ when it is there
    int8_t level = kHuge;
  };
  // A quarter of a cache line: a cell's entries are a block in pool_.
  struct Cell {
    uint64_t key = kNoKey;  // level and cell numbers
    uint32_t begin = 0;     // of its block in pool_
    uint32_t count = 0;
  };

  static double CellSize(int level);
  static bool RangeAt(int level, const float lo[3], const float hi[3], Range& out);
  static int8_t LevelFor(const Bounds& b, Range& cells);
  static uint64_t Key(int level, int32_t x, int32_t y, int32_t z);
  template <class F>
  static void ForEachCell(const Range& r, F&& f);

  uint32_t FindCell(uint64_t key) const;  // its index in cells_, else kNone
  uint32_t AddCell(uint64_t key);         // found or made
  void GrowCells();
  void AddRef(uint64_t key, const Entry& entry);
  void RemoveRef(uint64_t key, const btCollisionObject* object);
  void RewriteRef(uint64_t key, const Entry& entry);  // the object's entry takes the new box

  bool Listed(const Item& item) const { return item.level == kHuge || !celled_[item.level]; }
  void CountLevel(int level, int change, uint32_t moving);
  void List(uint32_t slot);
  void Unlist(uint32_t slot);
  void Place(uint32_t slot);    // into the blocks of its cells (or the huge list)
  void Unplace(uint32_t slot);  // out of them
  // Calls `visit` with each object whose box the swept ray meets (once each); it checks
  // the object's bounds itself if it needs them.
  // Calls `visit` with each object whose box overlaps [lo, hi] (once each).
  template <class Visit>
  bool WalkBox(const btVector3& lo, const btVector3& hi, Visit&& visit);
  template <class Visit>
  bool WalkRay(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& boxMin,
               const btVector3& boxMax, Visit&& visit);
  // The levels' cell ranges a query region covers; false if they are too many.
  bool QueryRanges(const float lo[3], const float hi[3], Range (&ranges)[kLevels]) const;
  // The blocks of the cells a query covers, found all at once so that their cache misses
  // overlap: a query's cells and their blocks are cold in a busy frame.
  struct CoveredCells {
    const Entry* block[kMaxQueryCells];
    uint32_t count[kMaxQueryCells];
    int first[kLevels];  // where each level's cells begin, in x, then y, then z order
    int total;
    uint32_t At(const Range& r, int level, int32_t x, int32_t y, int32_t z) const {
      const int32_t ny = r.hi[1] - r.lo[1] + 1, nz = r.hi[2] - r.lo[2] + 1;
      return static_cast<uint32_t>(first[level] + ((x - r.lo[0]) * ny + (y - r.lo[1])) * nz + (z - r.lo[2]));
    }
  };
  void FindCovered(const Range (&ranges)[kLevels], CoveredCells& out) const;
  struct RayAxes;
  // Whether slab k (of cells `side` across) starts beyond the callback's nearest hit.
  static bool SlabBeyond(const btVector3& from, const btBroadphaseRayCallback& callback, const btVector3& boxMin,
                         const btVector3& boxMax, const RayAxes& axes, double side, int32_t k);
  // Whether the ray's cells are one cell across its main axis at every celled level.
  bool IsColumn(const Range (&ranges)[kLevels], int axis) const;
  template <class Visit>
  bool WalkColumn(const btVector3& from, btBroadphaseRayCallback& callback, const btVector3& boxMin, const btVector3& boxMax,
                  const Range (&ranges)[kLevels], const CoveredCells& covered, const RayAxes& axes, Visit& visit);

  std::vector<Item> items_;
  std::vector<Cell> cells_;     // open addressing; a power of two of them
  std::vector<uint8_t> cellCapacity_;  // by cell: its block holds 4 << this slots
  size_t usedCells_ = 0;
  std::vector<Entry> pool_;  // the cells' blocks of entries
  // By capacity class, the first of its free blocks; each free block holds where the next
  // begins in its first entry's bytes, so freeing and reusing blocks never allocates.
  static constexpr int kBlockClasses = 32;
  std::array<uint32_t, kBlockClasses> freeBlocks_ = NoFreeBlocks();
  static constexpr std::array<uint32_t, kBlockClasses> NoFreeBlocks() {
    std::array<uint32_t, kBlockClasses> none{};
    none.fill(kNone);
    return none;
  }
  uint32_t TakeFreeBlock(uint8_t capacityClass);  // its begin, else kNone
  void FreeBlock(uint8_t capacityClass, uint32_t begin);
  std::vector<uint32_t> listed_;  // the items tested by every query, without cells
  int levelItems_[kLevels] = {};  // how many items each level holds
  bool celled_[kLevels] = {};      // the level's items are in cells, else listed
  int8_t activeLevels_[kLevels] = {};  // the celled levels, finest first
  int activeCount_ = 0;
};

struct QueryGrid::ObjectRay : btBroadphaseRayCallback {
  virtual void processObject(btCollisionObject& object) = 0;
};

struct QueryGrid::ObjectBox {
  virtual ~ObjectBox() = default;
  virtual void processObject(btCollisionObject& object) = 0;
};

}  // namespace sky
