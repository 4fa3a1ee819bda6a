/*
 * Stores a packed navigation tile on disk and gives it back only when it still belongs to the
 * scene asking for it. Write puts a fixed header before the tile, and Read checks that header
 * field by field before copying the tile out. One hash serves two ends: Fingerprint ties the file
 * to its geometry and settings, and Checksum detects damaged tile bytes.
 */
#include "platform/ai/NavMeshBake.h"

#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "platform/core/Content.h"

namespace sky {

namespace {
constexpr char kMagic[8] = {'S', 'K', 'Y', 'N', 'A', 'V', 'M', '1'};
// 28 bytes: the magic at 0, the fingerprint at 8, the checksum at 16 and the tile size at 24. Read
// uses these offsets directly.
constexpr size_t kHeaderBytes = sizeof(kMagic) + 8 + 8 + 4;
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a, 64 bits: cheap, and enough to tell one scene's geometry from another's.
struct Hash {
  uint64_t value = kFnvOffset;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Each step depends on the value so far, so the same bytes in another order hash differently.
    // Unsigned overflow simply wraps, as FNV expects.
    for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * kFnvPrime;
  }
  template <class T>
  void Add(const T& v) {
    // Hashes the value's raw bytes, so it suits plain numbers and not types with padding or
    // pointers.
    Bytes(&v, sizeof(v));
  }
};

template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof(v));
}
template <class T>
T Get(const std::string& in, size_t at) {
  T v;
  // Copying avoids reading a number through a pointer that may not be aligned for it.
  std::memcpy(&v, in.data() + at, sizeof(v));
  return v;
}
}  // namespace

uint64_t NavMeshBake::Checksum(const unsigned char* bytes, size_t size) {
  Hash h;
  h.Bytes(bytes, size);
  return h.value;
}

uint64_t NavMeshBake::Fingerprint(const NavGeometry& g, const NavMeshSettings& s) {
  Hash h;
  // The length goes in before the data, so the boundary between vertices and indices is part of
  // the hash.
  h.Add(g.vertices.size());
  h.Bytes(g.vertices.data(), g.vertices.size() * sizeof(float));
  h.Add(g.triangles.size());
  h.Bytes(g.triangles.data(), g.triangles.size() * sizeof(int));
  // std::vector<bool> has no plain array to hash, so each flag is widened to a byte.
  for (bool w : g.walkable) h.Add(static_cast<unsigned char>(w));
  for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight, s.boundsMin.x,
                  s.boundsMin.y, s.boundsMin.z, s.boundsMax.x, s.boundsMax.y, s.boundsMax.z})
    h.Add(f);
  h.Add(s.walkableLayers.value);
  h.Add(s.ignoredLayers.value);
  return h.value;
}

Status NavMeshBake::Write(const std::filesystem::path& file, uint64_t fingerprint, const std::vector<unsigned char>& tile) {
  std::string bytes(kMagic, sizeof(kMagic));
  Put(bytes, fingerprint);
  Put(bytes, Checksum(tile.data(), tile.size()));
  Put(bytes, static_cast<uint32_t>(tile.size()));
  bytes.append(reinterpret_cast<const char*>(tile.data()), tile.size());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The flush belongs to the test: a full disk may only show once buffered bytes are really
  // written.
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
    return Status::Fail(fmt::format("'{}': could not write the baked navigation mesh", file.string()));
  return {};
}

Result<std::vector<unsigned char>> NavMeshBake::Read(const std::string& path, uint64_t fingerprint) {
  using R = Result<std::vector<unsigned char>>;
  if (!Content::Exists(path)) return R::Fail(fmt::format("'{}': no such file", path));
  auto text = Content::ReadText(path);
  if (!text) return R::Fail(text.error());
  const std::string& in = *text;
  // The length is tested first, which keeps the comparison and every header read below within the
  // data.
  if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic, sizeof(kMagic)) != 0)
    return R::Fail(fmt::format("'{}': not a baked navigation mesh (header)", path));
  if (Get<uint64_t>(in, 8) != fingerprint)
    return R::Fail(fmt::format("'{}': baked for other geometry or settings than this scene's (fingerprint)", path));
  const auto size = Get<uint32_t>(in, 24);
  // Must come before the checksum, which reads as many bytes as the header claims. A size of 100
  // needs a file of exactly 128 bytes.
  if (in.size() != kHeaderBytes + size)
    return R::Fail(fmt::format("'{}': damaged (tile size {} bytes, file holds {})", path, size, in.size() - kHeaderBytes));
  const auto* tile = reinterpret_cast<const unsigned char*>(in.data() + kHeaderBytes);
  if (Checksum(tile, size) != Get<uint64_t>(in, 16)) return R::Fail(fmt::format("'{}': damaged (checksum)", path));
  return std::vector<unsigned char>(tile, tile + size);
}

}  // namespace sky
