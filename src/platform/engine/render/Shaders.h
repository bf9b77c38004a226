#pragma once
// The renderer's GLSL sources, written to port to GLSL ES 3.00 as they are (no fixed-function
// state, no GL-only built-ins). They carry no version line: GlShader puts `kHeader` (desktop
// OpenGL 3.3 core) or `kHeaderEs` (OpenGL ES 3.0, WebGL 2) in front of each, the one place that
// says which dialect they are compiled as.

namespace dune::shaders {

inline const char* kHeader = "#version 330 core\n";
inline const char* kHeaderEs =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// What both mesh shaders know of the material's finish (MaterialFinish): its highlight's
// strength (SPECULAR), whether it glows (EMISSIVE: 1.0 or 0.0) and its shininess (SHININESS).
// A material with a surface pattern has them defined as constants in front of each mesh shader;
// the program the others share has FINISH_PER_DRAW defined instead and is told them per draw.
inline const char* kMeshMaterial = R"(
#ifdef FINISH_PER_DRAW
uniform float uSpecular;
uniform float uEmissive;
// The shininess as a product of two of the powers shine() works out: each weight is 1 for the
// power taken and 0 for the rest, so the product is the very same number.
uniform vec3 uShineA;  // x^8, x^16, x^32
uniform vec4 uShineB;  // 1, x^16, x^32, x^64
#define SPECULAR uSpecular
#define EMISSIVE uEmissive
#endif
// x to the material's shininess by repeated squaring: exact for these whole powers, and much
// cheaper than pow's logarithm and exponential.
float shine(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
#ifdef FINISH_PER_DRAW
    float x16 = x8 * x8, x32 = x16 * x16, x64 = x32 * x32;
    return dot(uShineA, vec3(x8, x16, x32)) * dot(uShineB, vec4(1.0, x16, x32, x64));
#elif SHININESS == 8
    return x8;
#else
    float x16 = x8 * x8;
#if SHININESS == 16
    return x16;
#elif SHININESS == 48
    return x16 * x16 * x16;
#else
    float x32 = x16 * x16;
#if SHININESS == 64
    return x32 * x32;
#else
    return x32 * x32 * x32;                        // 96
#endif
#endif
#endif
}
)";

// A mesh drawn three ways with one program: a merged batch of still meshes (world-space
// vertices with their own colour; the model attributes left at the identity), or instances of
// one mesh (model, normal matrix, colour and track width per instance). Colours come in linear
// light.
//
// Every face is flat, so what depends only on its normal (which side faces the eye, the sun's
// diffuse light, the sky's and the ground's ambient light, the shadow bias) is the same at each
// of its corners and is worked out here, once a vertex, rather than at every pixel: a software
// rasteriser pays for every instruction of the fragment shader at every pixel.
inline const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aShade;
layout(location = 4) in vec4 aColor;
layout(location = 5) in float aTrackWidth;
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uMovingLightViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
out vec3 vWorld;
out vec2 vUv;
// What is the same all over a face (its normal, colour, light) is passed flat: the rasteriser
// hands each pixel the face's one value instead of blending three equal ones at every pixel.
flat out vec3 vNormal;       // towards the eye's side of the face
flat out vec4 vLinearColor;  // the colour in linear light, and its alpha
flat out float vTrackWidth;
// The face's light, the first two darkened by its shade: what reaches it from the sky and the
// ground, what the sun adds where it is not in shadow, the sheen of its rim seen edge-on, and
// an emissive face's own glow. The highlight and the rim depend on where the eye is and are
// found at every pixel.
flat out vec3 vAmbient;
flat out vec3 vSun;
flat out vec3 vRim;
flat out vec3 vGlow;
flat out float vSpecular;  // the highlight's strength, 0 where the sun is behind the face
// Where the point lies in each shadow map, 0 to 1 across it and in depth (less the face's
// bias): both maps are orthographic, so this is linear over a triangle and found at its corners.
out vec3 vLightPos;
out vec3 vMovingLightPos;
// The ground is drawn twice in places, with different shadows: both must land at one depth.
invariant gl_Position;

void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 toEye = uCameraPos - w.xyz;
    vec3 n = normalize(aNormalMat * aNormal);
    // Open shapes show both sides: the side seen is the one towards the eye, the same at every
    // corner of a flat face.
    if (dot(n, toEye) < 0.0) n = -n;
    vNormal = n;
    vUv = aUv;
    vLinearColor = aColor;
    vTrackWidth = aTrackWidth;
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 shade = min(aShade, vec3(1.0));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vAmbient = ambient * shade;
    vSun = uSunColor * (ndl * shade);
    vRim = ambient * (SPECULAR * 0.5);
    vSpecular = ndl > 0.0 ? SPECULAR : 0.0;
    vGlow = vec3(0.0);
    float glow = max(max(aShade.r, aShade.g), aShade.b);
    if (EMISSIVE > 0.5 || glow > 1.4) {
        vAmbient = vec3(0.0);
        vSun = vec3(0.0);
        vRim = vec3(0.0);
        vSpecular = 0.0;
        vGlow = aColor.rgb * max(aShade, vec3(1.0));
    }
    float bias = ndl > 0.0 ? mix(0.0025, 0.0008, ndl) : 0.0;
    vLightPos = (uLightViewProj * w).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, bias);
    vMovingLightPos = (uMovingLightViewProj * w).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, bias);
    gl_Position = uViewProj * w;
}
)";

inline const char* kMeshFragment = R"(precision highp float;
in vec3 vWorld;
in vec2 vUv;
flat in vec3 vNormal;
flat in vec4 vLinearColor;
flat in float vTrackWidth;
flat in vec3 vAmbient;
flat in vec3 vSun;
flat in vec3 vRim;
flat in vec3 vGlow;
flat in float vSpecular;
in vec3 vLightPos;
in vec3 vMovingLightPos;
out vec4 fragColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uCameraPos;
uniform vec3 uLinearFogColor;
uniform vec2 uFog;
uniform sampler2DShadow uShadowMap;        // the still geometry's shadows, kept between frames
uniform sampler2DShadow uMovingShadowMap;  // what moves, drawn every frame around it
uniform float uMovingShadowTexel;
uniform sampler2D uGroundNoise;            // the ground's mottling, a 720-metre tile

// A hash without sine: a software rasteriser pays dearly for transcendental functions.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

// Four filtered taps half a texel apart: a 3 x 3 texel soft edge.
float pcf(sampler2DShadow map, vec3 p, float texel) {
    float s = texture(map, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
    s += texture(map, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
    s += texture(map, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
    s += texture(map, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
    return s * 0.25;
}

// MATERIAL (a material's index, tested against the MATERIAL_<NAME> constants Materials.h
// defines) and SHADOWS (0: none, 1: the still map, 2: the still and the moving map, 3: the same
// with a finely drawn moving map) are defined in front of this source for each variant: a
// software rasteriser runs every branch of a shader, so each material with a pattern gets a
// program of its own (the materials without one share MATERIAL_PLAIN's).
// The still map's one tap is filtered (a 2 x 2 texel soft edge); it is what most of the screen
// reads.
float sunShadow() {
#if SHADOWS == 0
    return 1.0;
#else
    float lit = 1.0;
    vec3 p = vLightPos;
    if (p.z <= 1.0 && p.x >= 0.0 && p.y >= 0.0 && p.x <= 1.0 && p.y <= 1.0) lit = texture(uShadowMap, p);
#if SHADOWS == 2
    vec3 m = vMovingLightPos;
    if (m.z <= 1.0 && m.x >= 0.0 && m.y >= 0.0 && m.x <= 1.0 && m.y <= 1.0)
        lit = min(lit, pcf(uMovingShadowMap, m, uMovingShadowTexel));
#elif SHADOWS == 3
    // The moving map fitted tightly around a car: its texels are two centimetres or less, too
    // small for the stair steps of one filtered tap to show.
    vec3 m = vMovingLightPos;
    if (m.z <= 1.0 && m.x >= 0.0 && m.y >= 0.0 && m.x <= 1.0 && m.y <= 1.0) lit = min(lit, texture(uMovingShadowMap, m));
#endif
    return lit;
#endif
}

// Linear light to the screen's gamma (x to the 1 / 2.2) from three square roots, within two
// thirds of an 8-bit step over 0 to 1: a software rasteriser's pow is a logarithm and an
// exponential at every pixel.
vec3 toGamma(vec3 c) {
    vec3 s1 = sqrt(max(c, vec3(0.0)));
    vec3 s2 = sqrt(s1);
    return 0.8345391 * s1 + 0.2128720 * s2 - 0.0448399 * sqrt(s2);
}

void main() {
    vec3 base = vLinearColor.rgb;
#if MATERIAL == MATERIAL_TRACK                     // track: grainy surface, kerbs, centre dashes
    if (vUv.x > -9000.0) {
        float u = vUv.x / max(vTrackWidth, 0.01);
        float v = vUv.y;
        base *= 0.92 + 0.08 * hash(floor(vUv * 3.0));
        if (u < 0.07 || u > 0.93) {
            base = mod(floor(v / 1.5), 2.0) < 1.0 ? vec3(0.7176, 0.0094, 0.0063) : vec3(0.9141);
        } else if (abs(u - 0.5) < 0.012 && mod(v, 6.0) < 3.0) {
            base = vec3(0.9565, 0.8324, 0.2684);
        }
    }
#elif MATERIAL == MATERIAL_CHECKER                 // checker: one-metre squares
    if (vUv.x > -9000.0) {
        float c = mod(floor(vUv.x) + floor(vUv.y), 2.0);
        base *= mix(0.05, 1.0, c);
    }
#elif MATERIAL == MATERIAL_GROUND                  // ground: broad tiles and field lines
    {
        vec2 g = vUv.x > -9000.0 ? vUv : vWorld.xz;
        float n = texture(uGroundNoise, g * (1.0 / 720.0)).r;
        base *= 0.78 + 0.32 * n;
        vec2 f = abs(fract(g / 80.0) - 0.5);
        if (min(f.x, f.y) < 0.004) base *= 0.88;
    }
#endif
    vec3 toEye = uCameraPos - vWorld;
    float eyeDistSq = max(dot(toEye, toEye), 1e-8);
    float invEyeDist = inversesqrt(eyeDistSq);
    float sh = sunShadow();
    vec3 viewDir = toEye * invEyeDist;
    float specular = vSpecular * shine(max(dot(vNormal, normalize(viewDir - uSunDir)), 0.0));
    float grazing = 1.0 - max(dot(vNormal, viewDir), 0.0);
    grazing *= grazing;
    vec3 color = base * (vAmbient + vSun * sh) + uSunColor * (specular * sh) + vRim * (grazing * grazing) + vGlow;

    float fog = smoothstep(uFog.x, uFog.y, eyeDistSq * invEyeDist);
    color = mix(color, uLinearFogColor, fog);
    fragColor = vec4(toGamma(color), vLinearColor.a);
}
)";

inline const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 6) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

inline const char* kDepthFragment = R"(void main() {}
)";

// The sky: a gradient from the horizon up, a sun glow, and a haze below the horizon. The view
// ray's far point is an affine function of the screen position (the far plane lies at one depth),
// so it is found at the three corners and interpolated, not unprojected at every pixel.
inline const char* kSkyVertex = R"(out vec3 vRay;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(precision highp float;
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec3 dir = normalize(vRay);
    float t = dir.y;
    // t to the 0.55th from three square roots (within an 8-bit step), not pow's logarithm and
    // exponential.
    float r1 = sqrt(max(t, 0.0)), r2 = sqrt(r1);
    float up = 1.1693491 * r1 - 0.2290702 * r2 + 0.0560938 * sqrt(r2);
    vec3 c = t > 0.0 ? mix(uHorizon, uTop, up) : mix(uHorizon, uBelow, clamp(-t * 3.0, 0.0, 1.0));
    // The sun's disc (s to the 900th) and glow (to the 12th) by repeated squaring.
    float s = max(dot(dir, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
    c += uSunColor * (s512 * s256 * s128 * s4 * 1.2 + s8 * s4 * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

inline const char* kParticleVertex = R"(layout(location = 0) in vec3 aPos;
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

inline const char* kParticleFragment = R"(precision highp float;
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
inline const char* kUiVertex = R"(layout(location = 0) in vec2 aPos;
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

inline const char* kUiFragment = R"(precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace dune::shaders
