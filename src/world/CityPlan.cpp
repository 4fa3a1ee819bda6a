/*
 * Generates a city district as plain numbers from settings and a seed. GenerateCity lays out the
 * blocks, opens some as parks or plazas, fills the rest with buildings, swaps a few for towers,
 * then adds props, parked cars, the backdrop and the named spots. One random generator is passed
 * by reference through the steps, so their order and the number of draws in each decide what the
 * later ones produce. Several helpers take the same plan twice, as the const input and as the
 * output they append to, and rely on fields that earlier steps have filled.
 */
#include "world/CityPlan.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace skyswing {
namespace {

using sky::Vector3;

// A small counter-based generator (splitmix64): the same numbers on every platform,
// unlike the standard distributions.
class PlanRandom {
 public:
  explicit PlanRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    // Each draw moves the state by one fixed step, and unsigned overflow wraps by definition.
    // Adding or removing a draw anywhere shifts the numbers of what is generated after it, so the
    // same seed then gives another city.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The shift keeps 24 bits, which a float holds exactly, so the largest result is (2^24 - 1) /
  // 2^24 and 1 is never reached.
  float Value() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }  // 0..1
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  // Gives 0..count - 1. A count of zero or less gives 0 without using a draw.
  int Index(int count) { return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(count)); }
  // As Value stays below 1, p = 1 is always true and p = 0 never, but a draw is used either way.
  bool Chance(float p) { return Value() < p; }

 private:
  uint64_t state_;
};

// CityLook.cpp repeats this height and the next for its shop fronts and window rows; change them
// together.
constexpr float kShopHeight = 4.5f;        // m, ground floor
constexpr float kFloorHeight = 3.4f;       // m, the floors above
constexpr float kLampSpacing = 24;         // m along a pavement
constexpr float kLampFromKerb = 0.5f;      // m
constexpr float kTreeFromKerb = 1.0f;      // m
constexpr float kBenchFromFacade = 0.7f;   // m
constexpr float kBenchAfterLamp = 6;       // m along the pavement
constexpr float kCarLength = 4.6f, kCarGap = 2.5f;  // m
constexpr float kClearOfCrossing = 9;      // m from an intersection's edge without parked cars
constexpr float kSpotFromKerb = 1.7f;      // m, pavement spots walk between furniture and facades
constexpr float kMinRoofForProps = 10;     // m, narrower roofs stay bare
constexpr float kBoundsBelow = 20;         // m under the street the district's bounds reach
// Lots come from 58 m (a default block less its pavements) cut in two or three. Halves are at
// least 25.5 m wide and qualify; thirds average 19.3 m and may fall short.
constexpr float kTowerFootprint = 18;      // m, the narrowest side of a lot that takes a tower

// Spreads count positions evenly around 0. With a pitch of 78 m, seven streets run from -234 to
// 234 and six blocks from -195 to 195, which puts the block centres midway between streets.
float Centre(int i, int count, float pitch) { return (static_cast<float>(i) - (count - 1) * 0.5f) * pitch; }

// Rounds to a shop floor plus whole upper floors, at least one: 50 m gives 45.5 / 3.4 = 13.4, so
// 13 floors and 48.7 m. The result is never below 7.9 m.
float FloorsTo(float height) {
  const float floors = std::max(1.0f, std::round((height - kShopHeight) / kFloorHeight));
  return kShopHeight + floors * kFloorHeight;
}

FacadeFamily PickFamily(PlanRandom& rng, bool tower) {
  if (tower) return rng.Chance(0.6f) ? FacadeFamily::Glass : FacadeFamily::Steel;
  // Brick and Concrete are listed twice, so they get a quarter of the picks each and the other
  // four an eighth each.
  static constexpr FacadeFamily kLowRise[] = {FacadeFamily::Brick, FacadeFamily::Concrete, FacadeFamily::Sandstone,
                                              FacadeFamily::Plaster, FacadeFamily::Brick, FacadeFamily::Concrete,
                                              FacadeFamily::Glass, FacadeFamily::Steel};
  return kLowRise[rng.Index(static_cast<int>(std::size(kLowRise)))];
}

// Splits lo..hi into `count` pieces with jittered cuts.
std::vector<float> Cuts(PlanRandom& rng, float lo, float hi, int count) {
  std::vector<float> cuts{lo};
  for (int i = 1; i < count; ++i) {
    const float even = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(count);
    // A cut moves by up to 12% of an even piece, so the cuts stay in ascending order and no piece
    // shrinks below 76% of its even width.
    cuts.push_back(even + rng.Range(-0.12f, 0.12f) * (hi - lo) / static_cast<float>(count));
  }
  cuts.push_back(hi);
  return cuts;
}

// Reads the last part as the roof, so the parts must be complete before this is called.
void AddRoofProps(PlanRandom& rng, CityBuilding& b) {
  const CityBox& top = b.parts.back();
  const Vector3 size = top.size(), c = top.centre();
  if (size.x < kMinRoofForProps || size.z < kMinRoofForProps) return;
  // In one corner quarter, so the roof's middle stays clear to land on.
  const float sx = rng.Chance(0.5f) ? 1.0f : -1.0f, sz = rng.Chance(0.5f) ? 1.0f : -1.0f;
  // At 0.28 of the size from the centre, 0.22 remains to the edge. On the narrowest roof allowed,
  // 10 m, that is 2.2 m, enough for the widest tank radius of 1.9 m.
  const Vector3 corner(c.x + sx * size.x * 0.28f, top.hi.y, c.z + sz * size.z * 0.28f);
  if (rng.Chance(0.6f)) {  // water tank
    const float r = rng.Range(1.3f, 1.9f), h = rng.Range(3.5f, 5.0f);
    b.roofProps.push_back({{{corner.x - r, top.hi.y, corner.z - r}, {corner.x + r, top.hi.y + h, corner.z + r}}, true});
  }
  const int vents = 1 + rng.Index(3);
  for (int i = 0; i < vents; ++i) {
    const float w = rng.Range(1.0f, 2.2f), h = rng.Range(0.8f, 1.6f);
    // The minus puts vents on the x half away from the tank, so the two cannot overlap. On a 10 m
    // roof a vent reaches at most 3.5 + 1.1 = 4.6 m from the centre, inside the 5 m edge, and
    // stays 0.4 m clear of the middle.
    const float x = c.x - sx * size.x * rng.Range(0.15f, 0.35f), z = c.z + sz * size.z * rng.Range(-0.35f, 0.35f);
    b.roofProps.push_back({{{x - w * 0.5f, top.hi.y, z - w * 0.5f}, {x + w * 0.5f, top.hi.y + h, z + w * 0.5f}}, false});
  }
}

CityBuilding MakeBuilding(PlanRandom& rng, int block, float x0, float z0, float x1, float z1, float base, float height,
                          bool tower) {
  CityBuilding b;
  b.block = block;
  b.tower = tower;
  b.family = PickFamily(rng, tower);
  b.variation = rng.Value();
  const float top = base + FloorsTo(height);
  if (tower) {
    // A podium-less shaft with one or two setbacks.
    const float first = base + FloorsTo(height * rng.Range(0.55f, 0.7f));
    b.parts.push_back({{x0, base, z0}, {x1, first, z1}});
    // The cap of a fifth of each side keeps the upper tiers from turning inside out. With an 18 m
    // side the inset is at most 3.6 m; the third tier's is 2.2 times that, 7.92 m, which still
    // leaves 2.16 m.
    const float inset = std::min({rng.Range(3.0f, 5.0f), (x1 - x0) * 0.2f, (z1 - z0) * 0.2f});
    b.parts.push_back({{x0 + inset, first, z0 + inset}, {x1 - inset, top, z1 - inset}});
    if (rng.Chance(0.5f)) {
      const float i2 = inset * 2.2f;
      // This tier stands on top of the rounded height, so the building ends 6.8 m higher than
      // FloorsTo gave.
      b.parts.push_back({{x0 + i2, top, z0 + i2}, {x1 - i2, top + kFloorHeight * 2, z1 - i2}});
    }
  } else {
    b.parts.push_back({{x0, base, z0}, {x1, top, z1}});
  }
  AddRoofProps(rng, b);
  return b;
}

void AddBlockBuildings(PlanRandom& rng, const CityPlan& plan, int blockIndex, CityPlan& out) {
  const CitySettings& s = plan.settings;
  // The reference stays valid while buildings are added, because nothing is appended to out.blocks
  // here.
  const CityBlock& blk = out.blocks[blockIndex];
  const float pw = s.pavementWidth;
  // Two or three pieces each way give 4 to 9 lots. Neighbours share the same cut, so their walls
  // meet without a gap.
  const std::vector<float> xs = Cuts(rng, blk.x0 + pw, blk.x1 - pw, 2 + rng.Index(2));
  const std::vector<float> zs = Cuts(rng, blk.z0 + pw, blk.z1 - pw, 2 + rng.Index(2));
  // Needs the x and z bounds, which GenerateCity sets before it adds buildings.
  const float reach = std::hypot(plan.bounds.hi.x, plan.bounds.hi.z);
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t k = 0; k + 1 < zs.size(); ++k) {
      const float cx = (xs[i] + xs[i + 1]) * 0.5f, cz = (zs[k] + zs[k + 1]) * 0.5f;
      // Taller toward the middle of the district.
      const float central = 1 - std::hypot(cx, cz) / std::max(reach, 1.0f);
      // The power favours low values and the second term raises lots near the origin. A draw of
      // 0.5 gives 0.379 * 0.75 = 0.284; where central is close to 1 that becomes 0.634, or about
      // 60 m with the default heights. The sum can reach 1.1, hence the clamp.
      const float t = std::clamp(std::pow(rng.Value(), 1.4f) * 0.75f + central * 0.35f, 0.0f, 1.0f);
      const float h = s.minHeight + (s.maxHeight - s.minHeight) * t;
      out.buildings.push_back(MakeBuilding(rng, blockIndex, xs[i], zs[k], xs[i + 1], zs[k + 1], s.kerbHeight, h, false));
    }
}

void AddPavementFurniture(PlanRandom& rng, const CitySettings& s, const CityBlock& b, CityPlan& out) {
  struct Side {
    Vector3 from, along, inward;  // kerb start, unit along the kerb, unit into the block
    float length;
  };
  // The four sides run corner to corner around the block. Their y of 0 is replaced by the kerb
  // height when a prop is placed.
  const Side sides[] = {{{b.x0, 0, b.z0}, Vector3::Right(), Vector3::Forward(), b.x1 - b.x0},
                        {{b.x1, 0, b.z0}, Vector3::Forward(), Vector3::Left(), b.z1 - b.z0},
                        {{b.x1, 0, b.z1}, Vector3::Left(), Vector3::Back(), b.x1 - b.x0},
                        {{b.x0, 0, b.z1}, Vector3::Back(), Vector3::Right(), b.z1 - b.z0}};
  const bool buildings = b.kind == BlockKind::Buildings;
  for (const Side& side : sides) {
    // Yaw is measured from +z toward +x, so the direction's x goes first in atan2. On the x1 side,
    // inward is -x, the road lies at +x and the yaw is 90.
    const float yawToRoad = std::atan2(-side.inward.x, -side.inward.z) * sky::Mathf::Rad2Deg;
    const bool trees = rng.Chance(buildings ? 0.6f : 1.0f);
    // On a 64 m side lamps stand at 12, 36 and 60 m, trees halfway between at 24 and 48 m, and
    // benches can stand at 18 and 42 m.
    for (float t = kLampSpacing * 0.5f; t < side.length; t += kLampSpacing) {
      Vector3 p = side.from + side.along * t + side.inward * kLampFromKerb;
      p.y = s.kerbHeight;
      out.props.push_back({PropKind::Lamp, p, yawToRoad, 0});
      const float treeAt = t + kLampSpacing * 0.5f;
      if (trees && treeAt < side.length - 4) {
        Vector3 q = side.from + side.along * treeAt + side.inward * kTreeFromKerb;
        q.y = s.kerbHeight;
        out.props.push_back({PropKind::Tree, q, rng.Range(0.0f, 360.0f), rng.Index(3)});
      }
      // The chance comes last, so a draw is used only where a bench would fit.
      if (buildings && t + kBenchAfterLamp < side.length - s.pavementWidth && rng.Chance(0.25f)) {
        Vector3 q = side.from + side.along * (t + kBenchAfterLamp) + side.inward * (s.pavementWidth - kBenchFromFacade);
        q.y = s.kerbHeight;
        out.props.push_back({PropKind::Bench, q, yawToRoad, 0});
      }
    }
  }
}

void AddOpenBlock(PlanRandom& rng, const CitySettings& s, const CityBlock& b, CityPlan& out) {
  const Vector3 c((b.x0 + b.x1) * 0.5f, s.kerbHeight, (b.z0 + b.z1) * 0.5f);
  const float half = (b.x1 - b.x0) * 0.5f;
  if (b.kind == BlockKind::Plaza) {
    out.props.push_back({PropKind::Fountain, c, 0, 0});
    for (int i = 0; i < 8; ++i) {
      // Starting at 22.5 degrees keeps the four axes and the diagonals open. Benches stand 6 m
      // outside the fountain's 7 m radius, and a + 180 turns them to face it.
      const float a = static_cast<float>(i) * 45.0f + 22.5f;
      const Vector3 dir = sky::Quaternion::Euler(0, a, 0) * Vector3::Forward();
      out.props.push_back({PropKind::Bench, c + dir * 13.0f, a + 180, 0});
      out.props.push_back({PropKind::Tree, c + dir * (half - 7), 0, rng.Index(3)});
    }
    return;
  }
  // The park: trees in a jittered grid, clear of the two paths that cross it.
  for (float x = b.x0 + 7; x < b.x1 - 5; x += 9)
    for (float z = b.z0 + 7; z < b.z1 - 5; z += 9) {
      const Vector3 p(x + rng.Range(-2.0f, 2.0f), s.kerbHeight, z + rng.Range(-2.0f, 2.0f));
      if (std::fabs(p.x - c.x) < 5 || std::fabs(p.z - c.z) < 5) continue;
      if (rng.Chance(0.8f)) out.props.push_back({PropKind::Tree, p, rng.Range(0.0f, 360.0f), rng.Index(3)});
    }
  for (float d : {-16.0f, 16.0f}) {
    // Benches stand beside the paths, 3.2 m from the centre line, and are turned to face it.
    out.props.push_back({PropKind::Bench, c + Vector3(d, 0, 3.2f), 180, 0});
    out.props.push_back({PropKind::Bench, c + Vector3(3.2f, 0, d), -90, 0});
  }
}

void AddParkedCars(PlanRandom& rng, const CityPlan& plan, CityPlan& out) {
  const CitySettings& s = plan.settings;
  // Cars stand in the middle of the parking lane: 7 - 1.15 = 5.85 m from the centre of a 14 m
  // road.
  const float half = s.roadWidth * 0.5f, lane = half - s.parkingLane * 0.5f;
  const std::vector<float> alongX = plan.streetsAlongX(), alongZ = plan.streetsAlongZ();
  auto segment = [&](float fixed, float from, float to, bool streetAlongX) {
    for (float side : {-1.0f, 1.0f}) {
      // A 64 m stretch has six slots on each side, starting 9 m in and 7.1 m apart; a seventh
      // would end at 56.2 m, past the 55 m limit.
      for (float t = from + kClearOfCrossing; t + kCarLength < to - kClearOfCrossing;) {
        if (rng.Chance(0.45f)) {
          const float mid = t + kCarLength * 0.5f;
          const Vector3 p = streetAlongX ? Vector3(mid, 0, fixed + side * lane) : Vector3(fixed + side * lane, 0, mid);
          // A car is drawn with its length along z, so a yaw of 90 lays it along an x street.
          out.props.push_back({PropKind::Car, p, streetAlongX ? 90.0f : 0.0f, rng.Index(5)});
        }
        // Steps on even when the slot stays empty, so cars keep to fixed slots and cannot overlap.
        t += kCarLength + kCarGap;
      }
    }
  };
  for (float z : alongX)
    for (size_t i = 0; i + 1 < alongZ.size(); ++i) segment(z, alongZ[i] + half, alongZ[i + 1] - half, true);
  for (float x : alongZ)
    for (size_t i = 0; i + 1 < alongX.size(); ++i) segment(x, alongX[i] + half, alongX[i + 1] - half, false);
}

void AddBackdrop(PlanRandom& rng, const CityPlan& plan, CityPlan& out) {
  const CitySettings& s = plan.settings;
  // Streets are sorted and symmetric about 0, so the last one also gives the distance to the
  // opposite ring street.
  const float ring = plan.streetsAlongZ().back() + s.roadWidth * 0.5f;  // outer kerb of the ring street, x
  const float ringZ = plan.streetsAlongX().back() + s.roadWidth * 0.5f;
  // Rows start 2 m beyond the kerb and end 2 m before the bounds: a 30 m border gives buildings 26
  // m deep.
  const float depth = s.border - 4;
  auto row = [&](bool alongX, float fixed0, float fixed1, float from, float to) {
    for (float t = from; t < to;) {
      // The last building is cut to the space left, so a row doesn't run on into the corner; it
      // may be narrower than 18 m.
      const float w = std::min(rng.Range(18.0f, 36.0f), to - t);
      const float h = rng.Range(s.minHeight, s.maxHeight * 1.2f);
      CityBox box = alongX ? CityBox{{t, 0, fixed0}, {t + w, 0, fixed1}} : CityBox{{fixed0, 0, t}, {fixed1, 0, t + w}};
      out.buildings.push_back(MakeBuilding(rng, -1, box.lo.x, box.lo.z, box.hi.x, box.hi.z, 0, h, false));
      t += w;
    }
  };
  row(true, -ringZ - depth - 2, -ringZ - 2, -ring - 2, ring + 2);
  row(true, ringZ + 2, ringZ + depth + 2, -ring - 2, ring + 2);
  row(false, -ring - depth - 2, -ring - 2, -ringZ - 2, ringZ + 2);
  row(false, ring + 2, ring + depth + 2, -ringZ - 2, ringZ + 2);
}

void AddSpots(const CityPlan& plan, CityPlan& out) {
  const CitySettings& s = plan.settings;
  const std::vector<float> alongX = plan.streetsAlongX(), alongZ = plan.streetsAlongZ();
  for (size_t i = 0; i < alongZ.size(); ++i)
    for (size_t k = 0; k < alongX.size(); ++k)
      out.spots.push_back({fmt::format("Intersection {}-{}", i, k), {alongZ[i], 0, alongX[k]}});
  int plazas = 0;
  for (const CityBlock& b : out.blocks) {
    const Vector3 c((b.x0 + b.x1) * 0.5f, s.kerbHeight, (b.z0 + b.z1) * 0.5f);
    // 9 m from the centre lies between the fountain's edge at 7 m and the benches at 13 m.
    if (b.kind == BlockKind::Plaza) out.spots.push_back({fmt::format("Plaza {}", ++plazas), c + Vector3(0, 0, -9)});
    if (b.kind == BlockKind::Park) out.spots.push_back({"Park", c});
    // 1.7 m in passes between the trees at 1.0 m and the benches at 2.3 m from the kerb.
    const float in = kSpotFromKerb;
    out.spots.push_back({fmt::format("Pavement {}-{} S", b.ix, b.iz), {c.x, s.kerbHeight, b.z0 + in}});
    out.spots.push_back({fmt::format("Pavement {}-{} N", b.ix, b.iz), {c.x, s.kerbHeight, b.z1 - in}});
    out.spots.push_back({fmt::format("Pavement {}-{} W", b.ix, b.iz), {b.x0 + in, s.kerbHeight, c.z}});
    out.spots.push_back({fmt::format("Pavement {}-{} E", b.ix, b.iz), {b.x1 - in, s.kerbHeight, c.z}});
  }
  int roofs = 0;
  for (const CityBuilding& b : out.buildings) {
    // Backdrop buildings get no spot and don't use up a roof number.
    if (b.block < 0) continue;
    const CityBox& top = b.parts.back();
    out.spots.push_back({fmt::format("Roof {}", ++roofs), {top.centre().x, top.hi.y, top.centre().z}});
  }
  // Where a level starts by default: the intersection nearest the middle.
  const CitySpot* spawn = nullptr;
  // The strict comparison keeps the first of equally near intersections: a single block has four,
  // and 0-0 wins.
  for (const CitySpot& spot : out.spots)
    if (spot.name.starts_with("Intersection") && (!spawn || spot.position.SqrMagnitude() < spawn->position.SqrMagnitude()))
      spawn = &spot;
  // The new spot copies the position before the vector grows. Growing may move the elements, so
  // spawn must not be used after this.
  if (spawn) out.spots.push_back({"Spawn", spawn->position});
}

}  // namespace

// Gives blocksZ + 1 values in ascending order, one more than the rows of blocks because the ring
// street closes both ends.
std::vector<float> CityPlan::streetsAlongX() const {
  std::vector<float> z;
  for (int k = 0; k <= settings.blocksZ; ++k) z.push_back(Centre(k, settings.blocksZ + 1, pitch()));
  return z;
}

std::vector<float> CityPlan::streetsAlongZ() const {
  std::vector<float> x;
  for (int k = 0; k <= settings.blocksX; ++k) x.push_back(Centre(k, settings.blocksX + 1, pitch()));
  return x;
}

// Returns the first match, or null when no spot has the name. The pointer goes into spots, so it
// lasts only as long as the plan and its unchanged vector.
const CitySpot* CityPlan::FindSpot(const std::string& name) const {
  for (const CitySpot& s : spots)
    if (s.name == name) return &s;
  return nullptr;
}

CityPlan GenerateCity(const CitySettings& settings) {
  CityPlan plan;
  plan.settings = settings;
  CitySettings& s = plan.settings;
  // Clamped in the plan's own copy, which pitch and the street lists read. With at least one block
  // each list has two streets, so the calls to back() below are valid.
  s.blocksX = std::max(s.blocksX, 1);
  s.blocksZ = std::max(s.blocksZ, 1);
  PlanRandom rng(s.seed);
  const float p = plan.pitch(), half = s.blockSize * 0.5f;
  const float extentX = plan.streetsAlongZ().back() + s.roadWidth * 0.5f + s.border;
  const float extentZ = plan.streetsAlongX().back() + s.roadWidth * 0.5f + s.border;
  // The top stays 0 until the heights are known; x and z are needed earlier, for the building
  // heights.
  plan.bounds = {{-extentX, -kBoundsBelow, -extentZ}, {extentX, 0, extentZ}};

  for (int iz = 0; iz < s.blocksZ; ++iz)
    for (int ix = 0; ix < s.blocksX; ++ix) {
      const float cx = Centre(ix, s.blocksX, p), cz = Centre(iz, s.blocksZ, p);
      plan.blocks.push_back({ix, iz, BlockKind::Buildings, cx - half, cz - half, cx + half, cz + half});
    }
  // Open blocks: parks first, then plazas, at shuffled blocks.
  std::vector<int> order(plan.blocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // A Fisher-Yates shuffle written out with this generator, since the order std::shuffle gives can
  // differ between standard libraries.
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.Index(static_cast<int>(i))]);
  // Leaves at least one block for buildings. If the settings ask for more, plazas are cut first,
  // as parks take the front of the order.
  const int open = std::min<int>(s.parks + s.plazas, static_cast<int>(order.size()) - 1);
  for (int i = 0; i < open; ++i) plan.blocks[order[i]].kind = i < s.parks ? BlockKind::Park : BlockKind::Plaza;

  for (size_t b = 0; b < plan.blocks.size(); ++b)
    if (plan.blocks[b].kind == BlockKind::Buildings) AddBlockBuildings(rng, plan, static_cast<int>(b), plan);
  // Landmark towers replace buildings on lots wide enough for them.
  std::vector<size_t> lots;
  for (size_t i = 0; i < plan.buildings.size(); ++i) {
    const Vector3 size = plan.buildings[i].parts[0].size();
    // Measures the ground part, whose footprint the tower takes over.
    if (std::min(size.x, size.z) >= kTowerFootprint) lots.push_back(i);
  }
  for (int t = 0; t < s.towers && !lots.empty(); ++t) {
    const size_t pick = static_cast<size_t>(rng.Index(static_cast<int>(lots.size())));
    CityBuilding& old = plan.buildings[lots[pick]];
    const CityBox fp = old.parts[0];
    // The tower takes the old building's slot and block index, so the positions in lots stay
    // right. The old parts and roof props are replaced with it.
    old = MakeBuilding(rng, old.block, fp.lo.x, fp.lo.z, fp.hi.x, fp.hi.z, s.kerbHeight,
                       rng.Range(s.towerMinHeight, s.towerMaxHeight), true);
    // A used lot is removed so that it isn't picked twice; when lots run out, fewer towers are
    // built than asked for.
    lots.erase(lots.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  for (const CityBlock& b : plan.blocks) {
    AddPavementFurniture(rng, s, b, plan);
    if (b.kind != BlockKind::Buildings) AddOpenBlock(rng, s, b, plan);
  }
  AddParkedCars(rng, plan, plan);
  // Above 6 m the rows are more than 2 m deep.
  if (s.border > 6) AddBackdrop(rng, plan, plan);
  float tallest = 0;
  // Runs after the backdrop, which can be taller than the blocks' ordinary buildings. Tanks and
  // vents aren't counted.
  for (const CityBuilding& b : plan.buildings) tallest = std::max(tallest, b.height());
  plan.bounds.hi.y = tallest;
  // Comes last because roof spots need the final buildings, towers included.
  AddSpots(plan, plan);
  return plan;
}

}  // namespace skyswing
