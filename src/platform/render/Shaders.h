#pragma once
// The renderer's shader sources, in the GLSL subset desktop 3.30 and GLES 3.00 share
// (GLInfo::ShaderHeader adds the #version line).
namespace sky {

struct Shaders {
  // Most blob shadows one draw can take; the renderer keeps the nearest ones.
  static constexpr int kMaxBlobs = 16;

  // Instanced meshes. Per instance: model matrix (locations 3-6), colour (7), emissive (8).
  static constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmissive;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmissive;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv;
  vColor = aColor;
  vEmissive = aEmissive.rgb;
  gl_Position = uViewProj * world;
}
)";

  // What the lit and the world shaders share: soft sun (wrapped diffuse) darkened by the
  // sun's shadow map, hemisphere ambient, blob shadows and linear distance fog. The
  // including shader declares vWorld and uCameraPosition before it.
  static constexpr const char* kLighting = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
uniform vec4 uBlobs[16];
uniform vec2 uBlobParams[16];
uniform int uBlobCount;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;  // on, texel size, normal offset (m), fade-out distance (m)

float BlobShadow() {
  float shade = 0.0;
  for (int i = 0; i < 16; ++i) {
    if (i >= uBlobCount) break;
    vec3 d = vWorld - uBlobs[i].xyz;
    float below = -d.y;
    float reach = uBlobParams[i].y;
    if (below < -0.05 || below > reach) continue;
    float r = uBlobs[i].w;
    float across = 1.0 - smoothstep(r * 0.4, r, length(d.xz));
    shade = max(shade, across * (1.0 - below / reach) * uBlobParams[i].x);
  }
  return shade;
}

// 1 in full sun, toward 0 in shadow: four filtered taps soften the edge; the shadow fades
// out toward the end of the shadowed distance.
float SunShadow(vec3 n) {
  if (uShadowParams.x < 0.5) return 1.0;
  vec3 p = vWorld + n * uShadowParams.z;
  vec3 s = (uShadowMatrix * vec4(p, 1.0)).xyz;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float t = uShadowParams.y * 0.75;
  float lit = texture(uShadowMap, vec3(s.xy + vec2(-t, -t), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(t, -t), s.z)) +
              texture(uShadowMap, vec3(s.xy + vec2(-t, t), s.z)) + texture(uShadowMap, vec3(s.xy + vec2(t, t), s.z));
  float fade = smoothstep(uShadowParams.w * 0.8, uShadowParams.w, distance(vWorld, uCameraPosition));
  return mix(lit * 0.25, 1.0, fade);
}

vec3 Shade(vec3 albedo, vec3 n, float occlusion) {
  float wrap = clamp(dot(n, -uSunDirection) * 0.5 + 0.5, 0.0, 1.0);
  float diffuse = wrap * wrap;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) * occlusion;
  return albedo * (ambient + uSunColor * diffuse * SunShadow(n)) * (1.0 - BlobShadow());
}

vec3 Fog(vec3 c) {
  float fog = uFogOn * clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  return mix(c, uFogColor, fog);
}
)";

  // Instanced meshes; built after kLighting.
  static constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmissive;
uniform sampler2D uTexture;
out vec4 fragColor;

void main() {
  vec4 albedo = vColor * texture(uTexture, vUv);
  vec3 lit = Shade(albedo.rgb, normalize(vNormal), 1.0) + vEmissive;
  fragColor = vec4(Fog(lit), albedo.a);
}
)";
  // Declared ahead of kLighting in the lit fragment shader.
  static constexpr const char* kLitFragmentHead = R"(
in vec3 vWorld;
uniform vec3 uCameraPosition;
)";

  static constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

  // uRound 1 shapes each quad as a soft round dot (particles without a texture).
  static constexpr const char* kUnlitFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uRound;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  if (uRound > 0.5) c.a *= 1.0 - smoothstep(0.25, 0.5, length(vUv - vec2(0.5)));
  if (c.a <= 0.003) discard;
  fragColor = c;
}
)";
};

}  // namespace sky
