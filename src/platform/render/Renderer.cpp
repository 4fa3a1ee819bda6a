#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <ctime>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/GL.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"

namespace sky {
namespace {

constexpr float kDefaultSunPitch = 50;  // degrees below the horizon
constexpr float kDefaultSunYaw = -30;   // degrees
constexpr int kLitLocationModel = 3;    // four columns: 3..6
constexpr int kLitLocationColor = 7;
constexpr int kLitLocationEmissive = 8;
constexpr int kFloatsPerLineVertex = 7;  // position, rgba
constexpr int kFloatsPerUvVertex = 9;    // position, rgba, uv
constexpr size_t kCullPrefetchAhead = 16;  // mesh renderers
constexpr int32_t kRestFrames = 30;         // frames a mesh's bounds stay the same before it rests
constexpr size_t kGroupPrefetchAhead = 4;   // character groups

// How far outside the view a character group counts as about to be seen (see
// SkinnedMeshRenderer.h): the camera's and the character's moves in one frame.
float PoseAheadMetres(const Vector3& center, const Vector3& eye) {
  return SkinnedMeshRenderer::kPoseAheadMetres + SkinnedMeshRenderer::kPoseAheadPerMetre * (center - eye).Magnitude();
}

void PushVertex(std::vector<float>& out, const Vector3& p, const Color& c) {
  out.insert(out.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
}

void PushVertex(std::vector<float>& out, const Vector3& p, const Color& c, float u, float v) {
  out.insert(out.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v});
}

// Two triangles a-b-c, a-c-d, corners given with their uv.
struct UvCorner {
  Vector3 p;
  Color c;
  float u, v;
};
void PushQuad(std::vector<float>& out, const UvCorner& a, const UvCorner& b, const UvCorner& c, const UvCorner& d) {
  for (const UvCorner* k : {&a, &b, &c, &a, &c, &d}) PushVertex(out, k->p, k->c, k->u, k->v);
}

// A stretch of the textured vertex stream drawn with one texture.
struct StreamRun {
  unsigned texture;
  bool round;  // particles without a texture are drawn as soft discs
  size_t firstFloat, floats;
};

// Opens a run for texture (and roundness) unless the last one already is that.
void BeginRun(std::vector<StreamRun>& runs, unsigned texture, bool round, size_t firstFloat) {
  if (runs.empty() || runs.back().texture != texture || runs.back().round != round)
    runs.push_back({texture, round, firstFloat, 0});
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The longest of the three axis columns. A root is rounded exactly and never decreases, so
// the root of the largest square is the largest root: one root instead of three.
float MaxScale(const Matrix4& m) {
  float s = 0;
  for (int col = 0; col < 3; ++col)
    s = std::max(s, Vector3(m.m[col * 4], m.m[col * 4 + 1], m.m[col * 4 + 2]).SqrMagnitude());
  return std::sqrt(s);
}

void UploadStream(RenderDevice& device, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, device.streamBuffer());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// Draws a textured, blended vertex stream run by run.
void DrawStreamRuns(RenderDevice& device, const Matrix4& viewProj, const std::vector<float>& vertices,
                    const std::vector<StreamRun>& runs, bool writeDepth, RenderStats& stats) {
  Shader& unlit = device.unlitShader();
  if (vertices.empty() || !unlit.id()) return;
  unlit.Use();
  unlit.Set("uViewProj", viewProj);
  unlit.Set("uTexture", 0);
  UploadStream(device, vertices.data(), vertices.size() * sizeof(float));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!writeDepth) glDepthMask(GL_FALSE);
  glBindVertexArray(device.streamUvVao());
  glActiveTexture(GL_TEXTURE0);
  for (const StreamRun& run : runs) {
    unlit.Set("uRound", run.round ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstFloat / kFloatsPerUvVertex),
                 static_cast<GLsizei>(run.floats / kFloatsPerUvVertex));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Adds the calling thread's CPU time between its making and its end to a total.
class ThreadCpuTimer {
 public:
  explicit ThreadCpuTimer(double& totalMs) : total_(totalMs), start_(Now()) {}
  ~ThreadCpuTimer() { total_ += Now() - start_; }

 private:
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
  double& total_;
  double start_;
};

template <class T>
T* FirstEnabled(const std::vector<T*>& list) {
  for (T* t : list)
    if (t->enabled()) return t;
  return nullptr;
}

}  // namespace

// What a failed load names. Built only when the device has not seen the file yet: the
// object's path is a string the frame would otherwise build for every renderer.
const std::string& Renderer::MeshContext(const RenderDevice& device, const MeshRenderer& r) {
  context_.clear();
  if (!device.HasMeshFile(r.mesh)) context_ = "mesh renderer on '" + r.gameObject().Path() + "', field 'mesh'";
  return context_;
}

const std::string& Renderer::TextureContext(const RenderDevice& device, const MeshRenderer& r) {
  context_.clear();
  if (!device.HasTextureFile(r.material.texture))
    context_ = "mesh renderer on '" + r.gameObject().Path() + "', field 'material.texture'";
  return context_;
}

bool Renderer::Frustum::Sees(const Vector3& c, float radius) const {
  for (const auto& p : planes)
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
  return true;
}

void Renderer::Render() {
  Window* window = Window::Current();
  if (!window) return;
  ++frame_;
  RenderDevice& device = window->device();
  RenderStats& stats = window->stats();
  const ThreadCpuTimer timer(stats.sceneCpuMs);
  Camera* camera = Camera::main();
  BeginTarget(device, *window);
  const Color sky = camera ? camera->backgroundColor : Camera::kDefaultSky;
  glClearColor(sky.r, sky.g, sky.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) {
    DebugLines::Clear();
    EndTarget(device, *window);
    return;
  }
  View view{camera->viewProjectionMatrix(), camera->transform().position(), {}};
  const float* m = view.viewProj.m;
  for (int i = 0; i < 3; ++i)
    for (int side = 0; side < 2; ++side) {
      float* p = view.frustum.planes[i * 2 + side];
      const float sign = side == 0 ? 1.0f : -1.0f;
      for (int k = 0; k < 4; ++k) p[k] = m[k * 4 + 3] + sign * m[k * 4 + i];
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (int k = 0; k < 4; ++k) p[k] /= len;
    }
  DrawSky(device, view, stats);
  const auto prepareStart = std::chrono::steady_clock::now();
  UpdateGroups(view.frustum, view.cameraPosition);
  CollectItems(device, view, stats);
  SortItems();
  stats.prepareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - prepareStart).count();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  DrawShadows(device, view, *camera, *window, stats);
  DrawStatic(device, view, stats);
  DrawItems(device, view, stats);
  DrawLines(device, view, stats);
  DrawParticles(device, view, *camera, stats);
  DrawDebugLines(device, view, stats);
  glBindVertexArray(0);
  EndTarget(device, *window);
}

void Renderer::SetFrameUniforms(Shader& lit, const View& view) {
  lit.Use();
  lit.Set("uViewProj", view.viewProj);
  lit.Set("uCameraPosition", view.cameraPosition);
  lit.Set("uTexture", 0);
  const Light* sun = FirstEnabled(lights_);
  const Vector3 dir = sun ? sun->transform().forward()
                          : Quaternion::Euler(kDefaultSunPitch, kDefaultSunYaw, 0) * Vector3::Forward();
  const Color sunColor = sun ? sun->color * sun->intensity : Light().color;
  lit.Set("uSunDirection", dir.Normalized());
  lit.Set("uSunColor", Vector3(sunColor.r, sunColor.g, sunColor.b));
  const RenderSettings defaults;
  const RenderSettings* rs = FirstEnabled(settings_);
  if (!rs) rs = &defaults;
  lit.Set("uAmbientSky", Vector3(rs->ambientSkyColor.r, rs->ambientSkyColor.g, rs->ambientSkyColor.b));
  lit.Set("uAmbientGround", Vector3(rs->ambientGroundColor.r, rs->ambientGroundColor.g, rs->ambientGroundColor.b));
  lit.Set("uFogColor", Vector3(rs->fogColor.r, rs->fogColor.g, rs->fogColor.b));
  lit.Set("uFogRange", Vector2(rs->fogStart, rs->fogEnd));
  lit.Set("uFogOn", rs->fog ? 1.0f : 0.0f);
  SetBlobUniforms(lit, view);
  SetShadowUniforms(lit);
}

void Renderer::SetBlobUniforms(Shader& lit, const View& view) {
  std::vector<const BlobShadow*>& chosen = chosenBlobs_;
  chosen.clear();
  for (const BlobShadow* b : blobs_)
    if (b->enabled()) chosen.push_back(b);
  auto distance = [&](const BlobShadow* b) {
    return (b->transform().position() - view.cameraPosition).SqrMagnitude();
  };
  std::sort(chosen.begin(), chosen.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
  if (chosen.size() > static_cast<size_t>(Shaders::kMaxBlobs)) chosen.resize(Shaders::kMaxBlobs);
  float spheres[Shaders::kMaxBlobs * 4] = {};
  float params[Shaders::kMaxBlobs * 2] = {};
  for (size_t i = 0; i < chosen.size(); ++i) {
    const Vector3 p = chosen[i]->transform().position();
    const float s[4] = {p.x, p.y, p.z, std::max(chosen[i]->radius, 0.01f)};
    std::memcpy(&spheres[i * 4], s, sizeof(s));
    params[i * 2] = Mathf::Clamp01(chosen[i]->strength);
    params[i * 2 + 1] = std::max(chosen[i]->reach, 0.01f);
  }
  glUniform4fv(lit.Location("uBlobs"), Shaders::kMaxBlobs, spheres);
  glUniform2fv(lit.Location("uBlobParams"), Shaders::kMaxBlobs, params);
  lit.Set("uBlobCount", static_cast<int>(chosen.size()));
}

// The active mesh renderers of a character group, walked for again only when the scene's
// structure has changed since (pieces added, removed, enabled, moved to other parents).
// Each piece's cull entry is claimed for the group under that structure, so that the cull
// asks the group whether it is in view instead of the group marking every piece of it
// every frame. A piece two groups list (one group inside another) is marked by both,
// piece by piece, as it is hidden when either is.
void Renderer::ClaimPieces(SkinnedMeshRenderer& group, uint64_t version) {
  group.pieces_.clear();
  AppendPieces(group.gameObject(), group.pieces_);
  group.piecePoses_.clear();
  for (MeshRenderer* piece : group.pieces_) group.piecePoses_.push_back(&piece->gameObject().transform());
  group.piecesVersion_ = version;
  group.sharesPieces_ = false;
  for (MeshRenderer* piece : group.pieces_) {
    if (piece->restCell_ >= 0) Wake(piece);  // a group's pieces never rest
    if (!meshes_.Contains(piece)) continue;
    GroupTag& tag = meshTags_[piece->rendererSlot_];
    if (tag.version == version && tag.group != &group) {
      group.sharesPieces_ = true;
      tag.group->sharesPieces_ = true;
    }
    tag.group = &group;
    tag.version = version;
  }
}

void Renderer::AppendPieces(const SceneObject& object, std::vector<MeshRenderer*>& out) {
  if (!object.activeInHierarchy()) return;
  const uint32_t query = ComponentKind::QueryOf<MeshRenderer>();
  for (const auto& c : object.components())
    if (auto* piece = c->As<MeshRenderer>(query)) out.push_back(piece);
  for (const auto& child : object.children()) AppendPieces(*child, out);
}

void Renderer::UpdateGroups(const Frustum& frustum, const Vector3& eye) {
  // Every group's pieces first, so that groups sharing pieces know it before any is culled.
  const uint64_t version = Scene::structureVersion();
  for (SkinnedMeshRenderer* g : groups_)
    if (g->enabled() && g->piecesVersion_ != version) ClaimPieces(*g, version);
  const size_t count = groups_.size();
  for (size_t i = 0; i < count; ++i) {
    // The groups and their objects' poses lie scattered in the heap: ask for a group a
    // few places ahead, and for the pose of one half as far ahead (its object is read
    // from the group, which has arrived by then).
    if (i + 2 * kGroupPrefetchAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(groups_[i + 2 * kGroupPrefetchAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    if (i + kGroupPrefetchAhead < count) groups_[i + kGroupPrefetchAhead]->gameObject().transform().Prefetch();
    SkinnedMeshRenderer& g = *groups_[i];
    if (!g.enabled()) continue;
    // A group that is posed (see nearView_) has its bounds built from its pieces.
    if (g.ShouldUpdate() || !g.hasBounds_) RebuildBounds(g);
    else g.boundsCenter_ = g.gameObject().transform().TransformPoint(g.localCenter_);
    g.visible_ = frustum.Sees(g.boundsCenter_, g.boundsRadius_);
    g.nearView_ = g.visible_ || frustum.Sees(g.boundsCenter_, g.boundsRadius_ + PoseAheadMetres(g.boundsCenter_, eye));
    if (g.visible_) continue;
    g.hiddenFrame_ = frame_;
    if (g.sharesPieces_)
      for (MeshRenderer* piece : g.pieces_)
        if (meshes_.Contains(piece)) meshTags_[piece->rendererSlot_].hiddenFrame = frame_;
  }
}

// A box around every piece's sphere (primitives fit in a unit sphere), read from the
// pieces' poses alone.
void Renderer::RebuildBounds(SkinnedMeshRenderer& g) {
  const Transform& root = g.gameObject().transform();
  const std::vector<const Transform*>& poses = g.piecePoses_;
  const size_t count = poses.size();
  // The pieces' poses and their bones' are asked for all at once: a recompute walks from a
  // piece up through its stale bones, one waiting on the next.
  for (const Transform* pose : poses) pose->Prefetch();
  for (const Transform* pose : poses)
    if (const Transform* bone = pose->parent()) bone->Prefetch();
  Vector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
  for (size_t k = 0; k < count; ++k) {
    const Transform& pose = *poses[k];
    const Vector3 c = pose.position();
    const float r = MaxScale(pose.localToWorldMatrix());
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], c[axis] - r);
      hi[axis] = std::max(hi[axis], c[axis] + r);
    }
  }
  if (lo.x > hi.x) lo = hi = root.position();
  g.boundsCenter_ = (lo + hi) * 0.5f;
  g.boundsRadius_ = (hi - lo).Magnitude() * 0.5f;
  g.localCenter_ = root.InverseTransformPoint(g.boundsCenter_);
  g.hasBounds_ = true;
  ++g.rebuilds_;
}

bool Renderer::HiddenByGroup(const GroupTag& tag, uint64_t version) const {
  return tag.hiddenFrame == frame_ || (tag.version == version && tag.group->hiddenFrame_ == frame_);
}

// Claims are made only under a new structure version (see ClaimPieces), so the version
// tells when they changed; the list's own changes mark the runs stale.
void Renderer::RefreshClaimRuns(uint64_t version) {
  if (!claimRunsStale_ && claimRunsVersion_ == version) return;
  const size_t count = meshTags_.size();
  claimRuns_.resize(count);
  for (size_t i = count; i-- > 0;) {
    const GroupTag& tag = meshTags_[i];
    const bool sameAsNext = i + 1 < count && tag.version == version && meshTags_[i + 1].version == version &&
                            meshTags_[i + 1].group == tag.group;
    claimRuns_[i] = sameAsNext ? claimRuns_[i + 1] + 1 : 1;
  }
  claimRunsVersion_ = version;
  claimRunsStale_ = false;
}

Renderer::MeshCull& Renderer::AddMoving(MeshRenderer* r) {
  claimRunsStale_ = true;
  meshes_.Add(r);
  meshTags_.emplace_back();
  return meshCulls_.emplace_back(MeshCull{&r->transform()});
}

void Renderer::DropMoving(MeshRenderer* r) {
  // The same move as the list's own: the last one's entries fill the hole.
  const size_t slot = r->rendererSlot_;
  claimRunsStale_ = true;
  meshCulls_[slot] = meshCulls_.back();
  meshCulls_.pop_back();
  meshTags_[slot] = meshTags_.back();
  meshTags_.pop_back();
  meshes_.Remove(r);
}

void Renderer::Add(MeshRenderer* c) {
  if (meshes_.Contains(c) || c->restCell_ >= 0) return;
  AddMoving(c);
  c->renderer_ = this;
}

void Renderer::Remove(MeshRenderer* c) {
  if (c->restCell_ >= 0) Wake(c);
  if (!meshes_.Contains(c)) return;
  DropMoving(c);
  c->renderer_ = nullptr;
}

bool Renderer::WasDrawn(const MeshRenderer& c) const {
  if (c.restCell_ >= 0) return restCells_[static_cast<size_t>(c.restCell_)].meshes[c.restSlot_].drawnFrame == drawnFrame_;
  return meshes_.Contains(&c) && meshCulls_[c.rendererSlot_].drawnFrame == drawnFrame_;
}

void Renderer::ShapeChanged(MeshRenderer* c) {
  if (c->restCell_ >= 0) Wake(c);
}

bool Renderer::CullSees(MeshCull& cull, const GpuMesh& mesh, const Frustum& frustum) {
  const uint64_t stamp = cull.transform->changeStamp();
  if (cull.mesh != &mesh || cull.stamp != stamp) {
    const Matrix4 world = cull.transform->localToWorldMatrix();
    cull.centre = world.MultiplyPoint(mesh.boundsCenter());
    cull.radius = mesh.boundsRadius() * MaxScale(world);
    cull.mesh = &mesh;
    cull.stamp = stamp;
    cull.stillFrames = 0;
  } else if (cull.stillFrames < kRestFrames) {
    ++cull.stillFrames;
  }
  return frustum.Sees(cull.centre, cull.radius);
}

const GpuMesh* Renderer::MeshOf(RenderDevice& device, const MeshRenderer& r) {
  const GpuMesh* mesh = nullptr;
  if (r.primitive == PrimitiveType::Mesh) {
    if (!r.mesh->empty()) mesh = device.MeshFile(r.mesh, MeshContext(device, r));
  } else {
    mesh = &device.Primitive(r.primitive);
  }
  return mesh && mesh->indexCount() > 0 ? mesh : nullptr;
}

void Renderer::AddItem(RenderDevice& device, const View& view, const MeshRenderer& r, const GpuMesh& mesh,
                       const Vector3& centre, const Matrix4& world, int64_t& drawnFrame, RenderStats& stats) {
  unsigned texture = device.whiteTexture();
  if (!r.material.texture.empty())
    if (const Texture* t = device.TextureFile(r.material.texture, TextureContext(device, r))) texture = t->id();
  items_.push_back({&mesh, texture, r.material.transparent(), (centre - view.cameraPosition).SqrMagnitude()});
  Instance& instance = collected_.emplace_back();
  std::memcpy(instance.model, world.m, sizeof(world.m));
  const Color& c = r.material.color;
  const Color& e = r.material.emissive;
  const float color[4] = {c.r, c.g, c.b, c.a}, emissive[4] = {e.r, e.g, e.b, 1};
  std::memcpy(instance.color, color, sizeof(color));
  std::memcpy(instance.emissive, emissive, sizeof(emissive));
  drawnFrame = drawnFrame_;
  ++stats.meshesDrawn;
}

void Renderer::CollectItems(RenderDevice& device, const View& view, RenderStats& stats) {
  items_.clear();
  collected_.clear();
  ++drawnFrame_;
  WakeMoved();
  CollectResting(device, view, stats);
  restScratch_.clear();
  const uint64_t version = Scene::structureVersion();
  RefreshClaimRuns(version);
  const size_t count = meshes_.size();
  for (size_t i = 0; i < count; ++i) {
    const GroupTag& tag = meshTags_[i];
    if (tag.version == version && tag.group->hiddenFrame_ == frame_) {  // its group is out of view
      const uint32_t run = claimRuns_[i];
      stats.meshesCulled += static_cast<int>(run);
      i += run - 1;
      continue;
    }
    // Renderers and transforms lie scattered in the heap: ask for the ones a few places
    // ahead while this one is looked at (the renderer's fields read here, its mesh path
    // included, and the transform's tail, where a clean pose's change stamp is read).
    if (i + kCullPrefetchAhead < count && !HiddenByGroup(meshTags_[i + kCullPrefetchAhead], version)) {
      const char* ahead = reinterpret_cast<const char*>(meshes_[i + kCullPrefetchAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      const char* pose = reinterpret_cast<const char*>(meshCulls_[i + kCullPrefetchAhead].transform);
      __builtin_prefetch(pose + sizeof(Transform) - 2 * sizeof(uint64_t) - sizeof(size_t));
      __builtin_prefetch(pose + sizeof(Transform) - 1);
    }
    if (tag.hiddenFrame == frame_) {  // a piece shared with a group that is out of view
      ++stats.meshesCulled;
      continue;
    }
    MeshCull& cull = meshCulls_[i];
    MeshRenderer* r = meshes_[i];
    if (!r->enabled()) continue;
    const GpuMesh* mesh = MeshOf(device, *r);
    if (!mesh) continue;
    const bool seen = CullSees(cull, *mesh, view.frustum);
    if (cull.stillFrames >= kRestFrames && meshTags_[i].version != version) restScratch_.push_back(r);
    if (!seen) {
      ++stats.meshesCulled;
      continue;
    }
    AddItem(device, view, *r, *mesh, cull.centre, cull.transform->localToWorldMatrix(), cull.drawnFrame, stats);
  }
  for (MeshRenderer* r : restScratch_) Rest(r);
}

Renderer::SortKey Renderer::KeyOf(const Item& item, uint32_t index) {
  uint32_t depth = 0;
  std::memcpy(&depth, &item.depth, sizeof(depth));
  if (item.transparent) depth = ~depth;
  const auto mesh = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item.mesh));
  return {(static_cast<uint64_t>(item.transparent) << 63) | (mesh >> 1), (static_cast<uint64_t>(item.texture) << 32) | depth,
          index};
}

// A frame's items fall in a few batches (mesh, texture, blended or not): the batches are
// ranked (a sort of a handful), and the items then sorted by rank and depth in one
// 40-bit number, a byte at a time (bytes all items share are skipped). Unlike a sort by
// comparisons, whose branches a random order of depths defeats, this costs a few passes
// over the keys. Too many batches: false, and the keys are left as they are.
bool Renderer::RadixSortKeys() {
  constexpr size_t kMaxBatches = 256;  // ranks fit in one byte
  if (sortKeys_.empty()) return true;
  sortBatches_.clear();
  radixFrom_.clear();
  size_t last = 0;
  for (const SortKey& k : sortKeys_) {
    const Batch b{k.high, static_cast<uint32_t>(k.low >> 32)};
    if (sortBatches_.empty() || !(sortBatches_[last] == b)) {
      last = 0;
      while (last < sortBatches_.size() && !(sortBatches_[last] == b)) ++last;
      if (last == sortBatches_.size()) {
        if (sortBatches_.size() == kMaxBatches) return false;
        sortBatches_.push_back(b);
      }
    }
    radixFrom_.push_back({(static_cast<uint64_t>(last) << 32) | (k.low & 0xFFFFFFFFu), k.item});
  }
  // The batch numbers in order of first sight, mapped to their ranks in draw order.
  batchOrder_.resize(sortBatches_.size());
  for (size_t i = 0; i < batchOrder_.size(); ++i) batchOrder_[i] = static_cast<uint32_t>(i);
  std::sort(batchOrder_.begin(), batchOrder_.end(), [&](uint32_t a, uint32_t b) {
    return sortBatches_[a].high != sortBatches_[b].high ? sortBatches_[a].high < sortBatches_[b].high
                                                : sortBatches_[a].texture < sortBatches_[b].texture;
  });
  batchRank_.resize(sortBatches_.size());
  for (size_t rank = 0; rank < batchOrder_.size(); ++rank) batchRank_[batchOrder_[rank]] = static_cast<uint32_t>(rank);
  for (RadixKey& k : radixFrom_) k.key = (static_cast<uint64_t>(batchRank_[k.key >> 32]) << 32) | (k.key & 0xFFFFFFFFu);
  radixTo_.resize(radixFrom_.size());
  for (int shift = 0; shift < 40; shift += 8) {
    size_t count[256] = {};
    for (const RadixKey& k : radixFrom_) ++count[(k.key >> shift) & 0xFF];
    if (count[(radixFrom_.front().key >> shift) & 0xFF] == radixFrom_.size()) continue;  // a byte all share
    size_t start = 0;
    for (size_t& c : count) start += std::exchange(c, start);
    for (const RadixKey& k : radixFrom_) radixTo_[count[(k.key >> shift) & 0xFF]++] = k;
    radixFrom_.swap(radixTo_);
  }
  for (size_t i = 0; i < radixFrom_.size(); ++i) sortKeys_[i].item = radixFrom_[i].item;  // only the order is read
  return true;
}

// Sorts small keys, then moves each item and its instance once, into draw order.
void Renderer::SortItems() {
  sortKeys_.clear();
  for (size_t i = 0; i < items_.size(); ++i) sortKeys_.push_back(KeyOf(items_[i], static_cast<uint32_t>(i)));
  if (!RadixSortKeys())
    std::sort(sortKeys_.begin(), sortKeys_.end(), [](const SortKey& a, const SortKey& b) {
      return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
  sortedItems_.clear();
  instances_.clear();
  for (const SortKey& k : sortKeys_) {
    sortedItems_.push_back(items_[k.item]);
    instances_.push_back(collected_[k.item]);
  }
  items_.swap(sortedItems_);
}

void Renderer::DrawItems(RenderDevice& device, const View& view, RenderStats& stats) {
  Shader& lit = device.litShader();
  if (items_.empty() || !lit.id()) return;
  SetFrameUniforms(lit, view);
  UploadStream(device, instances_.data(), instances_.size() * sizeof(Instance));
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see MeshData: clockwise seen from the front
  glActiveTexture(GL_TEXTURE0);
  for (size_t start = 0; start < items_.size();) {
    const Item& first = items_[start];
    size_t end = start + 1;
    while (end < items_.size() && items_[end].mesh == first.mesh && items_[end].texture == first.texture &&
           items_[end].transparent == first.transparent)
      ++end;
    if (first.transparent) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(first.mesh->vao());
    glBindBuffer(GL_ARRAY_BUFFER, device.streamBuffer());
    const size_t base = start * sizeof(Instance);
    auto attribute = [&](int location, size_t offset) {
      glEnableVertexAttribArray(static_cast<GLuint>(location));
      glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offset));
      glVertexAttribDivisor(static_cast<GLuint>(location), 1);
    };
    for (int col = 0; col < 4; ++col) attribute(kLitLocationModel + col, offsetof(Instance, model) + col * 4 * sizeof(float));
    attribute(kLitLocationColor, offsetof(Instance, color));
    attribute(kLitLocationEmissive, offsetof(Instance, emissive));
    glBindTexture(GL_TEXTURE_2D, first.texture);
    const auto count = static_cast<GLsizei>(end - start);
    glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount(), GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    stats.triangles += first.mesh->triangleCount() * count;
    start = end;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

void Renderer::DrawLines(RenderDevice& device, const View& view, RenderStats& stats) {
  std::vector<StreamRun> runs;
  vertices_.clear();
  std::vector<LineRenderer*> sorted;
  for (LineRenderer* l : lines_)
    if (l->enabled() && l->positionCount() >= 2) sorted.push_back(l);
  std::vector<unsigned> textures;
  for (LineRenderer* l : sorted) {
    const Texture* t = l->material.texture.empty()
                           ? nullptr
                           : device.TextureFile(l->material.texture,
                                                "line renderer on '" + l->gameObject().Path() + "', field 'material.texture'");
    textures.push_back(t ? t->id() : device.whiteTexture());
  }
  for (size_t li = 0; li < sorted.size(); ++li) {
    const LineRenderer& line = *sorted[li];
    BeginRun(runs, textures[li], false, vertices_.size());
    const std::vector<Vector3> points = line.WorldPositions();
    const size_t n = points.size();
    std::vector<Vector3> left(n), right(n);
    std::vector<Color> colors(n);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      const Vector3 tangent = (points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0]).Normalized();
      Vector3 side = Vector3::Cross(tangent, (view.cameraPosition - points[i]).Normalized()).Normalized();
      if (side.SqrMagnitude() < 0.5f) side = Vector3::Cross(tangent, Vector3::Up()).Normalized();
      const float half = 0.5f * Mathf::LerpUnclamped(line.startWidth, line.endWidth, t);
      left[i] = points[i] - side * half;
      right[i] = points[i] + side * half;
      colors[i] = Multiply(Color::Lerp(line.startColor, line.endColor, t), line.material.color);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      const float u0 = static_cast<float>(i) / static_cast<float>(n - 1);
      const float u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
      PushQuad(vertices_, {left[i], colors[i], u0, 1}, {right[i], colors[i], u0, 0}, {right[i + 1], colors[i + 1], u1, 0},
               {left[i + 1], colors[i + 1], u1, 1});
      ++stats.lineSegments;
    }
    runs.back().floats = vertices_.size() - runs.back().firstFloat;
  }
  DrawStreamRuns(device, view.viewProj, vertices_, runs, true, stats);
}

void Renderer::DrawParticles(RenderDevice& device, const View& view, const Camera& camera, RenderStats& stats) {
  const Quaternion rot = camera.transform().rotation();
  const Vector3 right = rot * Vector3::Right(), up = rot * Vector3::Up();
  std::vector<StreamRun> runs;
  vertices_.clear();
  std::vector<ParticleSystem*> sorted;
  for (ParticleSystem* p : particles_)
    if (p->enabled() && p->particleCount() > 0) sorted.push_back(p);
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->texture < b->texture; });
  for (ParticleSystem* system : sorted) {
    const Texture* t = system->texture.empty()
                           ? nullptr
                           : device.TextureFile(system->texture,
                                                "particle effect on '" + system->gameObject().Path() + "', field 'texture'");
    const unsigned texture = t ? t->id() : device.whiteTexture();
    const bool round = !t;
    BeginRun(runs, texture, round, vertices_.size());
    for (const ParticleSystem::Particle& p : system->particles()) {
      const float h = 0.5f * system->SizeAt(p);
      const Color c = system->ColorAt(p);
      const Vector3 a = p.position - right * h - up * h, b = p.position + right * h - up * h;
      const Vector3 d = p.position - right * h + up * h, e = p.position + right * h + up * h;
      PushQuad(vertices_, {a, c, 0, 1}, {b, c, 1, 1}, {e, c, 1, 0}, {d, c, 0, 0});
      ++stats.particles;
    }
    runs.back().floats = vertices_.size() - runs.back().firstFloat;
  }
  DrawStreamRuns(device, view.viewProj, vertices_, runs, false, stats);  // particles do not hide each other
}

void Renderer::DrawDebugLines(RenderDevice& device, const View& view, RenderStats& stats) {
  const auto& lines = DebugLines::lines();
  Shader& unlit = device.unlitShader();
  if (lines.empty() || !unlit.id()) {
    DebugLines::Clear();
    return;
  }
  vertices_.clear();
  for (const DebugLines::Line& l : lines) {
    PushVertex(vertices_, l.from, l.color);
    PushVertex(vertices_, l.to, l.color);
  }
  unlit.Use();
  unlit.Set("uViewProj", view.viewProj);
  unlit.Set("uTexture", 0);
  unlit.Set("uRound", 0.0f);
  UploadStream(device, vertices_.data(), vertices_.size() * sizeof(float));
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(device.streamVao());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, device.whiteTexture());
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerLineVertex));
  glEnable(GL_DEPTH_TEST);
  ++stats.drawCalls;
  stats.lineSegments += static_cast<int>(lines.size());
  DebugLines::Clear();
}

}  // namespace sky
