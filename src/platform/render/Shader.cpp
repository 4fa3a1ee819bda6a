/*
 * Turns a pair of GLSL sources into one linked program and feeds its uniforms. Build compiles both
 * stages, links them and hands any compile or link failure back as text in a Result. A program has
 * one owner, so a move passes it on together with its location cache. Set writes into whichever
 * program is bound, so Use on the same shader has to come first.
 */
#include "platform/render/Shader.h"

#include <utility>

#include "platform/render/GL.h"

namespace sky {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // A length of 0 means GL has no log; the string then holds a single NUL.
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (isProgram) glGetProgramInfoLog(object, length, nullptr, log.data());
  else glGetShaderInfoLog(object, length, nullptr, log.data());
  return log;
}

Result<GLuint> Compile(GLenum stage, std::string_view source) {
  // The header goes in front because GLSL accepts #version only ahead of all other code.
  const std::string full = std::string(GLInfo::ShaderHeader()) + std::string(source);
  const char* text = full.c_str();
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  // The log belongs to the shader object, so it is read before the delete.
  std::string log = InfoLog(shader, false);
  glDeleteShader(shader);
  return Result<GLuint>::Fail(std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log);
}

}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

Shader::Shader(Shader&& other) noexcept
    : program_(std::exchange(other.program_, 0)), locations_(std::move(other.locations_)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
  // Without this test, assigning a shader to itself would delete the program it is about to keep.
  if (this != &other) {
    if (program_) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
    locations_ = std::move(other.locations_);
  }
  return *this;
}

Result<Shader> Shader::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
  const std::string label = "shader '" + std::string(name) + "': ";
  auto vs = Compile(GL_VERTEX_SHADER, vertexSource);
  if (!vs) return Result<Shader>::Fail(label + vs.error());
  auto fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fs) {
    glDeleteShader(*vs);
    return Result<Shader>::Fail(label + fs.error());
  }
  Shader shader;
  shader.program_ = glCreateProgram();
  glAttachShader(shader.program_, *vs);
  glAttachShader(shader.program_, *fs);
  glLinkProgram(shader.program_);
  // Attached shaders are only marked here; GL frees them once the program is deleted.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(shader.program_, GL_LINK_STATUS, &ok);
  // The log is copied into the error first; then the local shader's destructor deletes the failed
  // program.
  if (!ok) return Result<Shader>::Fail(label + "link: " + InfoLog(shader.program_, true));
  return shader;
}

void Shader::Use() const { glUseProgram(program_); }

int Shader::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const int location = glGetUniformLocation(program_, uniform);
  // A name the program doesn't use gives -1, which is cached as well; glUniform calls ignore -1,
  // so setting such a uniform does nothing.
  locations_.emplace(uniform, location);
  return location;
}

void Shader::Set(const char* uniform, int value) { glUniform1i(Location(uniform), value); }
void Shader::Set(const char* uniform, float value) { glUniform1f(Location(uniform), value); }
void Shader::Set(const char* uniform, const Vector2& v) { glUniform2f(Location(uniform), v.x, v.y); }
void Shader::Set(const char* uniform, const Vector3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
void Shader::Set(const char* uniform, const Color& c) { glUniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
// No transpose: m.m is already stored column by column, with the translation in elements 12 to 14.
void Shader::Set(const char* uniform, const Matrix4& m) { glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, m.m); }

}  // namespace sky
