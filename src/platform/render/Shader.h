#pragma once
// A linked GL program built from vertex and fragment sources (without the #version line,
// which GLInfo::ShaderHeader supplies). Uniform locations are looked up once and cached.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace sky {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
  Shader(Shader&& other) noexcept;
  Shader& operator=(Shader&& other) noexcept;

  // The name only labels errors ("shader 'lit': vertex: 0:12: ...").
  static Result<Shader> Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);

  void Use() const;
  int Location(const char* uniform);
  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, const Vector2& value);
  void Set(const char* uniform, const Vector3& value);
  void Set(const char* uniform, const Color& value);
  void Set(const char* uniform, const Matrix4& value);
  unsigned id() const { return program_; }

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace sky
