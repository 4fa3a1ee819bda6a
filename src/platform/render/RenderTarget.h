#pragma once
// An offscreen colour and depth target the scene is drawn into at a lower resolution,
// then stretched onto the window's framebuffer.
#include <cstdint>

namespace sky {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes it width x height (reallocating only on a change) and binds it; false if the
  // driver cannot make it, and then the window's framebuffer stays bound.
  bool Bind(int width, int height);
  // Stretches it over the window's framebuffer (0) of the given size and binds that.
  void BlitToWindow(int windowWidth, int windowHeight);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool ok_ = false;
  uint32_t context_ = 0;
};

}  // namespace sky
