#pragma once
// Registers every component of the render layer (idempotent): Camera, Light,
// RenderSettings, MeshRenderer, SkinnedMeshRenderer, BlobShadow, LineRenderer,
// ParticleSystem.
namespace sky {

void RegisterRenderComponents();

}  // namespace sky
