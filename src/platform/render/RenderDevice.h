#pragma once
// The GPU resources that outlive scenes, owned by the window: the shaders, the built-in
// meshes, and caches of mesh and texture files. A file that fails to load is reported once
// (naming the file and who asked for it) and then reads as missing.
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/render/GpuMesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/Texture.h"

namespace sky {

class RenderDevice {
 public:
  RenderDevice();
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  Shader& litShader() { return lit_; }        // instanced meshes: sun, ambient, fog, blob shadows
  Shader& unlitShader() { return unlit_; }    // coloured vertices: lines, particles, debug lines
  const GpuMesh& Primitive(PrimitiveType type);
  const GpuMesh& LowDetailPrimitive(PrimitiveType type);  // props of static batches
  // nullptr when the file cannot be loaded; `who` names the asker in the error line.
  const GpuMesh* MeshFile(const std::string& path, const std::string& who);
  const Texture* TextureFile(const std::string& path, const std::string& who);
  // Whether the file was asked for before (its answer, even none, is kept): a caller can
  // skip building the `who` message.
  bool HasMeshFile(const std::string& path) const { return meshFiles_.contains(path); }
  bool HasTextureFile(const std::string& path) const { return textureFiles_.contains(path); }
  unsigned whiteTexture() const { return white_; }

  // A stream buffer for per-frame data (instances, ribbons, particles).
  unsigned streamBuffer() const { return stream_; }
  unsigned streamVao() const { return streamVao_; }  // 7 floats a vertex: position, rgba
  unsigned streamUvVao() const { return streamUvVao_; }  // 9 floats: position, rgba, uv

  // The world's shaders and targets (WorldShaders.h, ShadowMap.h, RenderTarget.h).
  Shader& worldShader() { return world_; }                     // static world geometry
  Shader& depthInstancedShader() { return depthInstanced_; }   // sun's depth pass, instanced meshes
  Shader& depthWorldShader() { return depthWorld_; }           // sun's depth pass, world geometry
  Shader& skyShader() { return sky_; }
  ShadowMap& shadowMap();                                      // made on first use
  RenderTarget& lowResolutionTarget() { return lowRes_; }
  unsigned propBuffer() const { return props_; }               // per-frame prop instances

 private:
  Shader lit_, unlit_;
  Shader world_, depthInstanced_, depthWorld_, sky_;
  std::unique_ptr<ShadowMap> shadowMap_;
  RenderTarget lowRes_;
  unsigned props_ = 0;
  // By shape, made on first use: looked up for every mesh renderer drawn, so an array.
  static constexpr size_t kShapes = std::size(EnumNames<PrimitiveType>::names);
  std::array<std::unique_ptr<GpuMesh>, kShapes> primitives_, lowDetail_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshFiles_;
  std::map<std::string, TexturePtr, std::less<>> textureFiles_;
  unsigned white_ = 0, stream_ = 0, streamVao_ = 0, streamUvVao_ = 0;
  uint32_t context_ = 0;
};

}  // namespace sky
