#pragma once
// What the last frame cost the GPU side: read by tests and the benchmark.
namespace sky {

struct RenderStats {
  int drawCalls = 0;       // every glDraw* call of the frame, 3D and 2D
  int triangles = 0;       // submitted, after culling
  int meshesDrawn = 0;     // mesh renderers that passed culling
  int meshesCulled = 0;    // mesh renderers outside the view
  int meshesResting = 0;   // mesh renderers kept at rest (culled by their cell of the grid)
  int particles = 0;       // live particles drawn
  int lineSegments = 0;    // line renderer segments and debug lines drawn
  int chunksDrawn = 0;     // static batch chunks in view
  int chunksCulled = 0;    // static batch chunks outside the view
  int propsDrawn = 0;      // static props in the chunks in view
  int shadowDrawCalls = 0; // the sun's depth pass (also counted in drawCalls)
  double sceneCpuMs = 0;   // main-thread CPU time of drawing the scene (culling and submission)
  double prepareSeconds = 0;  // CPU time of the scene's render before its first draw call

  void Reset() { *this = RenderStats{}; }
};

}  // namespace sky
