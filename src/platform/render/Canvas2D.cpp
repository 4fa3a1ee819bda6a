/*
 * Collects coloured, textured rectangles and draws them in batches when flushed. DrawRect applies
 * the pushed opacities, asks BatchFor for a batch matching the texture and current clip, and
 * appends its vertices; Flush uploads them all in one buffer, draws the batches in order and
 * clears everything for the next round. Coordinates are pixels from the bottom-left. The
 * constructor and Flush make GL calls, so they need a current context.
 */
#include "platform/render/Canvas2D.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Texture.h"

namespace sky {
namespace {

// The canvas built last, not owned; the destructor clears it only if it still points to that
// canvas.
Canvas2D* g_current = nullptr;

// Maps pixels to clip space: on a 1280-wide screen x = 320 becomes 320 / 1280 * 2 - 1 = -0.5.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

Canvas2D::Canvas2D() : context_(GpuContext::Current()) {
  auto shader = Shader::Build("canvas", kVertex, kFragment);
  // After a failed build the canvas stays usable, but Flush draws nothing.
  if (!shader) Log::Error("{}", shader.error());
  else shader_ = std::move(*shader);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // Each glVertexAttribPointer call records the buffer bound at that moment, so this bind must
  // come first.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  white_ = CreateWhiteTexture();
  g_current = this;
}

Canvas2D::~Canvas2D() {
  if (g_current == this) g_current = nullptr;
  // The GL objects went with their context, so there is nothing left to delete.
  if (!GpuContext::IsLive(context_)) return;
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &white_);
}

Canvas2D* Canvas2D::Current() { return g_current; }

// Only the last batch may grow, because joining an earlier one would change which rectangle lies
// on top: textures A, A, B, A make three batches. The reference holds only until the next batch is
// added.
Canvas2D::Batch& Canvas2D::BatchFor(unsigned texture) {
  const bool clipped = !clips_.empty();
  const Rect2D clip = clipped ? clips_.back() : Rect2D{};
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
  }
  batches_.push_back({texture, clipped, clip, static_cast<int>(vertices_.size()), 0});
  return batches_.back();
}

void Canvas2D::DrawRect(const Rect2D& r, const Color& color, const Texture* texture, const Rect2D& uv) {
  if (r.width <= 0 || r.height <= 0) return;
  float alpha = color.a;
  // Nested opacities multiply: 0.5 inside 0.5 turns an alpha of 0.8 into 0.2. Invisible rectangles
  // return before BatchFor, so they never split a batch.
  for (float o : opacities_) alpha *= o;
  if (alpha <= 0) return;
  Batch& batch = BatchFor(texture ? texture->id() : white_);
  // Images are stored with their top row first, so v = 1 (the top) is texture row 0.
  const float u0 = uv.x, u1 = uv.xMax(), t0 = 1 - uv.y, t1 = 1 - uv.yMax();
  const Vertex corners[4] = {{r.x, r.y, u0, t0, color.r, color.g, color.b, alpha},
                             {r.xMax(), r.y, u1, t0, color.r, color.g, color.b, alpha},
                             {r.xMax(), r.yMax(), u1, t1, color.r, color.g, color.b, alpha},
                             {r.x, r.yMax(), u0, t1, color.r, color.g, color.b, alpha}};
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
  // Must match the six indices above, as the batch's draw range is built from it.
  batch.count += kVerticesPerRect;
}

void Canvas2D::PushClip(const Rect2D& rect) {
  // Intersecting with the enclosing clip means a nested one can never widen it, and the top entry
  // alone is the full clip.
  clips_.push_back(clips_.empty() ? rect : Rect2D::Intersect(clips_.back(), rect));
}

void Canvas2D::PopClip() {
  assert(!clips_.empty() && "PopClip without PushClip");
  if (!clips_.empty()) clips_.pop_back();
}

void Canvas2D::PushOpacity(float opacity) { opacities_.push_back(Mathf::Clamp01(opacity)); }

void Canvas2D::PopOpacity() {
  assert(!opacities_.empty() && "PopOpacity without PushOpacity");
  if (!opacities_.empty()) opacities_.pop_back();
}

void Canvas2D::ResetState() {
  vertices_.clear();
  batches_.clear();
  // Leftover pushes are dropped here so that they cannot affect the next round.
  if (!clips_.empty() || !opacities_.empty()) Log::Warning("2D canvas: a clip or opacity was pushed and not popped");
  clips_.clear();
  opacities_.clear();
}

int Canvas2D::Flush() {
  int drawCalls = 0;
  if (!vertices_.empty() && shader_.id()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    shader_.Set("uScreen", Vector2(static_cast<float>(width_), static_cast<float>(height_)));
    shader_.Set("uTexture", 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
      if (b.count == 0) continue;
      if (b.clipped) {
        // An empty clip hides the whole batch, and glScissor rejects negative sizes.
        if (b.clip.width <= 0 || b.clip.height <= 0) continue;
        glEnable(GL_SCISSOR_TEST);
        // The scissor box also counts from the bottom-left, so the clip needs no flip.
        glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(b.clip.width),
                  static_cast<GLsizei>(b.clip.height));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawArrays(GL_TRIANGLES, b.first, b.count);
      ++drawCalls;
    }
    // A scissor left on would also cut later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }
  // Runs even when nothing was drawn, so a missing shader does not let vertices pile up.
  ResetState();
  return drawCalls;
}

}  // namespace sky
