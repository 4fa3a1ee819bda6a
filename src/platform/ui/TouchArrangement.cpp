/*
 * Stores where the player put each control, as text in the settings under a key for the aspect
 * ratio, and moves rectangles apart on screen. Decode passes its entries through Set, so stored
 * values get the same limits as live edits. Separate works on pixel rectangles alone and leaves
 * the stored placements as they are.
 */
#include "platform/ui/TouchArrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/app/SettingsStore.h"

namespace sky {
namespace {

constexpr int kSeparationPasses = 8;  // enough for the handful of controls a screen has

void ClampInside(Rect2D& r, Vector2 screen, float margin) {
  // Shrinking comes first: a rectangle wider than the room would give std::clamp a lower bound
  // above its upper one, which is undefined.
  r.width = std::min(r.width, screen.x - 2 * margin);
  r.height = std::min(r.height, screen.y - 2 * margin);
  r.x = std::clamp(r.x, margin, screen.x - margin - r.width);
  r.y = std::clamp(r.y, margin, screen.y - margin - r.height);
}

bool Overlap(const Rect2D& a, const Rect2D& b, float gap) {
  // The gap counts as part of the overlap. With a ending at 100 and a gap of 10, b is clear from
  // 110 on and overlaps at 109.
  return std::min(a.xMax(), b.xMax()) + gap > std::max(a.x, b.x) &&
         std::min(a.yMax(), b.yMax()) + gap > std::max(a.y, b.y);
}

// Moves b off a by the shortest of the four ways out that stays on screen; true when it
// had to move. With no way out on screen, b is left where it is.
bool PushApart(const Rect2D& a, Rect2D& b, Vector2 screen, float margin, float gap) {
  if (!Overlap(a, b, gap)) return false;
  Rect2D candidates[4] = {b, b, b, b};
  candidates[0].x = a.xMax() + gap;
  candidates[1].x = a.x - gap - b.width;
  candidates[2].y = a.yMax() + gap;
  candidates[3].y = a.y - gap - b.height;
  const Rect2D* best = nullptr;
  float bestDistance = 0;
  for (Rect2D& c : candidates) {
    // A way out that leads off screen is pulled back by the clamp, so the overlap test that
    // follows drops it.
    ClampInside(c, screen, margin);
    if (Overlap(a, c, gap)) continue;
    const float distance = std::fabs(c.x - b.x) + std::fabs(c.y - b.y);
    if (!best || distance < bestDistance) best = &c, bestDistance = distance;
  }
  if (best) b = *best;
  return true;
}

}  // namespace

std::string TouchArrangement::KeyFor(Vector2 screen) {
  // 1920 x 1080 gives 178 and 2400 x 1080 gives 222, so screens of the same shape share a key
  // whatever their resolution; a height of 0 gives 0.
  const long hundredths = screen.y > 0 ? std::lround(screen.x / screen.y * 100) : 0;
  return kKeyPrefix + std::to_string(hundredths);
}

std::optional<TouchArrangement::Placement> TouchArrangement::Find(const std::string& control) const {
  auto it = placements_.find(control);
  if (it == placements_.end()) return std::nullopt;
  return it->second;
}

void TouchArrangement::Set(const std::string& control, Placement p) {
  p.centre = {std::clamp(p.centre.x, 0.0f, 1.0f), std::clamp(p.centre.y, 0.0f, 1.0f)};
  p.scale = std::clamp(p.scale, kMinScale, kMaxScale);
  placements_[control] = p;
}

std::string TouchArrangement::Encode() const {
  std::string out;
  char buffer[64];
  for (const auto& [name, p] : placements_) {
    if (!out.empty()) out += ';';
    std::snprintf(buffer, sizeof buffer, "=%.4f,%.4f,%.3f", p.centre.x, p.centre.y, p.scale);
    out += name + buffer;
  }
  return out;
}

TouchArrangement TouchArrangement::Decode(const std::string& text) {
  TouchArrangement a;
  std::stringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    // Searching from the end lets a control's name contain '=' itself: "A=B=0.5,0.5,1" belongs to
    // "A=B".
    const size_t eq = entry.rfind('=');
    if (eq == std::string::npos || eq == 0) continue;
    Placement p;
    if (std::sscanf(entry.c_str() + eq + 1, "%f,%f,%f", &p.centre.x, &p.centre.y, &p.scale) != 3) continue;
    // sscanf also reads "nan" and "inf", and a NaN would pass through the clamps in Set.
    if (!std::isfinite(p.centre.x) || !std::isfinite(p.centre.y) || !std::isfinite(p.scale)) continue;
    a.Set(entry.substr(0, eq), p);
  }
  return a;
}

void TouchArrangement::Load(const SettingsStore& store, Vector2 screen) {
  *this = Decode(store.GetString(KeyFor(screen)));
}

void TouchArrangement::Save(SettingsStore& store, Vector2 screen) const {
  if (empty()) store.DeleteKey(KeyFor(screen));
  else store.SetString(KeyFor(screen), Encode());
}

void TouchArrangement::Separate(std::vector<Rect2D>& rects, Vector2 screen, float margin, float gap) {
  // All rectangles go inside first, so that the distances in PushApart are measured from positions
  // on screen.
  for (Rect2D& r : rects) ClampInside(r, screen, margin);
  for (int pass = 0; pass < kSeparationPasses; ++pass) {
    bool moved = false;
    // Of each pair the later rectangle is the one moved, so the first keeps its place. Moving one
    // off a neighbour can push it onto another, hence the repeated passes, which end early once
    // nothing overlaps.
    for (size_t i = 1; i < rects.size(); ++i)
      for (size_t j = 0; j < i; ++j) moved = PushApart(rects[j], rects[i], screen, margin, gap) || moved;
    if (!moved) break;
  }
}

}  // namespace sky
