/*
 * Creates the GPU objects that drawing shares and hands them out. The constructor builds the
 * shaders, the white texture and the stream and prop buffers at once, so a GL context must be
 * current by then; meshes, texture files and the shadow map are made when first asked for and kept
 * until destruction.
 */
#include "platform/render/Texture.h"
#include "platform/render/RenderDevice.h"

#include "platform/core/Log.h"
#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Shaders.h"
#include "platform/render/WorldShaders.h"

namespace sky {
namespace {

// An error leaves an empty Shader and the constructor carries on, so one bad shader does not stop
// the others from being built.
Shader BuildOrLog(const char* name, const char* vs, const char* fs) {
  auto shader = Shader::Build(name, vs, fs);
  if (!shader) {
    Log::Error("{}", shader.error());
    return {};
  }
  return std::move(*shader);
}

}  // namespace

RenderDevice::RenderDevice() : context_(GpuContext::Current()) {
  const std::string litFragment = std::string(Shaders::kLitFragmentHead) + Shaders::kLighting + Shaders::kLitFragment;
  lit_ = BuildOrLog("lit", Shaders::kLitVertex, litFragment.c_str());
  const std::string worldFragment =
      std::string(WorldShaders::kWorldFragmentHead) + Shaders::kLighting + WorldShaders::kWorldFragment;
  world_ = BuildOrLog("world", WorldShaders::kWorldVertex, worldFragment.c_str());
  depthInstanced_ = BuildOrLog("depth instanced", WorldShaders::kDepthInstancedVertex, WorldShaders::kDepthFragment);
  depthWorld_ = BuildOrLog("depth world", WorldShaders::kDepthWorldVertex, WorldShaders::kDepthFragment);
  sky_ = BuildOrLog("sky", WorldShaders::kSkyVertex, WorldShaders::kSkyFragment);
  glGenBuffers(1, &props_);
  unlit_ = BuildOrLog("unlit", Shaders::kUnlitVertex, Shaders::kUnlitFragment);
  white_ = CreateWhiteTexture();
  glGenBuffers(1, &stream_);
  glGenVertexArrays(1, &streamVao_);
  glGenVertexArrays(1, &streamUvVao_);
  for (unsigned vao : {streamVao_, streamUvVao_}) {
    const bool uv = vao == streamUvVao_;
    // In bytes: 36 with uv, 28 without; colour starts at 12 and uv at 28.
    const GLsizei stride = (uv ? 9 : 7) * sizeof(float);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, stream_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    if (uv) {
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    } else {
      // With no array enabled, attribute 2 reads this constant, the middle of the texture. It is
      // context state, not part of the vertex array, so setting it elsewhere changes it here.
      glVertexAttrib2f(2, 0.5f, 0.5f);
    }
  }
  glBindVertexArray(0);
}

RenderDevice::~RenderDevice() {
  shadowMap_.reset();
  for (auto& mesh : primitives_) mesh.reset();
  for (auto& mesh : lowDetail_) mesh.reset();
  meshFiles_.clear();
  textureFiles_.clear();
  // Names from a context that is gone must not be deleted, as the same numbers may belong to other
  // objects in a newer one.
  if (!GpuContext::IsLive(context_)) return;
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &stream_);
  glDeleteBuffers(1, &props_);
  glDeleteVertexArrays(1, &streamVao_);
  glDeleteVertexArrays(1, &streamUvVao_);
}

ShadowMap& RenderDevice::shadowMap() {
  if (!shadowMap_) shadowMap_ = std::make_unique<ShadowMap>(RenderQuality::kShadowMapSize);
  return *shadowMap_;
}

namespace {
// A value outside the enumeration (a bad number in a file) draws nothing, as a Mesh without a file.
size_t ShapeIndex(PrimitiveType type) {
  const auto i = static_cast<size_t>(type);
  // A negative number turns into a huge size_t, so one comparison covers both ends: -1 and 6 both
  // land on Mesh, 5.
  return i < std::size(EnumNames<PrimitiveType>::names) ? i : static_cast<size_t>(PrimitiveType::Mesh);
}
}  // namespace

const GpuMesh& RenderDevice::Primitive(PrimitiveType type) {
  auto& slot = primitives_[ShapeIndex(type)];
  // Only the destructor empties a slot, so a returned reference lasts as long as the device.
  if (!slot) slot = std::make_unique<GpuMesh>(Primitives::Make(type));
  return *slot;
}

const GpuMesh& RenderDevice::LowDetailPrimitive(PrimitiveType type) {
  auto& slot = lowDetail_[ShapeIndex(type)];
  if (!slot) slot = std::make_unique<GpuMesh>(Primitives::MakeLowDetail(type));
  return *slot;
}

const GpuMesh* RenderDevice::MeshFile(const std::string& path, const std::string& who) {
  auto it = meshFiles_.find(path);
  if (it != meshFiles_.end()) return it->second.get();
  auto data = MeshData::Load(path);
  std::unique_ptr<GpuMesh> mesh;
  if (data) mesh = std::make_unique<GpuMesh>(*data);
  else Log::Error("{}: {}", who, data.error());
  // A failed load is stored as null, so later calls skip both the disk and the log; the file is
  // not tried again while this device lives.
  return meshFiles_.emplace(path, std::move(mesh)).first->second.get();
}

const Texture* RenderDevice::TextureFile(const std::string& path, const std::string& who) {
  auto it = textureFiles_.find(path);
  if (it != textureFiles_.end()) return it->second.get();
  auto texture = Texture::FromFile(path);
  TexturePtr loaded;
  if (texture) loaded = *texture;
  else Log::Error("{}: {}", who, texture.error());
  // Keyed by the path as written, so two spellings of one file load twice.
  return textureFiles_.emplace(path, std::move(loaded)).first->second.get();
}

}  // namespace sky
