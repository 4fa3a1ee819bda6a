#pragma once
// A navigation mesh baked ahead of time into a file, so that a large scene loads its mesh
// instead of building it (a Recast build of a city briefly needs tens of megabytes). The
// file holds Detour's packed tile with the fingerprint of the geometry and settings it was
// built from; a scene only takes a baked mesh whose fingerprint matches its own colliders
// and settings, so an edited scene or generator never walks a stale mesh.
//
// File layout (little-endian): "SKYNAVM1", u64 fingerprint, u64 checksum of the tile,
// u32 tile size in bytes, the tile.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ai/NavGeometry.h"
#include "platform/ai/NavMeshSettings.h"
#include "platform/core/Result.h"

namespace sky {

class NavMeshBake {
 public:
  static uint64_t Fingerprint(const NavGeometry& geometry, const NavMeshSettings& settings);
  static Status Write(const std::filesystem::path& file, uint64_t fingerprint, const std::vector<unsigned char>& tile);
  // The tile of a baked file (a content path), refused with the reason when the file is
  // missing, is not a baked mesh, was baked for other geometry or settings, or is damaged.
  static Result<std::vector<unsigned char>> Read(const std::string& path, uint64_t fingerprint);
  static uint64_t Checksum(const unsigned char* bytes, size_t size);
};

}  // namespace sky
