#pragma once
// GLSL 330 core sources of the renderer, written to port to GLSL ES 3.00 by changing the
// version line (no fixed-function state, no GL-only built-ins).

namespace dune::shaders {

inline const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aShade;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShade;
out vec4 vLightPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = aUv;
    vShade = aShade;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

inline const char* kMeshFragment = R"(#version 330 core
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShade;
in vec4 vLightPos;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uMaterial;
uniform float uTrackWidth;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float valueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

float sunShadow(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float bias = mix(0.0025, 0.0008, ndl);
    float s = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
    return s / 9.0;
}

void main() {
    vec3 base = toLinear(uColor.rgb);
    bool patterned = vUv.x > -9000.0;
    float specStrength = 0.08;
    float shininess = 16.0;
    float emissive = 0.0;
    if (uMaterial == 1 && patterned) {            // track: grainy surface, kerbs, centre dashes
        float u = vUv.x / max(uTrackWidth, 0.01);
        float v = vUv.y;
        base *= 0.92 + 0.08 * hash(floor(vUv * 3.0));
        if (u < 0.07 || u > 0.93) {
            base = mod(floor(v / 1.5), 2.0) < 1.0 ? toLinear(vec3(0.86, 0.12, 0.1)) : toLinear(vec3(0.96));
        } else if (abs(u - 0.5) < 0.012 && mod(v, 6.0) < 3.0) {
            base = toLinear(vec3(0.98, 0.92, 0.55));
        }
    } else if (uMaterial == 2 && patterned) {     // checker: one-metre squares
        float c = mod(floor(vUv.x) + floor(vUv.y), 2.0);
        base *= mix(0.05, 1.0, c);
    } else if (uMaterial == 3) {                  // ground: broad tiles and field lines
        vec2 g = patterned ? vUv : vWorld.xz;
        float n = 0.6 * valueNoise(g / 90.0) + 0.3 * valueNoise(g / 23.0) + 0.1 * valueNoise(g / 5.0);
        base *= 0.78 + 0.32 * n;
        vec2 f = abs(fract(g / 80.0) - 0.5);
        if (min(f.x, f.y) < 0.004) base *= 0.88;
    } else if (uMaterial == 4) {                  // metal
        specStrength = 0.7; shininess = 48.0;
    } else if (uMaterial == 5) {                  // glass
        specStrength = 1.0; shininess = 96.0;
    } else if (uMaterial == 6) {                  // rubber
        specStrength = 0.03; shininess = 8.0;
    } else if (uMaterial == 7) {                  // emissive
        emissive = 1.0;
    } else if (uMaterial == 8) {                  // glossy paint
        specStrength = 0.5; shininess = 64.0;
    }
    float glow = max(max(vShade.r, vShade.g), vShade.b);
    base *= min(vShade, vec3(1.0));
    if (glow > 1.4) emissive = 1.0;

    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uSunDir;
    vec3 viewDir = normalize(uCameraPos - vWorld);
    float ndl = max(dot(n, l), 0.0);
    float sh = ndl > 0.0 ? sunShadow(ndl) : 0.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + viewDir);
    float specular = pow(max(dot(n, h), 0.0), shininess) * specStrength * sh;
    float rim = pow(1.0 - max(dot(n, viewDir), 0.0), 4.0) * specStrength * 0.5;
    vec3 color = base * (ambient + uSunColor * ndl * sh) + uSunColor * specular + ambient * rim;
    if (emissive > 0.5) color = toLinear(uColor.rgb) * max(vShade, vec3(1.0));

    float d = length(vWorld - uCameraPos);
    float fog = smoothstep(uFog.x, uFog.y, d);
    color = mix(color, toLinear(uFogColor), fog);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), uColor.a);
}
)";

inline const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: a gradient from the horizon up, a sun glow, and a haze below the horizon.
inline const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
precision highp float;
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float t = dir.y;
    vec3 c = t > 0.0 ? mix(uHorizon, uTop, pow(t, 0.55)) : mix(uHorizon, uBelow, clamp(-t * 3.0, 0.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 1.2 + pow(s, 12.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

inline const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline const char* kParticleFragment = R"(#version 330 core
precision highp float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform int uAdditive;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.35, 1.0, r);
    if (a <= 0.0) discard;
    if (uAdditive == 1) fragColor = vec4(vColor.rgb * vColor.a * a, 1.0);
    else fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Dear ImGui's draw lists: screen-space triangles, one texture (the font atlas).
inline const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

inline const char* kUiFragment = R"(#version 330 core
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace dune::shaders
