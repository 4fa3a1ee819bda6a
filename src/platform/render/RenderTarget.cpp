/*
 * Keeps one framebuffer with colour and depth renderbuffers, made on the first Bind and remade
 * when the size or the GL context changes. A frame calls Bind, draws, then calls BlitToWindow,
 * which reads the framebuffer and size that Bind stored.
 */
#include "platform/render/RenderTarget.h"

#include "platform/core/Log.h"
#include "platform/render/GL.h"
#include "platform/render/GpuContext.h"

namespace sky {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  // GL names belong to the context that made them: once it is gone, the same numbers could name
  // another context's objects, so they are only forgotten.
  if (GpuContext::IsLive(context_)) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
  }
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
  ok_ = false;
}

bool RenderTarget::Bind(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // A failed size is remembered too: asking for 800x600 again skips the rebuild and the log line,
  // and returns false.
  if (width != width_ || height != height_ || !GpuContext::IsLive(context_)) {
    Release();
    context_ = GpuContext::Current();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok_) Log::Error("render target: {}x{} is not complete; drawing at full resolution", width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, ok_ ? framebuffer_ : 0);
  return ok_;
}

void RenderTarget::BlitToWindow(int windowWidth, int windowHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Colour only, as GL refuses GL_LINEAR when depth is copied.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sky
