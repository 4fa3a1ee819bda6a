#include "platform/ui/Minimap.h"

#include <algorithm>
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

Vector3 Flat(const Vector3& v) {
  const Vector3 f{v.x, 0, v.z};
  const float m = f.Magnitude();
  return m > 1e-4f ? f / m : Vector3{0, 0, 1};
}
}  // namespace

Minimap::~Minimap() = default;

void Minimap::OnFirstFrame() { Rebuild(); }

void Minimap::Rebuild() {
  baked_.Bake(scene(), map);
  bakedOnce_ = true;
  if (baked_.empty()) Log::Warning("Minimap on '{}': no static colliders on its layers; the map is empty", gameObject().Path());
}

SceneObject* Minimap::Player() const {
  if (player) return player.get();
  return playerTag.empty() ? nullptr : scene().FindWithTag(playerTag);
}

Minimap::Frame Minimap::CurrentFrame() const {
  Frame f;
  if (SceneObject* p = Player()) f.centre = p->transform().position();
  const SceneObject* turn = heading.get();
  if (!turn)
    if (Camera* camera = Camera::main()) turn = &camera->gameObject();
  if (turn) f.forward = Flat(turn->transform().forward());
  f.right = {f.forward.z, 0, -f.forward.x};
  return f;
}

Vector2 Minimap::MapPoint(const Vector3& world) const {
  const Frame f = CurrentFrame();
  const Vector3 d = world - f.centre;
  const float r = std::max(radius, 0.01f);
  return {Vector3::Dot(d, f.right) / r, Vector3::Dot(d, f.forward) / r};
}

void Minimap::Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) {
  if (rect.width <= 0 || rect.height <= 0 || opacity <= 0) return;
  if (!bakedOnce_) Rebuild();
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  Compose(CurrentFrame(), static_cast<float>(res) / std::max(rect.height / std::max(scale, 1e-4f), 1.0f));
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
  pixels_.assign(static_cast<size_t>(res) * res * 4, 0);
  const int rim = std::max(1, static_cast<int>(std::lround(rimWidth * texelsPerReferencePixel)));
  ComposeStreets(f, rim);

  const float inner = 1 - 2.0f * static_cast<float>(rim) / static_cast<float>(res);  // map units inside the rim
  auto inside = [&](Vector2 p) { return round ? p.Magnitude() <= inner : std::max(std::abs(p.x), std::abs(p.y)) <= inner; };
  const float r = std::max(radius, 0.01f);
  auto toMap = [&](const Vector3& w) {
    const Vector3 d = w - f.centre;
    return Vector2{Vector3::Dot(d, f.right) / r, Vector3::Dot(d, f.forward) / r};
  };
  for (MinimapMarker* m : MinimapMarker::Active(scene())) {
    if (!m->shown()) continue;
    const Vector2 p = toMap(m->transform().position());
    if (inside(p)) DrawDisc(p, m->size * texelsPerReferencePixel / 2, m->color);
  }
  if (objective) {
    const float ring = objectiveSize * texelsPerReferencePixel / 2;
    const float reach = inner - 2 * ring / static_cast<float>(res);  // the ring stays whole inside the rim
    Vector2 p = toMap(objective->transform().position());
    const float far = round ? p.Magnitude() : std::max(std::abs(p.x), std::abs(p.y));
    if (far > reach && far > 0) p = p * (reach / far);
    DrawDisc(p, ring, objectiveColor, kRingHole);
  }
  if (Player()) DrawArrow(f, playerSize * texelsPerReferencePixel);
}

void Minimap::ComposeStreets(const Frame& f, int rim) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  const float half = static_cast<float>(res) / 2;
  const float innerSq = std::pow((half - static_cast<float>(rim)) / half, 2.0f);
  const Color palette[] = {emptyColor, groundColor, raisedColor, blockColor};
  const float metresPerTexel = std::max(radius, 0.01f) / half;
  for (int y = 0; y < res; ++y) {
    const float v = (half - (static_cast<float>(y) + 0.5f)) / half;  // +1 at the top row
    for (int x = 0; x < res; ++x) {
      const float u = ((static_cast<float>(x) + 0.5f) - half) / half;
      const float d = round ? u * u + v * v : std::pow(std::max(std::abs(u), std::abs(v)), 2.0f);
      if (round && d > 1) continue;  // outside the disc: transparent
      Color c = rimColor;
      if (d <= innerSq) {
        const Vector3 w = f.centre + f.right * (u * half * metresPerTexel) + f.forward * (v * half * metresPerTexel);
        c = palette[static_cast<int>(baked_.Sample(w.x, w.z))];
      }
      Blend(x, y, c, 1);
    }
  }
}

void Minimap::DrawDisc(Vector2 p, float radiusTexels, const Color& c, float holeFraction) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  const float cx = (p.x + 1) / 2 * static_cast<float>(res);
  const float cy = (1 - p.y) / 2 * static_cast<float>(res);
  const float rOut = std::max(radiusTexels, 1.0f), rIn = rOut * holeFraction;
  const int x0 = std::max(0, static_cast<int>(cx - rOut - 1)), x1 = std::min(res - 1, static_cast<int>(cx + rOut + 1));
  const int y0 = std::max(0, static_cast<int>(cy - rOut - 1)), y1 = std::min(res - 1, static_cast<int>(cy + rOut + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      float coverage = std::clamp(rOut + 0.5f - d, 0.0f, 1.0f);
      if (holeFraction > 0) coverage *= std::clamp(d - rIn + 0.5f, 0.0f, 1.0f);
      if (coverage > 0) Blend(x, y, c, coverage);
    }
}

// A triangle in the centre pointing where the player faces, relative to the map's up.
void Minimap::DrawArrow(const Frame& f, float length) {
  const int res = std::clamp(resolution, kMinResolution, kMaxResolution);
  const Vector3 facing = Flat(Player()->transform().forward());
  // Texel space has y down.
  const Vector2 dir{Vector3::Dot(facing, f.right), -Vector3::Dot(facing, f.forward)};
  const Vector2 side{-dir.y, dir.x};
  const Vector2 centre{static_cast<float>(res) / 2, static_cast<float>(res) / 2};
  const Vector2 tip = centre + dir * (length * 0.6f);
  const Vector2 left = centre - dir * (length * 0.4f) + side * (length * 0.35f);
  const Vector2 right = centre - dir * (length * 0.4f) - side * (length * 0.35f);
  auto edge = [](Vector2 a, Vector2 b, Vector2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  const int reach = static_cast<int>(length) + 1;
  for (int y = std::max(0, res / 2 - reach); y <= std::min(res - 1, res / 2 + reach); ++y)
    for (int x = std::max(0, res / 2 - reach); x <= std::min(res - 1, res / 2 + reach); ++x) {
      const Vector2 q{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float a = edge(tip, left, q), b = edge(left, right, q), c = edge(right, tip, q);
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Blend(x, y, playerColor, 1);
    }
}

void Minimap::Blend(int x, int y, const Color& c, float coverage) {
  uint8_t* px = &pixels_[(static_cast<size_t>(y) * std::clamp(resolution, kMinResolution, kMaxResolution) + x) * 4];
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  const float dstA = px[3] / 255.0f;
  const float outA = a + dstA * (1 - a);
  const float src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    const float dst = px[i] / 255.0f;
    const float v = outA > 0 ? (src[i] * a + dst * dstA * (1 - a)) / outA : 0;
    px[i] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  }
  px[3] = static_cast<uint8_t>(std::lround(outA * 255));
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
