#pragma once
// The immediate 2D layer the interface draws on, over the 3D scene. Queue rectangles during
// the interface stage (SceneSystem::RenderInterface); the window draws the queue in the
// order it was filled, after the scene and before the frame is shown (Window::EndRender).
//
// Coordinates are window pixels from the bottom-left corner, x right, y up (see Rect2D).
// The window's size in pixels is width() x height(); it changes when the window is resized.
//
//   sky::Canvas2D* canvas = sky::Canvas2D::Current();   // nullptr when no window is open
//   canvas->PushOpacity(group.alpha);                   // multiplies every colour's alpha
//   canvas->PushClip({0, 0, 400, 300});                  // nothing drawn outside (intersects)
//   canvas->DrawRect({20, 20, 200, 40}, sky::Color(0, 0, 0, 0.5f));            // flat colour
//   canvas->DrawRect({20, 80, 64, 64}, sky::Color::White(), icon.get());       // whole texture
//   canvas->DrawRect({20, 80, 32, 64}, sky::Color::White(), icon.get(), {0, 0, 0.5f, 1});  // left half
//   canvas->PopClip();
//   canvas->PopOpacity();
//
// Texture coordinates (uv) also count from the bottom-left of the image, so {0, 0, 1, 1}
// shows a picture upright; a horizontal fill amount f is rect.width * f with uv {0, 0, f, 1}.
// Text: render it to RGBA pixels (SDL_ttf), make a Texture with Texture::FromPixels (or
// update one with SetPixels) and draw it like any image. Colours are straight (not
// premultiplied) alpha; the texture's colour is multiplied by the rectangle's.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rect2D.h"
#include "platform/render/Shader.h"

namespace sky {

class Texture;

class Canvas2D {
 public:
  Canvas2D();  // needs a live GL context (the window makes it)
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  static Canvas2D* Current();

  void DrawRect(const Rect2D& rect, const Color& color, const Texture* texture = nullptr,
                const Rect2D& uv = {0, 0, 1, 1});
  void PushClip(const Rect2D& rect);
  void PopClip();
  void PushOpacity(float opacity);  // 0..1, multiplied with the opacities already pushed
  void PopOpacity();

  int width() const { return width_; }
  int height() const { return height_; }
  int queuedRects() const { return static_cast<int>(vertices_.size() / kVerticesPerRect); }

  // The window sets the size at the start of each frame's render.
  void SetSize(int width, int height) { width_ = width; height_ = height; }
  // Draws and empties the queue (the window calls it); returns the draw calls it made.
  int Flush();

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Batch {
    unsigned texture;
    bool clipped;
    Rect2D clip;
    int first;
    int count;
  };
  static constexpr int kVerticesPerRect = 6;

  Batch& BatchFor(unsigned texture);
  void ResetState();

  Shader shader_;
  unsigned vao_ = 0, vbo_ = 0, white_ = 0;
  uint32_t context_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Rect2D> clips_;
  std::vector<float> opacities_;
};

}  // namespace sky
