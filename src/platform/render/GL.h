#pragma once
// The one place that includes the GL loader, and the shader dialect. Shaders are written
// in the subset GLSL 3.30 core and GLSL ES 3.00 share; only their first lines differ, and
// the window picks them for the context it got (desktop core 3.3, or GLES 3.0 on phones
// and on drivers that only offer GLES). Building with SKY_GLES asks for GLES first.
#include <epoxy/gl.h>

namespace sky {

enum class GLDialect { Core33, ES30 };

class GLInfo {
 public:
  static GLDialect dialect() { return dialect_; }
  static void SetDialect(GLDialect dialect) { dialect_ = dialect; }
  static const char* ShaderHeader() {
    return dialect_ == GLDialect::ES30 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                       : "#version 330 core\n";
  }

 private:
  static inline GLDialect dialect_ = GLDialect::Core33;
};

}  // namespace sky
