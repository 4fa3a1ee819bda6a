#include "platform/physics/QueryGrid.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/Prefetch.h"

namespace sky {
namespace {

constexpr int kCoordBits = 20;
constexpr int32_t kMaxCellNumber = (1 << (kCoordBits - 1)) - 1;  // either sign; farther out is not gridded
constexpr size_t kFirstCells = 1024;
constexpr int kFirstBlockShift = 1;  // the smallest block holds 2 entries
constexpr uint32_t kFetchedEntries = 16;  // of a cell's block, fetched ahead by a query

btCollisionObject& ObjectOf(const btBroadphaseProxy* p) { return *static_cast<btCollisionObject*>(p->m_clientObject); }
uint32_t SlotOf(const btBroadphaseProxy* p) { return static_cast<uint32_t>(ObjectOf(p).getUserIndex2()); }
void SetSlot(btBroadphaseProxy* p, uint32_t slot) { ObjectOf(p).setUserIndex2(static_cast<int>(slot)); }

// std::floor of a value known to be within the cell numbers, without the library call.
int32_t Floor(double v) {
  const auto t = static_cast<int32_t>(v);
  return t - (v < t);
}

// The cell of a level (`scale`: one over its side) that coordinate v lies in: cell k spans
// [(k - 1/2)·side, (k + 1/2)·side).
int32_t CellAt(double scale, float v) { return Floor(v * scale + 0.5); }

}  // namespace

namespace {
struct LevelSides {
  double side[QueryGrid::kLevels], scale[QueryGrid::kLevels];  // m, and its inverse
  LevelSides() {
    for (int level = 0; level < QueryGrid::kLevels; ++level) {
      side[level] = std::ldexp(double{QueryGrid::kFinestCell}, QueryGrid::kLevelShift * level);
      scale[level] = 1 / side[level];
    }
  }
};
const LevelSides kSides;
}  // namespace

double QueryGrid::CellSize(int level) { return kSides.side[level]; }

bool QueryGrid::RangeAt(int level, const float lo[3], const float hi[3], Range& out) {
  // Cell k spans [(k - 1/2)·side, (k + 1/2)·side). Exact in doubles: the sides are powers of two.
  const double scale = kSides.scale[level];
  for (int a = 0; a < 3; ++a) {
    const double first = lo[a] * scale + 0.5, last = hi[a] * scale + 0.5;
    // Also false for NaN bounds.
    if (!(first >= -kMaxCellNumber && last < kMaxCellNumber + 1 && first <= last)) return false;
    out.lo[a] = Floor(first);
    out.hi[a] = Floor(last);
  }
  return true;
}

int8_t QueryGrid::LevelFor(const Bounds& b, Range& cells) {
  // The finest level that can fit starts a level below the one whose cells match the largest side.
  const float side = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2], kFinestCell});
  const int estimate = std::isfinite(side) ? std::ilogb(side / kFinestCell) / kLevelShift : kLevels;
  for (int level = std::max(0, estimate - 1); level < kLevels; ++level)
    if (RangeAt(level, b.lo, b.hi, cells) && cells.Count() <= kMaxCellsPerObject) return static_cast<int8_t>(level);
  return kHuge;
}

uint64_t QueryGrid::Key(int level, int32_t x, int32_t y, int32_t z) {
  constexpr uint64_t mask = (uint64_t{1} << kCoordBits) - 1;
  const auto field = [&](int32_t c) { return static_cast<uint64_t>(c + kMaxCellNumber + 1) & mask; };
  return static_cast<uint64_t>(level) << (3 * kCoordBits) | field(x) << (2 * kCoordBits) | field(y) << kCoordBits | field(z);
}

template <class F>
void QueryGrid::ForEachCell(const Range& r, F&& f) {
  for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) f(x, y, z);
}

// ---- cells -----------------------------------------------------------------------

namespace {
size_t HashOf(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
}  // namespace

uint32_t QueryGrid::FindCell(uint64_t key) const {
  if (cells_.empty()) return kNone;
  const size_t mask = cells_.size() - 1;
  for (size_t i = HashOf(key, mask);; i = (i + 1) & mask) {
    if (cells_[i].key == key) return static_cast<uint32_t>(i);
    if (cells_[i].key == kNoKey) return kNone;
  }
}

uint32_t QueryGrid::AddCell(uint64_t key) {
  if ((usedCells_ + 1) * 2 > cells_.size()) GrowCells();
  const size_t mask = cells_.size() - 1;
  size_t i = HashOf(key, mask);
  while (cells_[i].key != key && cells_[i].key != kNoKey) i = (i + 1) & mask;
  if (cells_[i].key == kNoKey) {
    cells_[i].key = key;
    cells_[i].count = 0;
    cellCapacity_[i] = 0xFF;  // no block yet
    ++usedCells_;
  }
  return static_cast<uint32_t>(i);
}

void QueryGrid::GrowCells() {
  // Cells are never dropped (an empty one keeps its block for the next object there), so
  // the table only grows with the number of places objects have been.
  std::vector<Cell> old;
  std::vector<uint8_t> oldCapacity;
  old.swap(cells_);
  oldCapacity.swap(cellCapacity_);
  cells_.assign(std::max(kFirstCells, old.size() * 2), Cell{});
  cellCapacity_.assign(cells_.size(), 0xFF);
  const size_t mask = cells_.size() - 1;
  for (size_t c = 0; c < old.size(); ++c) {
    if (old[c].key == kNoKey) continue;
    size_t i = HashOf(old[c].key, mask);
    while (cells_[i].key != kNoKey) i = (i + 1) & mask;
    cells_[i] = old[c];
    cellCapacity_[i] = oldCapacity[c];
  }
}

uint32_t QueryGrid::TakeFreeBlock(uint8_t capacityClass) {
  const uint32_t begin = freeBlocks_[capacityClass];
  if (begin != kNone) std::memcpy(&freeBlocks_[capacityClass], &pool_[begin], sizeof(uint32_t));
  return begin;
}

void QueryGrid::FreeBlock(uint8_t capacityClass, uint32_t begin) {
  std::memcpy(&pool_[begin], &freeBlocks_[capacityClass], sizeof(uint32_t));
  freeBlocks_[capacityClass] = begin;
}

void QueryGrid::AddRef(uint64_t key, const Entry& entry) {
  const uint32_t c = AddCell(key);
  Cell& cell = cells_[c];
  uint8_t& capacityClass = cellCapacity_[c];
  const uint32_t capacity = capacityClass == 0xFF ? 0 : uint32_t{1} << (capacityClass + kFirstBlockShift);
  if (cell.count == capacity) {
    // A block twice the size (from the free ones of that size, else at the pool's end).
    const uint8_t newClass = capacityClass == 0xFF ? 0 : static_cast<uint8_t>(capacityClass + 1);
    uint32_t begin = TakeFreeBlock(newClass);
    if (begin == kNone) {
      begin = static_cast<uint32_t>(pool_.size());
      pool_.resize(pool_.size() + (size_t{1} << (newClass + kFirstBlockShift)));
    }
    std::copy(pool_.begin() + cell.begin, pool_.begin() + cell.begin + cell.count, pool_.begin() + begin);
    if (capacityClass != 0xFF) FreeBlock(capacityClass, cell.begin);
    cell.begin = begin;
    capacityClass = newClass;
  }
  pool_[cell.begin + cell.count] = entry;
  ++cell.count;
}

void QueryGrid::RemoveRef(uint64_t key, const btCollisionObject* object) {
  const uint32_t c = FindCell(key);
  if (c == kNone) return;  // cannot happen: every cell of a placed item holds its entry
  Cell& cell = cells_[c];
  Entry* block = pool_.data() + cell.begin;
  for (uint32_t i = 0; i < cell.count; ++i)
    if (block[i].object == object) {
      block[i] = block[cell.count - 1];
      --cell.count;
      return;
    }
}

void QueryGrid::RewriteRef(uint64_t key, const Entry& entry) {
  const uint32_t c = FindCell(key);
  if (c == kNone) return;
  Entry* block = pool_.data() + cells_[c].begin;
  for (uint32_t i = 0; i < cells_[c].count; ++i)
    if (block[i].object == entry.object) {
      block[i].box = entry.box;
      return;
    }
}

// ---- changes ---------------------------------------------------------------------

void QueryGrid::Insert(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi) {
  const auto slot = static_cast<uint32_t>(items_.size());
  const Bounds b{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
  Item item;
  item.box = b;
  item.object = &ObjectOf(proxy);
  item.level = LevelFor(b, item.cells);
  items_.push_back(item);
  SetSlot(proxy, slot);
  Place(slot);
}

void QueryGrid::Move(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi) {
  const uint32_t slot = SlotOf(proxy);
  Item& item = items_[slot];
  const Bounds b{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
  item.box = b;
  // Most moves stay within the object's cells (leaves grow ahead of steady motion): then
  // only the box changes. It keeps its level even if it would now fit a finer one.
  Range cells{};
  if (item.level != kHuge && RangeAt(item.level, b.lo, b.hi, cells) && cells == item.cells) {
    if (Listed(item)) return;
    const Entry entry{b, item.object};
    ForEachCell(cells, [&](int32_t x, int32_t y, int32_t z) { RewriteRef(Key(item.level, x, y, z), entry); });
    return;
  }
  const int8_t level = LevelFor(b, cells);
  if (level == item.level && Listed(item)) {
    item.cells = cells;  // for when its level goes into cells
    return;
  }
  Unplace(slot);
  item.level = level;
  item.cells = cells;
  Place(slot);
}

void QueryGrid::Remove(btBroadphaseProxy* proxy) {
  const uint32_t slot = SlotOf(proxy);
  Unplace(slot);
  const auto last = static_cast<uint32_t>(items_.size() - 1);
  if (slot != last) {
    // The last item takes the hole.
    items_[slot] = items_[last];
    Item& moved = items_[slot];
    moved.object->setUserIndex2(static_cast<int>(slot));
    if (Listed(moved)) listed_[moved.listSlot] = slot;  // cells name the object, not its slot
  }
  items_.pop_back();
}

// A level with few items has them listed; past kListedLevel its items go into cells, and
// back into the list when fewer than two are left. `moving` is an item being placed again,
// which is in neither.
void QueryGrid::CountLevel(int level, int change, uint32_t moving) {
  levelItems_[level] += change;
  const bool celled = celled_[level] ? levelItems_[level] >= 2 : levelItems_[level] > kListedLevel;
  if (celled == celled_[level]) return;
  if (celled) {
    celled_[level] = true;
    for (size_t i = listed_.size(); i-- > 0;) {
      const uint32_t slot = listed_[i];
      if (items_[slot].level != level) continue;
      Unlist(slot);
      const Entry entry{items_[slot].box, items_[slot].object};
      ForEachCell(items_[slot].cells, [&](int32_t x, int32_t y, int32_t z) { AddRef(Key(level, x, y, z), entry); });
    }
  } else {
    for (uint32_t slot = 0; slot < items_.size(); ++slot) {
      if (items_[slot].level != level || slot == moving) continue;
      const btCollisionObject* object = items_[slot].object;
      ForEachCell(items_[slot].cells, [&](int32_t x, int32_t y, int32_t z) { RemoveRef(Key(level, x, y, z), object); });
    }
    celled_[level] = false;
    for (uint32_t slot = 0; slot < items_.size(); ++slot)
      if (items_[slot].level == level && slot != moving) List(slot);
  }
  activeCount_ = 0;
  for (int l = 0; l < kLevels; ++l)
    if (celled_[l]) activeLevels_[activeCount_++] = static_cast<int8_t>(l);
}

void QueryGrid::List(uint32_t slot) {
  items_[slot].listSlot = static_cast<uint32_t>(listed_.size());
  listed_.push_back(slot);
}

void QueryGrid::Unlist(uint32_t slot) {
  Item& item = items_[slot];
  const uint32_t moved = listed_.back();
  listed_[item.listSlot] = moved;
  items_[moved].listSlot = item.listSlot;
  listed_.pop_back();
  item.listSlot = kNone;
}

void QueryGrid::Place(uint32_t slot) {
  Item& item = items_[slot];
  if (item.level != kHuge) CountLevel(item.level, 1, slot);
  if (Listed(item)) {
    List(slot);
    return;
  }
  const Entry entry{item.box, item.object};
  ForEachCell(item.cells, [&](int32_t x, int32_t y, int32_t z) { AddRef(Key(item.level, x, y, z), entry); });
}

void QueryGrid::Unplace(uint32_t slot) {
  Item& item = items_[slot];
  if (Listed(item))
    Unlist(slot);
  else
    ForEachCell(item.cells, [&](int32_t x, int32_t y, int32_t z) { RemoveRef(Key(item.level, x, y, z), item.object); });
  if (item.level != kHuge) CountLevel(item.level, -1, slot);
}

// ---- queries ---------------------------------------------------------------------

bool QueryGrid::QueryRanges(const float lo[3], const float hi[3], Range (&ranges)[kLevels]) const {
  int64_t cells = 0;
  for (int i = 0; i < activeCount_; ++i) {
    const int level = activeLevels_[i];
    if (!RangeAt(level, lo, hi, ranges[level])) return false;
    cells += ranges[level].Count();
    if (cells > kMaxQueryCells) return false;
  }
  return true;
}

namespace {
// Whether the ray from `from` (swept by [boxMin, boxMax]) meets [lo, hi] within the callback's length.
[[gnu::always_inline]] inline bool RayMeets(const btVector3& from, const btBroadphaseRayCallback& callback, const btVector3& boxMin, const btVector3& boxMax,
              const btVector3& lo, const btVector3& hi) {
  const btVector3 box[2] = {lo - boxMax, hi - boxMin};
  btScalar enter = 1;
  return btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, box, enter, 0, callback.m_lambda_max);
}
// The same for a box kept as floats (an item's or a cell entry's).
[[gnu::always_inline]] inline bool RayMeets(const btVector3& from, const btBroadphaseRayCallback& callback, const btVector3& boxMin, const btVector3& boxMax,
              const float (&lo)[3], const float (&hi)[3]) {
  return RayMeets(from, callback, boxMin, boxMax, btVector3(lo[0], lo[1], lo[2]), btVector3(hi[0], hi[1], hi[2]));
}
}  // namespace

void QueryGrid::FindCovered(const Range (&ranges)[kLevels], CoveredCells& out) const {
  // First every cell's place in the table, fetched ahead; then the cells, their blocks fetched ahead.
  uint64_t keys[kMaxQueryCells];
  size_t places[kMaxQueryCells];
  static const Cell kEmpty{};
  const Cell* table = cells_.empty() ? &kEmpty : cells_.data();  // no level is celled before a cell is made
  const size_t mask = cells_.empty() ? 0 : cells_.size() - 1;
  int n = 0;
  for (int i = 0; i < activeCount_; ++i) {
    const int level = activeLevels_[i];
    out.first[level] = n;
    ForEachCell(ranges[level], [&](int32_t x, int32_t y, int32_t z) {
      keys[n] = Key(level, x, y, z);
      places[n] = HashOf(keys[n], mask);
      __builtin_prefetch(&table[places[n]]);
      ++n;
    });
  }
  for (int c = 0; c < n; ++c) {
    size_t i = places[c];
    while (table[i].key != keys[c] && table[i].key != kNoKey) i = (i + 1) & mask;
    const bool found = table[i].key == keys[c];
    out.block[c] = found ? pool_.data() + table[i].begin : nullptr;
    out.count[c] = found ? table[i].count : 0;
    for (uint32_t e = 0; e < std::min(out.count[c], kFetchedEntries); e += 2) __builtin_prefetch(out.block[c] + e);  // two to a line
  }
  out.total = n;
}

bool QueryGrid::RayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& boxMin,
                        const btVector3& boxMax) {
  return WalkRay(from, to, callback, boxMin, boxMax, [&](btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (RayMeets(from, callback, boxMin, boxMax, proxy->m_aabbMin, proxy->m_aabbMax)) callback.process(proxy);
  });
}

bool QueryGrid::RayTest(const btVector3& from, const btVector3& to, ObjectRay& callback) {
  const btVector3 none(0, 0, 0);
  return WalkRay(from, to, callback, none, none, [&](btCollisionObject& o) { callback.processObject(o); });
}

// The ray's main axis (along which cells are walked in slabs) and how far along the ray
// each metre along that axis is.
struct QueryGrid::RayAxes {
  RayAxes(const btVector3& from, const btVector3& to) {
    const btVector3 delta = to - from;
    length = delta.length();
    const btVector3 dir = length > 0 ? delta / length : btVector3(1, 0, 0);
    axis = dir.absolute().maxAxis();
    up = dir[axis] >= 0;
    toReach = dir[axis] != 0 ? 1 / double{dir[axis]} : 0;
  }
  btScalar length;
  int axis;
  bool up;
  double toReach;
};

template <class Visit>
bool QueryGrid::WalkRay(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& boxMin,
                        const btVector3& boxMax, Visit&& visit) {
  float lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::min(from[a], to[a]) + boxMin[a];
    hi[a] = std::max(from[a], to[a]) + boxMax[a];
  }
  Range ranges[kLevels];
  if (!QueryRanges(lo, hi, ranges)) return false;
  CoveredCells covered;
  FindCovered(ranges, covered);
  const RayAxes axes(from, to);
  if (useColumns && IsColumn(ranges, axes.axis) && WalkColumn(from, callback, boxMin, boxMax, ranges, covered, axes, visit)) return true;
  const auto meets = [&](const Bounds& b) {
    return RayMeets(from, callback, boxMin, boxMax, b.lo, b.hi);
  };
  for (size_t i = 0; i < listed_.size(); ++i) {
    const Item& item = items_[listed_[i]];
    if (meets(item.box)) visit(*item.object);
  }

  // Cells are visited in slabs across the ray's main axis, nearest first: once a slab
  // starts beyond the nearest hit found (the callback shortens m_lambda_max), nothing in
  // it or past it can be nearer, as an object's cells start at the slab its box's near
  // side is in. An object in several cells is called back from the first of them the ray
  // visits (its own cells are those its box covers: each entry's box tells them).
  const int axis = axes.axis, a = (axis + 1) % 3, b = (axis + 2) % 3;
  const bool up = axes.up;
  for (int i = 0; i < activeCount_; ++i) {
    const int level = activeLevels_[i];
    const Range& r = ranges[level];
    const double side = CellSize(level), scale = kSides.scale[level];
    const int32_t first = up ? r.lo[axis] : r.hi[axis], last = up ? r.hi[axis] : r.lo[axis], step = up ? 1 : -1;
    for (int32_t k = first;; k += step) {
      if (SlabBeyond(from, callback, boxMin, boxMax, axes, side, k)) break;
      int32_t cell[3];
      cell[axis] = k;
      for (cell[a] = r.lo[a]; cell[a] <= r.hi[a]; ++cell[a])
        for (cell[b] = r.lo[b]; cell[b] <= r.hi[b]; ++cell[b]) {
          const uint32_t c = covered.At(r, level, cell[0], cell[1], cell[2]);
          const Entry* block = covered.block[c];
          for (uint32_t e = 0, count = covered.count[c]; e < count; ++e) {
            const Entry& entry = block[e];
            if (!meets(entry.box)) continue;
            // Its first cell the walk visits: the slab its box starts in, seen from the ray's
            // side, and its first cell across (where the ray is one cell across, this one).
            const bool firstVisit =
                cell[axis] == (up ? std::max(CellAt(scale, entry.box.lo[axis]), r.lo[axis])
                                  : std::min(CellAt(scale, entry.box.hi[axis]), r.hi[axis])) &&
                (r.lo[a] == r.hi[a] || cell[a] == std::max(CellAt(scale, entry.box.lo[a]), r.lo[a])) &&
                (r.lo[b] == r.hi[b] || cell[b] == std::max(CellAt(scale, entry.box.lo[b]), r.lo[b]));
            if (firstVisit) visit(*entry.object);
          }
        }
      if (k == last) break;
    }
  }
  return true;
}

bool QueryGrid::SlabBeyond(const btVector3& from, const btBroadphaseRayCallback& callback, const btVector3& boxMin,
                           const btVector3& boxMax, const RayAxes& axes, double side, int32_t k) {
  if (!(axes.length > 0 && axes.toReach != 0)) return false;
  // Where the ray's swept box first reaches this slab's near side.
  const int axis = axes.axis;
  const double nearSide = axes.up ? (k - 0.5) * side - boxMax[axis] : (k + 0.5) * side - boxMin[axis];
  return (nearSide - from[axis]) * axes.toReach > callback.m_lambda_max + side * 1e-6;
}

bool QueryGrid::IsColumn(const Range (&ranges)[kLevels], int axis) const {
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  for (int i = 0; i < activeCount_; ++i) {
    const Range& r = ranges[activeLevels_[i]];
    if (r.lo[a] != r.hi[a] || r.lo[b] != r.hi[b]) return false;
  }
  return true;
}

// A ray whose cells at every level are one column along its main axis (a short ray up or
// down, as ground and foot checks are): the same objects in the same order as the slab
// walk above, found in one pass over the cells, each one's object fetched ahead as it is
// found, then called back with the same cut at each slab. Across the main axis every
// entry of a column's cell is in that cell, so it is seen first from the slab its box
// starts in (or the column's first). False, having called nothing, if the candidates
// overflow what it holds.
template <class Visit>
bool QueryGrid::WalkColumn(const btVector3& from, btBroadphaseRayCallback& callback, const btVector3& boxMin, const btVector3& boxMax,
                           const Range (&ranges)[kLevels], const CoveredCells& covered, const RayAxes& axes, Visit& visit) {
  struct Candidate {
    const Bounds* box;
    btCollisionObject* object;
    int32_t level;  // -1: listed
    int32_t slab;
  };
  constexpr int kMaxCandidates = 64;
  Candidate found[kMaxCandidates];
  int n = 0;
  const auto meets = [&](const Bounds& b) {
    return RayMeets(from, callback, boxMin, boxMax, b.lo, b.hi);
  };
  const auto take = [&](const Bounds& box, btCollisionObject* object, int level, int32_t slab) {
    if (n == kMaxCandidates) return false;
    PrefetchObject(object);
    found[n++] = {&box, object, level, slab};
    return true;
  };
  for (size_t i = 0; i < listed_.size(); ++i) {
    const Item& item = items_[listed_[i]];
    if (meets(item.box) && !take(item.box, item.object, -1, 0)) return false;
  }
  const int axis = axes.axis;
  const bool up = axes.up;
  for (int i = 0; i < activeCount_; ++i) {
    const int level = activeLevels_[i];
    const Range& r = ranges[level];
    const double scale = kSides.scale[level];
    const int32_t first = up ? r.lo[axis] : r.hi[axis], last = up ? r.hi[axis] : r.lo[axis], step = up ? 1 : -1;
    for (int32_t k = first;; k += step) {
      const uint32_t c = static_cast<uint32_t>(covered.first[level] + (k - r.lo[axis]));
      const Entry* block = covered.block[c];
      for (uint32_t e = 0, count = covered.count[c]; e < count; ++e) {
        const Entry& entry = block[e];
        if (!meets(entry.box)) continue;
        // The slab its box starts in, seen from the ray's side.
        const int32_t own = CellAt(scale, up ? entry.box.lo[axis] : entry.box.hi[axis]);
        if (k == (up ? std::max(own, r.lo[axis]) : std::min(own, r.hi[axis])) && !take(entry.box, entry.object, level, k)) return false;
      }
      if (k == last) break;
    }
  }
  // The same cut as the slab walk's, checked where a slab's first candidate is: the slabs
  // between hold nothing and the nearest hit does not change across them. Each box is
  // tested again as it is reached, against the ray shortened by the calls before it.
  int cutLevel = -2;
  int prevLevel = -2;
  int32_t prevSlab = 0;
  for (int j = 0; j < n; ++j) {
    const Candidate& c = found[j];
    if (c.level >= 0 && c.level == cutLevel) continue;
    if (c.level >= 0 && (c.level != prevLevel || c.slab != prevSlab) &&
        SlabBeyond(from, callback, boxMin, boxMax, axes, CellSize(c.level), c.slab)) {
      cutLevel = c.level;
      continue;
    }
    prevLevel = c.level;
    prevSlab = c.slab;
    if (meets(*c.box)) visit(*c.object);
  }
  return true;
}

bool QueryGrid::AabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback) {
  // The box first (from the cell), then the bounds the proxy keeps.
  return WalkBox(lo, hi, [&](btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) callback.process(proxy);
  });
}

bool QueryGrid::BoxTest(const btVector3& lo, const btVector3& hi, ObjectBox& callback) {
  return WalkBox(lo, hi, [&](btCollisionObject& o) { callback.processObject(o); });
}

template <class Visit>
bool QueryGrid::WalkBox(const btVector3& lo, const btVector3& hi, Visit&& visit) {
  const float qlo[3] = {lo.x(), lo.y(), lo.z()}, qhi[3] = {hi.x(), hi.y(), hi.z()};
  Range ranges[kLevels];
  if (!QueryRanges(qlo, qhi, ranges)) return false;
  CoveredCells covered;
  FindCovered(ranges, covered);
  const auto overlaps = [&](const Bounds& b) {
    for (int a = 0; a < 3; ++a)
      if (b.lo[a] > qhi[a] || b.hi[a] < qlo[a]) return false;
    return true;
  };
  for (size_t i = 0; i < listed_.size(); ++i) {
    const Item& item = items_[listed_[i]];
    if (overlaps(item.box)) visit(*item.object);
  }
  for (int i = 0; i < activeCount_; ++i) {
    const int level = activeLevels_[i];
    const Range& r = ranges[level];
    ForEachCell(r, [&](int32_t x, int32_t y, int32_t z) {
      const uint32_t c = covered.At(r, level, x, y, z);
      const Entry* block = covered.block[c];
      for (uint32_t e = 0, count = covered.count[c]; e < count; ++e) {
        const Entry& entry = block[e];
        if (!overlaps(entry.box)) continue;
        Range own{};
        RangeAt(level, entry.box.lo, entry.box.hi, own);
        // From the first cell of the query the object is in, once.
        if (x == std::max(own.lo[0], r.lo[0]) && y == std::max(own.lo[1], r.lo[1]) && z == std::max(own.lo[2], r.lo[2])) visit(*entry.object);
      }
    });
  }
  return true;
}

}  // namespace sky
