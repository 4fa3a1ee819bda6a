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
  struct Item {
    const GpuMesh* mesh;
    unsigned texture;
    bool transparent;
    float depth;  // squared distance from the camera
    Instance instance;
  };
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
  void UpdateGroups(const Frustum& frustum);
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
    int64_t hiddenByGroupFrame = -1;  // the frame a group sharing it with another was found off-screen
    SkinnedMeshRenderer* group = nullptr;  // the group that lists it, while groupVersion is
    uint64_t groupVersion = 0;             // the scene's structure version (see ClaimPieces)
    int32_t stillFrames = 0;          // frames its bounds have stayed the same, up to kRestFrames
  };
  bool CullSees(MeshCull& cull, const GpuMesh& mesh, const Frustum& frustum);
  bool HiddenByGroup(const MeshCull& cull, uint64_t version) const;
  const GpuMesh* MeshOf(RenderDevice& device, const MeshRenderer& r);
  void AddItem(RenderDevice& device, const View& view, MeshRenderer& r, const GpuMesh& mesh, const Vector3& centre,
               const Matrix4& world, RenderStats& stats);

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
    Vector3 centre;
    float radius;
    Matrix4 world;  // its pose, kept so that drawing it reads no transform
  };
  struct RestCell {
    Vector3 lo, hi;  // a box around its meshes' spheres
    std::vector<RestingMesh> meshes;
  };
  void Rest(MeshRenderer* r);
  void Wake(MeshRenderer* r);
  void WakeMoved();
  void RefitCell(RestCell& cell);
  void CollectResting(RenderDevice& device, const View& view, RenderStats& stats);
  void CollectRestingMesh(RenderDevice& device, const View& view, RestingMesh& m, RenderStats& stats);
  std::vector<RestCell> restCells_;
  std::unordered_map<uint64_t, int32_t> restCellOf_;  // cell coordinates -> index in restCells_
  std::vector<MeshRenderer*> restScratch_;            // meshes to move between the lists after a walk

  SlotList<MeshRenderer, &MeshRenderer::rendererSlot_> meshes_;
  std::vector<MeshCull> meshCulls_;  // parallel to meshes_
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
  std::vector<const Item*> casters_;         // reused every frame
  std::vector<Item> items_;           // reused every frame
  std::vector<Instance> instances_;
  std::vector<float> vertices_;
  std::vector<const BlobShadow*> chosenBlobs_;  // scratch, kept so that a frame allocates nothing
  std::string context_;
  int64_t frame_ = 0;
};

}  // namespace sky
