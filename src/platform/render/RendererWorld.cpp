// The renderer's world passes: the low-resolution target, the sky, the sun's shadow map,
// and the static batches (chunks and instanced props).
#include <algorithm>
#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GL.h"
#include "platform/render/GpuWorldMesh.h"
#include "platform/render/Light.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/Window.h"

namespace sky {
namespace {

constexpr float kDefaultSunPitch = 50;  // degrees below the horizon, as the lit pass's default sun
constexpr float kDefaultSunYaw = -30;   // degrees
constexpr float kShadowNormalOffsetTexels = 1.5f;  // receivers sample this far off their surface
constexpr float kShadowSlopeOffset = 2.0f;         // polygon offset of the depth pass (factor, units)
constexpr float kShadowConstantOffset = 4.0f;
constexpr int kLocationModel = 3;  // instanced model matrix, four columns: 3..6
constexpr int kLocationColor = 7;
constexpr int kLocationEmissive = 8;
constexpr int kFloatsPerInstance = 24;  // model 16, colour 4, emissive 4
// DrawProps walks this list, so a prop shape missing from it would not be drawn or cast a shadow.
// DrawShadowCasters uses the same list to recognise the built-in meshes.
constexpr PrimitiveType kPropShapes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                        PrimitiveType::Cylinder, PrimitiveType::Plane};
// DrawProps copies prop instances as raw floats. A padded or reordered size would shift every
// instance after the first, so a mismatch stops the build.
static_assert(sizeof(StaticBatch::PropInstance) == kFloatsPerInstance * sizeof(float));

// Registration order decides: with two enabled lights the one added first wins, and if it is
// disabled the next takes over. Returns null when none is enabled, which callers must handle.
template <class T>
T* FirstEnabled(const std::vector<T*>& list) {
  for (T* t : list)
    if (t->enabled()) return t;
  return nullptr;
}

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Points the instanced attributes (model, colour, emissive) of the bound VAO at the bound buffer.
void PointInstanceAttributes() {
  const GLsizei stride = kFloatsPerInstance * sizeof(float);
  auto attribute = [&](int location, size_t floatOffset) {
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(floatOffset * sizeof(float)));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(static_cast<GLuint>(location), 1);
  };
  // A matrix attribute takes one location per column, so columns 0 to 3 go to locations 3 to 6 at
  // float offsets 0, 4, 8 and 12. Colour follows at 16 and emissive at 20, filling the 24 floats
  // of one instance.
  for (int col = 0; col < 4; ++col) attribute(kLocationModel + col, static_cast<size_t>(col) * 4);
  attribute(kLocationColor, 16);
  attribute(kLocationEmissive, 20);
}

// Uploads the instances and draws them in one call with whatever shader is in use, so the caller
// sets the shader and its uniforms first. The VAO and the buffer must both be bound before the
// attributes are pointed, because the VAO records the buffer bound at that moment.
void DrawInstances(RenderDevice& device, const GpuMesh& mesh, const std::vector<float>& instances, RenderStats& stats) {
  glBindVertexArray(mesh.vao());
  glBindBuffer(GL_ARRAY_BUFFER, device.propBuffer());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
               GL_STREAM_DRAW);
  PointInstanceAttributes();
  // The count comes from the float total: 72 floats are 3 instances.
  const auto count = static_cast<GLsizei>(instances.size() / kFloatsPerInstance);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr, count);
  ++stats.drawCalls;
  stats.triangles += mesh.triangleCount() * count;
}

}  // namespace

// Decides where this frame is drawn. At full scale, or when the smaller target cannot be bound,
// lowResolution_ stays false and the scene goes straight to the window. A 1280 by 720 window at
// scale 0.5 gives a 640 by 360 target.
void Renderer::BeginTarget(RenderDevice& device, const Window& window) {
  lowResolution_ = false;
  const float scale = RenderQuality::resolutionScale();
  if (scale >= 1) return;
  // Truncation could give 0 for a tiny window, for example 1 pixel at scale 0.5, hence the lower
  // bound of 1.
  const int w = std::max(1, static_cast<int>(static_cast<float>(window.width()) * scale));
  const int h = std::max(1, static_cast<int>(static_cast<float>(window.height()) * scale));
  lowResolution_ = device.lowResolutionTarget().Bind(w, h);
  if (lowResolution_) glViewport(0, 0, w, h);
}

// Pairs with BeginTarget. The viewport goes back to the window's size so that anything drawn
// afterwards covers the whole window rather than the smaller target's area.
void Renderer::EndTarget(RenderDevice& device, const Window& window) {
  if (!lowResolution_) return;
  device.lowResolutionTarget().BlitToWindow(window.width(), window.height());
  glViewport(0, 0, window.width(), window.height());
  lowResolution_ = false;
}

// Fills the view with one triangle, blending from the sky colour to the fog colour at the horizon.
// It neither tests nor writes depth, so it has to come before the scene, which then draws over it.
// Depth writes are restored at the end, but the depth test is still disabled on return.
void Renderer::DrawSky(RenderDevice& device, const View& view, RenderStats& stats) {
  const RenderSettings* rs = FirstEnabled(settings_);
  Shader& sky = device.skyShader();
  if (!rs || !rs->skyGradient || !sky.id()) return;
  sky.Use();
  sky.Set("uInverseViewProj", view.viewProj.Inverse());
  sky.Set("uCameraPosition", view.cameraPosition);
  sky.Set("uSkyTop", Rgb(rs->skyColor));
  sky.Set("uSkyHorizon", Rgb(rs->fogColor));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(device.streamVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

// The shader must already be in use, since glUniform4f writes to the current program. The map goes
// on texture unit 1, matching the sampler value, and unit 0 is made active again for the ordinary
// textures. With shadows off the first parameter is 0 and the other values may be left from an
// earlier frame.
void Renderer::SetShadowUniforms(Shader& shader) {
  shader.Set("uShadowMap", 1);
  shader.Set("uShadowMatrix", shadow_.textureMatrix);
  glUniform4f(shader.Location("uShadowParams"), shadow_.on ? 1.0f : 0.0f, shadow_.texelSize, shadow_.normalOffset,
              shadow_.distance);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_.on ? shadow_.texture : 0);
  glActiveTexture(GL_TEXTURE0);
}

// Renders the scene's depth from the sun and records in shadow_ what SetShadowUniforms later hands
// to the receiving shaders. It reads items_ and instances_, so the meshes must be gathered first,
// and lowResolution_, so BeginTarget must have run. Switching shadow_ off at the top means each
// early return leaves the frame unshadowed instead of using an old map.
void Renderer::DrawShadows(RenderDevice& device, const View& view, const Camera& camera, const Window& window,
                           RenderStats& stats) {
  shadow_.on = false;
  if (!RenderQuality::shadows() || (batches_.empty() && items_.empty())) return;  // nothing to cast or receive
  Shader& depthWorld = device.depthWorldShader();
  Shader& depthInstanced = device.depthInstancedShader();
  if (!depthWorld.id() || !depthInstanced.id()) return;
  ShadowMap& map = device.shadowMap();
  if (!map.ok()) return;
  const Light* sun = FirstEnabled(lights_);
  ShadowViewInput in;
  in.cameraPosition = view.cameraPosition;
  in.cameraRotation = camera.transform().rotation();
  in.fieldOfView = camera.fieldOfView;
  in.aspect = camera.aspect();
  in.nearClip = camera.nearClipPlane;
  // The map covers no more than the camera can see: with a far plane nearer than the quality
  // setting's distance, its texels are spent on the shorter range.
  in.distance = std::min(RenderQuality::kShadowDistance, camera.farClipPlane);
  in.sunDirection = sun ? sun->transform().forward()
                        : Quaternion::Euler(kDefaultSunPitch, kDefaultSunYaw, 0) * Vector3::Forward();
  in.mapSize = map.size();
  const ShadowFit fit = FitShadow(in);
  const sky::Frustum sunView = sky::Frustum::FromMatrix(fit.viewProjection);

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);  // not read while it is drawn into
  glActiveTexture(GL_TEXTURE0);
  map.Begin();
  glEnable(GL_DEPTH_TEST);
  // Both sides of a surface are drawn, so an open or one-sided mesh casts a shadow whichever way
  // it faces the sun.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the sun, more on steep surfaces, so that a lit surface does
  // not shadow itself through rounding.
  glPolygonOffset(kShadowSlopeOffset, kShadowConstantOffset);
  // The helpers below add to drawCalls themselves, so the shadow share is taken as a difference:
  // 10 before and 25 after adds 15. Those calls stay in the overall total too.
  const int before = stats.drawCalls;
  depthWorld.Use();
  depthWorld.Set("uViewProj", fit.viewProjection);
  for (StaticBatch* batch : batches_) {
    if (!batch->enabled()) continue;
    for (size_t i = 0; i < batch->chunks_.size(); ++i) {
      const StaticBatch::Chunk& chunk = batch->chunks_[i];
      // Chunks are tested against the sun's view, not the camera's, so a wall behind the camera
      // can still cast a shadow into the picture.
      if (!sunView.SeesBox(chunk.lo, chunk.hi)) continue;
      const GpuWorldMesh& gpu = batch->Gpu(i);
      glBindVertexArray(gpu.vao());
      glDrawElements(GL_TRIANGLES, gpu.indexCount(), GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
  }
  depthInstanced.Use();
  depthInstanced.Set("uViewProj", fit.viewProjection);
  DrawProps(device, sunView, stats, true);
  DrawShadowCasters(device, sunView, stats);
  stats.shadowDrawCalls += stats.drawCalls - before;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Back to the frame's own target.
  if (lowResolution_) {
    RenderTarget& target = device.lowResolutionTarget();
    target.Bind(target.width(), target.height());
    glViewport(0, 0, target.width(), target.height());
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.width(), window.height());
  }
  // Filled in last, once the map is drawn, in the order of SunShadow's members. The normal offset
  // is in metres: texels of 0.1 m give 0.15 m.
  shadow_ = {true, fit.textureMatrix, fit.texelSize, fit.texelMetres * kShadowNormalOffsetTexels, in.distance,
             map.texture()};
}

// Casters come from items_, so unlike the static chunks, a mesh that was culled from the camera's
// view casts no shadow. Blended meshes are left out.
void Renderer::DrawShadowCasters(RenderDevice& device, const sky::Frustum& sunView, RenderStats& stats) {
  // Built-in shapes cast their shadow with fewer facets: the map's texels are coarser than them.
  auto caster = [&](const GpuMesh* mesh) -> const GpuMesh& {
    // Built-in shapes are recognised by address, as the device's own mesh for that shape; other
    // meshes cast with their full geometry.
    for (PrimitiveType shape : kPropShapes)
      if (mesh == &device.Primitive(shape)) return device.LowDetailPrimitive(shape);
    return *mesh;
  };
  // The opaque meshes found in view this frame, grouped by mesh.
  std::vector<size_t>& casters = casters_;  // indices in items_ and instances_
  casters.clear();
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].transparent) casters.push_back(i);
  // Only indices are sorted, so items_ and instances_ stay in step and keep their draw order. The
  // order between meshes does not matter, just that equal ones end up side by side.
  std::sort(casters.begin(), casters.end(), [&](size_t a, size_t b) { return items_[a].mesh < items_[b].mesh; });
  // Handles one run of equal meshes per pass: for meshes A, A, B the runs are 0 to 2 and 2 to 3.
  // The first entry matches its own mesh, so end moves on at least once and the loop finishes.
  for (size_t start = 0; start < casters.size();) {
    size_t end = start;
    propScratch_.clear();
    const GpuMesh* mesh = items_[casters[start]].mesh;
    while (end < casters.size() && items_[casters[end]].mesh == mesh) {
      // Reads the Instance as its 24 consecutive floats; elements 12 to 14 are the translation in
      // the matrix's last column. Changing Instance's layout breaks this and the upload.
      const float* f = reinterpret_cast<const float*>(&instances_[casters[end]]);
      const Vector3 centre(f[12], f[13], f[14]);
      if (sunView.SeesSphere(centre, mesh->boundsRadius() * 4))
        propScratch_.insert(propScratch_.end(), f, f + kFloatsPerInstance);
      ++end;
    }
    if (!propScratch_.empty()) DrawInstances(device, caster(mesh), propScratch_, stats);
    start = end;
  }
}

// Gathers a shape's instances from all enabled batches so that each shape costs at most one draw
// call. Culling is by whole cell, so props outside the view are drawn along with a cell that is
// partly in it. The caller has the matching shader in use; shadowPass just keeps shadow copies out
// of the propsDrawn count.
void Renderer::DrawProps(RenderDevice& device, const sky::Frustum& frustum, RenderStats& stats, bool shadowPass) {
  for (PrimitiveType shape : kPropShapes) {
    propScratch_.clear();
    for (StaticBatch* batch : batches_) {
      if (!batch->enabled()) continue;
      for (const StaticBatch::PropCell& cell : batch->propCells_) {
        auto it = cell.shapes.find(shape);
        if (it == cell.shapes.end() || !frustum.SeesBox(cell.lo, cell.hi)) continue;
        const float* f = reinterpret_cast<const float*>(it->second.data());
        propScratch_.insert(propScratch_.end(), f, f + it->second.size() * kFloatsPerInstance);
      }
    }
    if (propScratch_.empty()) continue;
    if (!shadowPass) stats.propsDrawn += static_cast<int>(propScratch_.size() / kFloatsPerInstance);
    DrawInstances(device, device.LowDetailPrimitive(shape), propScratch_, stats);
  }
}

// Draws the chunks with the world shader, then the props with the lit shader. The two are
// independent: if one shader is unavailable, the other part is still drawn.
void Renderer::DrawStatic(RenderDevice& device, const View& view, RenderStats& stats) {
  if (batches_.empty()) return;
  const sky::Frustum frustum = sky::Frustum::FromMatrix(view.viewProj);
  // Chunks in view, near to far, so nearer walls hide what is behind before it is shaded.
  using Visible = VisibleChunk;
  std::vector<Visible>& visible = visibleChunks_;
  visible.clear();
  for (StaticBatch* batch : batches_) {
    if (!batch->enabled()) continue;
    for (size_t i = 0; i < batch->chunks_.size(); ++i) {
      const StaticBatch::Chunk& c = batch->chunks_[i];
      if (!frustum.SeesBox(c.lo, c.hi)) {
        ++stats.chunksCulled;
        continue;
      }
      // Squared distance sorts the same as distance and saves a root. A box from (0, 0, 0) to (10,
      // 4, 10) seen from (5, 2, 17) has its centre 12 away and gets 144.
      visible.push_back({batch, i, ((c.lo + c.hi) * 0.5f - view.cameraPosition).SqrMagnitude()});
    }
  }
  std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Clockwise triangles count as front faces here, the opposite of OpenGL's default, so meshes
  // wound the other way would show their insides.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  Shader& world = device.worldShader();
  if (world.id() && !visible.empty()) {
    SetFrameUniforms(world, view);
    for (const Visible& v : visible) {
      const GpuWorldMesh& gpu = v.batch->Gpu(v.chunk);
      glBindVertexArray(gpu.vao());
      glDrawElements(GL_TRIANGLES, gpu.indexCount(), GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
      ++stats.chunksDrawn;
      stats.triangles += gpu.indexCount() / 3;
    }
  }
  Shader& lit = device.litShader();
  if (lit.id()) {
    // Uniforms belong to a program, so those set on the world shader do not carry over and are set
    // again.
    SetFrameUniforms(lit, view);
    glActiveTexture(GL_TEXTURE0);
    // Prop instances carry a colour but no texture, so plain white replaces whatever an earlier
    // draw left on unit 0.
    glBindTexture(GL_TEXTURE_2D, device.whiteTexture());
    DrawProps(device, frustum, stats, false);
  }
  // Culling is on just for the static geometry; passes that follow start with it off.
  glDisable(GL_CULL_FACE);
}

}  // namespace sky
