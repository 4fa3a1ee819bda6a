/*
 * Paints the map on the CPU into an RGBA byte buffer at each draw, uploads it to one kept texture
 * and draws that as a rectangle. Draw takes the centre and the two map directions once as a Frame,
 * and Compose paints with it in layers: streets and rim, marker dots, objective ring, player
 * arrow. Marker and objective positions go through ToMap into map units, x right and y up, and
 * DrawDisc turns those into texels with y down. The painting methods clamp resolution in the same
 * way, so the buffer's size and the indexes into it agree.
 */
#include "platform/ui/Minimap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/MinimapMarker.h"

namespace sky {
namespace {
constexpr int kMinResolution = 16;    // texels across
constexpr int kMaxResolution = 1024;
constexpr float kRingHole = 0.5f;     // the objective ring's hole, as a share of its radius

// Drops the height and normalises. A nearly vertical vector has no heading, so it gives +z instead
// of a division by almost zero.
Vector3 Flat(const Vector3& v) {
  const Vector3 f{v.x, 0, v.z};
  const float m = f.Magnitude();
  return m > 1e-4f ? f / m : Vector3{0, 0, 1};
}

// Clamps before the cast, as a value above 1 would not fit a byte; 0.5 becomes 127.5 and rounds to
// 128.
std::array<uint8_t, 4> Rgba8(const Color& c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
}  // namespace

Minimap::~Minimap() = default;

void Minimap::OnFirstFrame() { Rebuild(); }

void Minimap::Rebuild() {
  baked_.Bake(scene(), map);
  // Set even when the bake found nothing, so that Draw does not bake an empty scene again at each
  // call.
  bakedOnce_ = true;
  if (baked_.empty()) Log::Warning("Minimap on '{}': no static colliders on its layers; the map is empty", gameObject().Path());
}

// The tagged object is looked up once and kept while it lives, not searched every frame.
SceneObject* Minimap::Player() const {
  // An assigned player wins over the tag. While nothing carries the tag the search does run on
  // each call, so a player that appears later is still found.
  if (player) return player.get();
  if (!taggedPlayer_ && !playerTag.empty()) taggedPlayer_ = scene().FindWithTag(playerTag);
  return taggedPlayer_.get();
}

Minimap::Frame Minimap::CurrentFrame() const {
  Frame f;
  if (SceneObject* p = Player()) f.centre = p->transform().position();
  const SceneObject* turn = heading.get();
  if (!turn)
    if (Camera* camera = Camera::main()) turn = &camera->gameObject();
  if (turn) f.forward = Flat(turn->transform().forward());
  // Forward turned a quarter clockwise as seen from above: (0, 0, 1) gives (1, 0, 0), and (1, 0,
  // 0) gives (0, 0, -1). It is unit length because forward is.
  f.right = {f.forward.z, 0, -f.forward.x};
  return f;
}

Vector2 Minimap::MapPoint(const Vector3& world) const { return ToMap(CurrentFrame(), world); }

// Measures the offset from the centre along the map's two directions, in radii. With radius 40, a
// point 20 m ahead and 10 m to the right gives (0.25, 0.5). Both directions are flat, so height
// has no effect.
Vector2 Minimap::ToMap(const Frame& f, const Vector3& world) const {
  const Vector3 d = world - f.centre;
  const float r = std::max(radius, 0.01f);
  return {Vector3::Dot(d, f.right) / r, Vector3::Dot(d, f.forward) / r};
}

void Minimap::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) {
  if (rect.width <= 0 || rect.height <= 0 || opacity <= 0) return;
  // Covers a draw that comes before OnFirstFrame.
  if (!bakedOnce_) Rebuild();
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  // Sizes are set in reference pixels but painted in texels. A rectangle 400 px high at scale 2 is
  // 200 reference pixels, so resolution 160 gives 0.8 texels for each, and a rim of 6 becomes 4.8,
  // rounded to 5 texels. The lower limits keep both divisors above zero.
  Compose(CurrentFrame(), static_cast<float>(res) / std::max(rect.height / std::max(scale, 1e-4f), 1.0f));
  // The texture is made on the first draw and reused after that. If making it fails, nothing is
  // drawn and the next draw tries again.
  if (!texture_) {
    auto made = Texture::FromPixels(res, res, pixels_.data(), {TextureFilter::Linear, TextureWrap::Clamp, false});
    if (!made) {
      Log::Error("Minimap on '{}': {}", gameObject().Path(), made.error());
      return;
    }
    texture_ = *made;
  } else {
    texture_->SetPixels(res, res, pixels_.data());
  }
  canvas.DrawRect(rect, Faded(color, opacity), texture_.get());
}

void Minimap::Compose(const Frame& f, float texelsPerReferencePixel) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  // Clearing to transparent removes the last picture, which Blend would otherwise paint over, and
  // leaves the corners outside a round map see-through.
  pixels_.assign(static_cast<size_t>(res) * res * 4, 0);
  const int rim = std::max(1, static_cast<int>(std::lround(rimWidth * texelsPerReferencePixel)));
  ComposeStreets(f, rim);

  // The map is 2 units across, so a rim of 5 texels at resolution 160 takes 10/160 from the half
  // width and leaves 0.9375.
  const float inner = 1 - 2.0f * static_cast<float>(rim) / static_cast<float>(res);  // map units inside the rim
  auto inside = [&](Vector2 p) { return round ? p.Magnitude() <= inner : std::max(std::abs(p.x), std::abs(p.y)) <= inner; };
  for (MinimapMarker* m : MinimapMarker::Active(scene())) {
    if (!m->shown()) continue;
    const Vector2 p = ToMap(f, m->transform().position());
    // Tested by the dot's centre, so a dot near the edge may overlap the rim; one whose centre is
    // past it is left out.
    if (inside(p)) DrawDisc(p, m->size * texelsPerReferencePixel / 2, m->color);
  }
  if (objective) {
    const float ring = objectiveSize * texelsPerReferencePixel / 2;
    // The ring's radius in map units is 2 * ring / res: 12 texels at resolution 160 are 0.15, so
    // with inner at 0.9375 the centre may go out to 0.7875.
    const float reach = inner - 2 * ring / static_cast<float>(res);  // the ring stays whole inside the rim
    Vector2 p = ToMap(f, objective->transform().position());
    const float far = round ? p.Magnitude() : std::max(std::abs(p.x), std::abs(p.y));
    // Scaling both coordinates by one factor keeps the direction to the objective. On a square
    // map, far is the larger coordinate, so the ring lands on the square's edge.
    if (far > reach && far > 0) p = p * (reach / far);
    DrawDisc(p, ring, objectiveColor, kRingHole);
  }
  // DrawArrow uses Player() without a check, so this test has to stay in front of it.
  if (Player()) DrawArrow(f, playerSize * texelsPerReferencePixel);
}

// Every texel of the picture, row by row from the top; the streets under a texel are found
// by stepping the texel's world point along the map's right and forward directions.
void Minimap::ComposeStreets(const Frame& f, int rim) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  const float half = static_cast<float>(res) / 2;
  const float inner = (half - static_cast<float>(rim)) / half;  // map units inside the rim
  // Indexed by the value of MapCell, so the order must stay that of the enum: Empty, Ground,
  // Raised, Block.
  const std::array<uint8_t, 4> palette[] = {Rgba8(emptyColor), Rgba8(groundColor), Rgba8(raisedColor), Rgba8(blockColor)};
  const std::array<uint8_t, 4> rimRgba = Rgba8(rimColor);
  // The radius spans half the picture: 40 m over 80 texels is 0.5 m per texel.
  const float metresPerTexel = std::max(radius, 0.01f) / half;
  const Vector3 stepX = f.right * metresPerTexel;
  for (int y = 0; y < res; ++y) {
    const float v = (half - (static_cast<float>(y) + 0.5f)) / half;  // +1 at the top row
    // The span of this row inside the disc (or the whole row for a square map).
    int x0 = 0, x1 = res;
    // Keeps the texels whose centres lie in the disc; the 0.5 is the offset from a texel's edge to
    // its centre. With half 80 and reach 0.8, x runs from 16 to 143. Texels outside the span stay
    // transparent.
    if (round) {
      const float reach = std::sqrt(std::max(0.0f, 1 - v * v));
      x0 = std::clamp(static_cast<int>(std::ceil(half * (1 - reach) - 0.5f)), 0, res);
      x1 = std::clamp(static_cast<int>(std::floor(half * (1 + reach) - 0.5f)) + 1, x0, res);
    }
    const float u0 = ((static_cast<float>(x0) + 0.5f) - half) / half;
    Vector3 w = f.centre + f.right * (u0 * half * metresPerTexel) + f.forward * (v * half * metresPerTexel);
    uint8_t* px = &pixels_[(static_cast<size_t>(y) * res + x0) * 4];
    // w, px and x must advance together: w is the world point under texel x, reached by adding
    // stepX instead of being worked out anew.
    for (int x = x0; x < x1; ++x, w += stepX, px += 4) {
      const float u = ((static_cast<float>(x) + 0.5f) - half) / half;
      // What lies between inner and the outer edge gets the rim colour. Inside it, points beyond
      // the baked grid sample as Empty.
      const bool inside = round ? u * u + v * v <= inner * inner : std::max(std::abs(u), std::abs(v)) <= inner;
      const std::array<uint8_t, 4>& c = inside ? palette[static_cast<int>(baked_.Sample(w.x, w.z))] : rimRgba;
      std::copy(c.begin(), c.end(), px);
    }
  }
}

// Fills a disc, or a ring when holeFraction is above 0, centred on a point in map units, with
// edges smoothed over one texel. At resolution 160, (0, 0) is texel position (80, 80). The radius
// is raised to at least 1 texel, so a tiny marker still shows.
void Minimap::DrawDisc(Vector2 p, float radiusTexels, const Color& c, float holeFraction) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  const float cx = (p.x + 1) / 2 * static_cast<float>(res);
  const float cy = (1 - p.y) / 2 * static_cast<float>(res);
  const float rOut = std::max(radiusTexels, 1.0f), rIn = rOut * holeFraction;
  // Texels wholly inside the ring need no square root; only the edges are smoothed.
  const float solidOut = std::max(0.0f, rOut - 0.5f), solidIn = rIn + 0.5f;
  // With radius 12 and hole 0.5, distances from 6.5 to 11.5 are solid, and coverage falls to 0 at
  // 5.5 and 12.5. Without a hole the inner limits are -1, which a squared distance cannot go
  // below.
  const float solidOutSq = solidOut * solidOut, solidInSq = holeFraction > 0 ? solidIn * solidIn : -1.0f;
  const float edgeOutSq = (rOut + 0.5f) * (rOut + 0.5f);
  const float edgeInSq = holeFraction > 0 ? std::max(0.0f, rIn - 0.5f) * std::max(0.0f, rIn - 0.5f) : -1.0f;
  // Clipped to the picture, because Blend writes without a range check.
  const int x0 = std::max(0, static_cast<int>(cx - rOut - 1)), x1 = std::min(res - 1, static_cast<int>(cx + rOut + 1));
  const int y0 = std::max(0, static_cast<int>(cy - rOut - 1)), y1 = std::min(res - 1, static_cast<int>(cy + rOut + 1));
  for (int y = y0; y <= y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    for (int x = x0; x <= x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float dSq = dx * dx + dy * dy;
      if (dSq >= edgeOutSq || dSq <= edgeInSq) continue;
      if (dSq <= solidOutSq && dSq >= solidInSq) {
        Blend(x, y, c, 1);
        continue;
      }
      const float d = std::sqrt(dSq);
      float coverage = std::clamp(rOut + 0.5f - d, 0.0f, 1.0f);
      if (holeFraction > 0) coverage *= std::clamp(d - rIn + 0.5f, 0.0f, 1.0f);
      if (coverage > 0) Blend(x, y, c, coverage);
    }
  }
}

// A triangle in the centre pointing where the player faces, relative to the map's up.
void Minimap::DrawArrow(const Frame& f, float length) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  const Vector3 facing = Flat(Player()->transform().forward());
  // Texel space has y down.
  const Vector2 dir{Vector3::Dot(facing, f.right), -Vector3::Dot(facing, f.forward)};
  // dir turned by a quarter. A player facing the map's forward has dir (0, -1), which is up in
  // texel space.
  const Vector2 side{-dir.y, dir.x};
  const Vector2 centre{static_cast<float>(res) / 2, static_cast<float>(res) / 2};
  // The corners lie around the centre: for length 24 the tip is 14.4 texels ahead and the base 9.6
  // behind, reaching 8.4 to each side. No corner is farther out than 0.6 of the length, so the
  // square scanned below holds the arrow at any angle.
  const Vector2 tip = centre + dir * (length * 0.6f);
  const Vector2 left = centre - dir * (length * 0.4f) + side * (length * 0.35f);
  const Vector2 right = centre - dir * (length * 0.4f) - side * (length * 0.35f);
  auto edge = [](Vector2 a, Vector2 b, Vector2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  const int reach = static_cast<int>(length) + 1;
  for (int y = std::max(0, res / 2 - reach); y <= std::min(res - 1, res / 2 + reach); ++y)
    for (int x = std::max(0, res / 2 - reach); x <= std::min(res - 1, res / 2 + reach); ++x) {
      const Vector2 q{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float a = edge(tip, left, q), b = edge(left, right, q), c = edge(right, tip, q);
      // A texel is inside when its centre is on the same side of all three edges. Either sign is
      // accepted, so the order of the corners does not matter.
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Blend(x, y, playerColor, 1);
    }
}

// Lays a colour over a texel with alpha kept apart from colour, hence the division by outA. White
// at alpha 0.5 over a transparent texel stays full white at alpha 0.5 and does not darken. x and y
// must lie inside the picture.
void Minimap::Blend(int x, int y, const Color& c, float coverage) {
  uint8_t* px = &pixels_[(static_cast<size_t>(y) * std::clamp(resolution, kMinResolution, kMaxResolution) + x) * 4];
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  const float dstA = px[3] * (1.0f / 255);
  const float outA = a + dstA * (1 - a);
  // Both alphas are zero here, and the shares below would divide by zero.
  if (outA <= 0) return;
  const float src[3] = {c.r * 255, c.g * 255, c.b * 255};
  const float keep = dstA * (1 - a) / outA, take = a / outA;
  for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(std::clamp(src[i] * take + px[i] * keep, 0.0f, 255.0f) + 0.5f);
  px[3] = static_cast<uint8_t>(outA * 255 + 0.5f);
}

void Minimap::Describe(ComponentType<Minimap>& t) {
  t.Field("color", &Minimap::color)
      .Field("player", &Minimap::player)
      .Field("playerTag", &Minimap::playerTag)
      .Field("heading", &Minimap::heading)
      .Field("objective", &Minimap::objective)
      .Field("radius", &Minimap::radius)
      .Field("resolution", &Minimap::resolution)
      .Field("round", &Minimap::round)
      .Field("map", &Minimap::map)
      .Field("emptyColor", &Minimap::emptyColor)
      .Field("groundColor", &Minimap::groundColor)
      .Field("raisedColor", &Minimap::raisedColor)
      .Field("blockColor", &Minimap::blockColor)
      .Field("rimColor", &Minimap::rimColor)
      .Field("playerColor", &Minimap::playerColor)
      .Field("objectiveColor", &Minimap::objectiveColor)
      .Field("rimWidth", &Minimap::rimWidth)
      .Field("playerSize", &Minimap::playerSize)
      .Field("objectiveSize", &Minimap::objectiveSize);
  t.Operation("Rebuild", &Minimap::Rebuild);
}

}  // namespace sky
