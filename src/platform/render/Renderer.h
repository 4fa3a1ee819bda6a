#pragma once
// Draws a scene from its main camera in the render stage: the sky, the sun's shadow map
// (high quality only), the static batches' chunks and props, instanced meshes (one draw
// call per mesh and texture), line ribbons, particles, then the frame's debug lines. At
// low quality the scene goes through a smaller target stretched onto the window. The
// components register themselves while active; the window creates the renderer of every
// scene it shows. Without a window (tests of game logic) Render() does nothing.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotList.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneSystem.h"

namespace sky {

class Camera;
class GpuMesh;
class Light;
class RenderDevice;
class RenderSettings;
class Shader;
class SkinnedMeshRenderer;
class StaticBatch;
struct Frustum;
class Window;
struct RenderStats;

class Renderer : public SceneSystem {
 public:
  explicit Renderer(Scene& scene) : SceneSystem(scene) {}

  void Render() override;

  // Registration, by the components while they are active. Meshes, character groups,
  // lines, particle effects and blob shadows are removed in O(1) (their order is not
  // kept); lights and settings keep theirs, as the first enabled one is used.
  void Add(MeshRenderer* c);
  void Remove(MeshRenderer* c);
  void ShapeChanged(MeshRenderer* c);  // its primitive or mesh file was written
  bool WasDrawn(const MeshRenderer& c) const;  // in the last frame, while registered
  void Add(SkinnedMeshRenderer* c) { groups_.Add(c); }
  void Remove(SkinnedMeshRenderer* c) { groups_.Remove(c); }
  void Add(LineRenderer* c) { lines_.Add(c); }
  void Remove(LineRenderer* c) { lines_.Remove(c); }
  void Add(ParticleSystem* c) { particles_.Add(c); }
  void Remove(ParticleSystem* c) { particles_.Remove(c); }
  void Add(Light* c) { lights_.push_back(c); }
  void Remove(Light* c) { std::erase(lights_, c); }
  void Add(RenderSettings* c) { settings_.push_back(c); }
  void Remove(RenderSettings* c) { std::erase(settings_, c); }
  void Add(BlobShadow* c) { blobs_.Add(c); }
  void Remove(BlobShadow* c) { blobs_.Remove(c); }
  void Add(StaticBatch* c) { batches_.push_back(c); }
  void Remove(StaticBatch* c) { std::erase(batches_, c); }

 private:
  struct Instance {
    float model[16];
    float color[4];
    float emissive[4];
  };
  // A mesh to draw; its instance data is at the same index in instances_ (which the
  // sort keeps in step).
  struct Item {
    const GpuMesh* mesh;
    unsigned texture;
    bool transparent;
    float depth;  // squared distance from the camera
  };
  // An item's place in the draw order as two numbers compared in turn: opaque before
  // blended, then by mesh and texture (one draw call each), then near to far inside a
  // batch, so hidden fragments fail the depth test before shading; blended ones far to
  // near, so they layer correctly. A squared distance is never negative, so its bits
  // order as the number does.
  struct SortKey {
    uint64_t high;  // blended, mesh
    uint64_t low;   // texture, depth
    uint32_t item;
  };
  static SortKey KeyOf(const Item& item, uint32_t index);
  bool RadixSortKeys();
  struct Batch {
    uint64_t high;
    uint32_t texture;
    bool operator==(const Batch&) const = default;
  };
  struct RadixKey {
    uint64_t key;  // batch rank (bits 32-39), depth (bits 0-31)
    uint32_t item;
  };
  std::vector<Batch> sortBatches_;  // scratch of the sort, kept so that a frame allocates nothing
  std::vector<uint32_t> batchOrder_, batchRank_;
  std::vector<RadixKey> radixFrom_, radixTo_;
  struct Frustum {
    float planes[6][4];
    bool Sees(const Vector3& center, float radius) const;
  };
  struct View {
    Matrix4 viewProj;
    Vector3 cameraPosition;
    Frustum frustum;
  };

  void SetFrameUniforms(Shader& lit, const View& view);
  void SetBlobUniforms(Shader& lit, const View& view);
  void ClaimPieces(SkinnedMeshRenderer& group, uint64_t version);
  static void AppendPieces(const SceneObject& object, std::vector<MeshRenderer*>& out);
  const std::string& MeshContext(const RenderDevice& device, const MeshRenderer& r);
  const std::string& TextureContext(const RenderDevice& device, const MeshRenderer& r);
  void UpdateGroups(const Frustum& frustum, const Vector3& eye);
  void RebuildBounds(SkinnedMeshRenderer& group);
  void SortItems();
  void CollectItems(RenderDevice& device, const View& view, RenderStats& stats);
  void DrawItems(RenderDevice& device, const View& view, RenderStats& stats);
  void DrawLines(RenderDevice& device, const View& view, RenderStats& stats);
  void DrawParticles(RenderDevice& device, const View& view, const Camera& camera, RenderStats& stats);
  void DrawDebugLines(RenderDevice& device, const View& view, RenderStats& stats);
  // The world's passes (RendererWorld.cpp).
  void BeginTarget(RenderDevice& device, const Window& window);
  void EndTarget(RenderDevice& device, const Window& window);
  void DrawSky(RenderDevice& device, const View& view, RenderStats& stats);
  void DrawShadows(RenderDevice& device, const View& view, const Camera& camera, const Window& window, RenderStats& stats);
  void DrawStatic(RenderDevice& device, const View& view, RenderStats& stats);
  void DrawProps(RenderDevice& device, const sky::Frustum& frustum, RenderStats& stats, bool shadowPass);
  void DrawShadowCasters(RenderDevice& device, const sky::Frustum& sunView, RenderStats& stats);
  void SetShadowUniforms(Shader& shader);

  // What the frame's cull needs of each mesh renderer, at the renderer's index in meshes_,
  // packed so that the walk over every renderer reads little: the world bounds are kept
  // from the last frame and worked out again only when the transform's change stamp or
  // the mesh has changed since.
  struct MeshCull {
    const Transform* transform;
    const GpuMesh* mesh = nullptr;  // the mesh the bounds are of; none: not worked out yet
    uint64_t stamp = 0;             // the transform's change stamp they were worked out at
    Vector3 centre{};
    float radius = 0;
    int32_t stillFrames = 0;          // frames its bounds have stayed the same, up to kRestFrames
    int64_t drawnFrame = -1;          // the value of drawnFrame_ when it was last drawn
  };
  // Which character group a moving mesh belongs to, apart from the rest of its entry: the
  // cull reads this for every piece of every character, most of them skipped with their
  // group, so it is kept small and packed.
  struct GroupTag {
    SkinnedMeshRenderer* group = nullptr;  // the group that lists it, while version is
    uint64_t version = 0;                  // the scene's structure version (see ClaimPieces)
    int64_t hiddenFrame = -1;              // the frame a group sharing it with another was found off-screen
  };
  bool CullSees(MeshCull& cull, const GpuMesh& mesh, const Frustum& frustum);
  bool HiddenByGroup(const GroupTag& tag, uint64_t version) const;
  // A group's pieces mostly lie side by side in the moving list: the cull passes over a
  // hidden group's stretch in one step. Worked out again when the list, the claims or
  // the scene's structure changed.
  void RefreshClaimRuns(uint64_t version);
  std::vector<uint32_t> claimRuns_;  // parallel to meshes_: entries from here on claimed by the same group
  uint64_t claimRunsVersion_ = ~uint64_t{0};
  bool claimRunsStale_ = true;
  // The moving list: meshes_, meshCulls_ and meshTags_ are changed together.
  MeshCull& AddMoving(MeshRenderer* r);
  void DropMoving(MeshRenderer* r);
  const GpuMesh* MeshOf(RenderDevice& device, const MeshRenderer& r);
  void AddItem(RenderDevice& device, const View& view, const MeshRenderer& r, const GpuMesh& mesh,
               const Vector3& centre, const Matrix4& world, int64_t& drawnFrame, RenderStats& stats);

  // Meshes at rest (RendererRest.cpp). A mesh whose bounds have not changed for a while,
  // and that no character group lists, leaves the list of moving meshes for a cell of a
  // grid laid over the ground: the cull then tests each cell's box, and only the meshes
  // of the cells in view one by one. Its object is watched (Scene::WatchForFrame) and its
  // shape fields tell the renderer, so a mesh that moves or changes shape goes back to
  // the moving list before the next cull.
  struct RestingMesh {
    MeshRenderer* renderer;
    const Transform* transform;
    const GpuMesh* mesh;
    uint64_t stamp;
    Matrix4 world;  // its pose, kept so that drawing it reads no transform
    int64_t drawnFrame;
  };
  struct RestSphere {
    Vector3 centre;
    float radius;
  };
  // The spheres are kept apart from the rest of each mesh's entry, at the same index, so
  // that the test of a cell's meshes against the view reads 16 bytes per mesh.
  struct RestCell {
    Vector3 lo, hi;  // a box around its meshes' spheres (and maybe some that left since)
    std::vector<RestSphere> spheres;
    std::vector<RestingMesh> meshes;
    size_t fitted = 0;  // how many it held when the box was last fitted to them
  };
  void Rest(MeshRenderer* r);
  void Wake(MeshRenderer* r);
  void WakeMoved();
  void RefitCell(RestCell& cell);
  void CollectResting(RenderDevice& device, const View& view, RenderStats& stats);
  void CollectRestingMesh(RenderDevice& device, const View& view, RestingMesh& m, const Vector3& centre,
                          RenderStats& stats);
  std::vector<uint32_t> inView_;  // scratch: the meshes of one cell whose spheres are in view
  std::vector<RestCell> restCells_;
  std::unordered_map<uint64_t, int32_t> restCellOf_;  // cell coordinates -> index in restCells_
  std::vector<MeshRenderer*> restScratch_;            // meshes to move between the lists after a walk

  SlotList<MeshRenderer, &MeshRenderer::rendererSlot_> meshes_;
  std::vector<MeshCull> meshCulls_;  // parallel to meshes_
  std::vector<GroupTag> meshTags_;   // parallel to meshes_
  int64_t drawnFrame_ = 0;           // counts the frames whose meshes were gathered
  SlotList<SkinnedMeshRenderer, &SkinnedMeshRenderer::rendererSlot_> groups_;
  SlotList<LineRenderer, &LineRenderer::rendererSlot_> lines_;
  SlotList<ParticleSystem, &ParticleSystem::rendererSlot_> particles_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
  SlotList<BlobShadow, &BlobShadow::rendererSlot_> blobs_;
  std::vector<StaticBatch*> batches_;
  struct SunShadow {
    bool on = false;
    Matrix4 textureMatrix;
    float texelSize = 0, normalOffset = 0, distance = 0;
    unsigned texture = 0;
  };
  SunShadow shadow_;
  bool lowResolution_ = false;     // this frame goes through the low-resolution target
  std::vector<float> propScratch_; // instances gathered for one draw, reused
  struct VisibleChunk {
    StaticBatch* batch;
    size_t chunk;
    float distance;  // squared, from the camera
  };
  std::vector<VisibleChunk> visibleChunks_;  // reused every frame
  std::vector<size_t> casters_;              // reused every frame
  std::vector<Item> items_;           // reused every frame
  std::vector<Instance> collected_;   // instances in the order the items were found, reused
  std::vector<Item> sortedItems_;     // reused every frame
  std::vector<SortKey> sortKeys_;     // reused every frame
  std::vector<Instance> instances_;
  std::vector<float> vertices_;
  std::vector<const BlobShadow*> chosenBlobs_;  // scratch, kept so that a frame allocates nothing
  std::string context_;
  int64_t frame_ = 0;
};

}  // namespace sky
