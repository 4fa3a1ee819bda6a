#pragma once
// Shader sources for the world: static geometry painted by pattern, the sun's depth pass
// and the sky gradient. GLSL subset of desktop 3.30 and GLES 3.00, as Shaders.h.
namespace sky {

struct WorldShaders {
  // World-space vertices in the WorldVertex layout (locations 0-6).
  static constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aAccent;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 aPattern;
layout(location = 6) in vec4 aExtra;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
out vec3 vAccent;
out vec2 vUv;
out vec4 vPattern;
out vec4 vExtra;
void main() {
  vWorld = aPosition;
  vNormal = aNormal;
  vColor = aColor;
  vAccent = aAccent;
  vUv = aUv;
  vPattern = aPattern;
  vExtra = aExtra;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

  static constexpr const char* kWorldFragmentHead = R"(
in vec3 vWorld;
uniform vec3 uCameraPosition;
)";

  // Built after Shaders::kLighting. Patterns fade to their average colour where they
  // would be smaller than a pixel or two, so far facades do not shimmer.
  static constexpr const char* kWorldFragment = R"(
in vec3 vNormal;
in vec3 vColor;
in vec3 vAccent;
in vec2 vUv;
in vec4 vPattern;
in vec4 vExtra;
out vec4 fragColor;

float Hash(vec2 p) {
  p = fract(p * vec2(0.1031, 0.1030));
  p += dot(p, p.yx + 33.33);
  return fract((p.x + p.y) * p.x);
}

// 1 inside the centred box of half size h in a unit cell, softened over w.
float Inside(vec2 f, vec2 h, vec2 w) {
  vec2 d = abs(f - 0.5);
  vec2 e = 1.0 - smoothstep(h - w, h + w, d);
  return e.x * e.y;
}

const vec3 kLitWindow = vec3(1.0, 0.86, 0.55);
const vec3 kAwning = vec3(0.55, 0.16, 0.12);

vec3 Facade(out float occlusion, out float glow) {
  float spacing = vPattern.y, floorHeight = vPattern.z, windowW = vPattern.w, windowH = vExtra.x;
  float litShare = vExtra.y, seed = vExtra.z, shop = vExtra.w;
  vec3 wall = vColor;
  occlusion = mix(0.55, 1.0, smoothstep(0.0, 1.8, vUv.y));
  glow = 0.0;
  if (vUv.y < shop) {
    // Shop front: a dark glazed band under a coloured awning strip.
    vec2 c = vec2(vUv.x / (spacing * 2.0), vUv.y / shop);
    vec2 w = max(fwidth(c), vec2(0.001));
    float glass = Inside(vec2(fract(c.x), c.y), vec2(0.42, 0.3), w) * step(c.y, 0.8);
    float awning = smoothstep(0.8 - w.y, 0.8 + w.y, c.y) * (1.0 - smoothstep(0.93 - w.y, 0.93 + w.y, c.y));
    vec3 front = mix(wall * 0.55, vAccent * 0.7, glass);
    glow = glass * step(Hash(floor(c.xx) + seed * 91.0), 0.5) * 0.25;
    return mix(front, kAwning * (0.8 + 0.4 * Hash(vec2(floor(c.x), seed))), awning);
  }
  vec2 c = vec2(vUv.x / spacing, (vUv.y - shop) / floorHeight);
  vec2 w = max(fwidth(c), vec2(0.001));
  vec2 cell = floor(c), f = fract(c);
  float window = Inside(f, vec2(windowW, windowH) * 0.5, w);
  float frame = Inside(f, vec2(windowW, windowH) * 0.5 + vec2(0.06, 0.05), w) - window;
  float lit = step(Hash(cell + seed * 53.0), litShare);
  vec3 glass = mix(vAccent * (0.8 + 0.4 * Hash(cell * 1.7 + seed)), kLitWindow, lit);
  glow = window * lit * 0.45;
  vec3 near = mix(mix(wall, wall * 0.7, frame), glass, window);
  // Far away the grid is an average of wall and windows.
  float far = clamp(max(w.x, w.y) * 2.0 - 0.5, 0.0, 1.0);
  vec3 average = mix(wall, mix(vAccent, kLitWindow, litShare), windowW * windowH);
  glow *= 1.0 - far;
  return mix(near, average, far);
}

vec3 Paving() {
  vec2 c = vUv / 1.5;
  vec2 w = max(fwidth(c), vec2(0.001));
  vec2 f = fract(c);
  float joint = 1.0 - Inside(f, vec2(0.46), w);
  float far = clamp(max(w.x, w.y) * 2.0 - 0.5, 0.0, 1.0);
  vec3 slab = vColor * (0.94 + 0.08 * Hash(floor(c)));
  return mix(mix(slab, vAccent, joint * 0.6), vColor, far);
}

vec3 Asphalt() { return vColor * (0.94 + 0.1 * Hash(floor(vUv * 2.0))); }

vec3 Grass() {
  float spots = Hash(floor(vUv / 3.0)) * 0.5 + Hash(floor(vUv)) * 0.5;
  return vColor * (0.85 + 0.25 * spots);
}

void main() {
  int kind = int(vPattern.x + 0.5);
  float occlusion = 1.0, glow = 0.0;
  vec3 albedo = vColor;
  if (kind == 1) albedo = Facade(occlusion, glow);
  else if (kind == 2) albedo = Paving();
  else if (kind == 3) albedo = Asphalt();
  else if (kind == 4) albedo = Grass();
  vec3 n = normalize(vNormal);
  vec3 lit = Shade(albedo, n, occlusion) * mix(1.0, 0.6, glow) + kLitWindow * glow * 0.6;
  fragColor = vec4(Fog(lit), 1.0);
}
)";

  // The sun's depth pass for instanced meshes (model matrix at locations 3-6).
  static constexpr const char* kDepthInstancedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

  // The sun's depth pass for world-space geometry.
  static constexpr const char* kDepthWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPosition, 1.0); }
)";

  static constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

  // A triangle over the whole screen at the far plane; the view ray's height picks the
  // colour between the horizon (the fog colour, so far geometry fades into the sky) and
  // the colour overhead.
  static constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

  static constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float up = clamp(dir.y, 0.0, 1.0);
  fragColor = vec4(mix(uSkyHorizon, uSkyTop, pow(up, 0.55)), 1.0);
}
)";
};

}  // namespace sky
