#pragma once
// The corner map of the streets around the player, seen from above and turned with the
// camera's heading (what is ahead on screen is up on the map). It shows the player as an
// arrow in the centre, the objective as a ring (held at the rim when it is farther than
// the map reaches) and every shown MinimapMarker as a dot. The streets come from the
// scene's static colliders, baked once on the first frame (Rebuild bakes them again).
//
// Put it with an InterfaceGroup on its object to fade the whole map (alpha 0 hides it
// while it stays active).
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/MinimapMap.h"
#include "platform/ui/Widget.h"

namespace sky {

class Texture;

class Minimap : public Widget {
 public:
  Handle<SceneObject> player;   // the centre; none: the first object tagged playerTag
  std::string playerTag = "Player";
  Handle<SceneObject> heading;  // whose forward is up on the map; none: the main camera
  Handle<SceneObject> objective;
  float radius = 40;            // m from the centre to the rim
  int resolution = 160;         // texels across the map's picture
  bool round = true;
  MapBakeSettings map;
  Color emptyColor{0.08f, 0.1f, 0.12f, 0.8f};    // beyond the scene's colliders
  Color groundColor{0.3f, 0.31f, 0.34f, 1};      // streets
  Color raisedColor{0.55f, 0.55f, 0.53f, 1};     // pavements, kerbs, low platforms
  Color blockColor{0.82f, 0.78f, 0.7f, 1};       // buildings and walls
  Color rimColor{0.06f, 0.09f, 0.13f, 1};
  Color playerColor{1, 1, 1, 1};
  Color objectiveColor{1.0f, 0.54f, 0.12f, 1};
  float rimWidth = 6;                            // reference pixels
  float playerSize = 30;                         // reference pixels, the arrow's length
  float objectiveSize = 30;                      // reference pixels across the ring

  Minimap() { raycastTarget = false; }
  ~Minimap() override;

  void OnFirstFrame() override;
  void Rebuild();
  void Draw(Canvas2D& canvas, const Rect2D& rect, float opacity, float scale) override;

  // Where a world point falls on the map: -1..1 across (right) and up, from the centre,
  // for this frame's centre and heading. Points beyond the radius lie outside -1..1.
  Vector2 MapPoint(const Vector3& world) const;
  const MinimapMap& baked() const { return baked_; }

  static void Describe(ComponentType<Minimap>& t);

 private:
  struct Frame {
    Vector3 centre;
    Vector3 forward{0, 0, 1}, right{1, 0, 0};  // flat, unit
  };
  Frame CurrentFrame() const;
  Vector2 ToMap(const Frame& f, const Vector3& world) const;
  SceneObject* Player() const;
  void Compose(const Frame& f, float texelsPerReferencePixel);
  void ComposeStreets(const Frame& f, int rimTexels);
  void DrawDisc(Vector2 mapPoint, float radiusTexels, const Color& color, float holeFraction = 0);
  void DrawArrow(const Frame& f, float lengthTexels);
  void Blend(int x, int y, const Color& c, float coverage);

  mutable Handle<SceneObject> taggedPlayer_;
  MinimapMap baked_;
  bool bakedOnce_ = false;
  std::vector<uint8_t> pixels_;
  std::shared_ptr<Texture> texture_;
};

}  // namespace sky
