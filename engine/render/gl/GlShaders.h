#pragma once
// GLSL sources of the forward renderer (private to engine/render/gl).

namespace engine::gl {

// Everything but the shadow and the view is lit per vertex (exact on flat faces): the colour
// arrives as what no shadow touches plus the sun's share a shadow takes away, and the fragment
// shader, which is what a software rasterizer spends its time on, only adds the view-dependent
// fill, rim and fog. It rebuilds the distance to the eye from the pixel's position and depth,
// so the view vector needs no varyings.
// Built with VIEW_PER_VERTEX 1 for meshes small beside their distance from the eye: there the
// eye distance hardly changes across a triangle, so fill, rim and fog are lit per vertex too and
// the fragment shader is one shadow tap and a multiply-add. (Not for large ones: on the ground
// the fill and the fog follow the distance, which a triangle's corners do not interpolate.)
// FLAT_FACES 1 (boxes and planes lit per pixel): every corner of a face has the face's normal,
// so the lit shares are the same all over it and need no interpolation.
// Both shaders get the version line and the defines (SHADOW, VIEW_PER_VERTEX, FLAT_FACES).
inline const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iFlags;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uExposure;
uniform float uShadowStrength;
#if VIEW_PER_VERTEX
uniform vec3 uFillExposed;
uniform vec2 uRim;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogScale;
#endif
// Interpolation is much of a software rasterizer's cost per pixel: the colour, one per
// instance, is flat. (Not noperspective for the lit shares: where a large face crosses the
// near plane the clipper's screen-space weights for such varyings break down, and the ground
// came out black.)
#if VIEW_PER_VERTEX
flat out float vAlpha;
out vec3 vLit;        // all the light no shadow takes away, fogged
out vec3 vSun;        // the sunlight a shadow takes away, fogged
#if SHADOW
out vec3 vLight;      // shadow map coordinates
#endif
#else
flat out vec4 vBase;  // rgb: authored colour; a: alpha
#if FLAT_FACES
flat out vec3 vLit;
flat out vec3 vSun;
#else
out vec3 vLit;        // light no shadow takes away
out vec3 vSun;        // the sunlight a shadow takes away
#endif
out vec4 vLight;      // xyz: shadow map coordinates; w: the normal's dot with the way to the eye
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    // Rotation times scale: the inverse transpose is the same rotation over the squared
    // scale, with no matrix inverse per vertex.
    mat3 r = mat3(m);
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vec3 n = normalize(r * (aNormal / s2));
    // The light's projection is orthographic (w = 1): map to texture space here, linearly.
#if SHADOW || !VIEW_PER_VERTEX
    vLight.xyz = (uLightViewProj * w).xyz * 0.5 + 0.5;
#endif
    float ndl = dot(n, -uLightDir);
    float diffuse = clamp(ndl * 0.7 + 0.3, 0.0, 1.0);   // wrapped, soft terminator (RenderSettings::kWrap)
    float k = iFlags.x > 0.5 && ndl > 0.0 ? uShadowStrength : 0.0;
    vec3 base = iColor.rgb;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Exposure maps a sunlit, face-on top face to its authored colour, so nothing clips.
    vec3 sun = base * uLightColor * uExposure * diffuse;
    vec3 lit = base * ambient * uExposure + sun * (1.0 - k);
#if VIEW_PER_VERTEX
    // The same fill, rim and fog as the fragment shader below, at the corner.
    vec3 toEye = uCameraPos - w.xyz;
    float invD = inversesqrt(max(dot(toEye, toEye), 1e-8));
    float facing = clamp(dot(n, toEye) * invD, 0.0, 1.0);
    float edge = 1.0 - facing;
    lit += base * (uFillExposed * facing) + (edge * edge * edge) * (uRim.x + uRim.y * base);
    float fog = clamp(uFogScale / invD - uFogStart * uFogScale, 0.0, 1.0);
    fog *= fog;
    vLit = mix(lit, uFogColor, fog);
    vSun = sun * (k * (1.0 - fog));
    vAlpha = iColor.a;
#else
    vLit = lit;
    vSun = sun * k;
    vLight.w = dot(n, uCameraPos - w.xyz);
    vBase = iColor;
#endif
    gl_Position = uViewProj * w;
}
)";

inline const char* kMeshFS = R"(
#if VIEW_PER_VERTEX
in vec3 vLit;
in vec3 vSun;
#if SHADOW
in vec3 vLight;
#endif
flat in float vAlpha;
#else
flat in vec4 vBase;
#if FLAT_FACES
flat in vec3 vLit;
flat in vec3 vSun;
#else
in vec3 vLit;
in vec3 vSun;
#endif
in vec4 vLight;
uniform vec4 uPixelToTan;  // pixel position to the tangents of its ray's angles off the view axis
uniform vec3 uFillExposed;  // fill strength times exposure
uniform vec2 uRim;          // rim light: white share, base colour share
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogScale;  // 1 / (fog end - fog start)
#endif
uniform sampler2DShadow uShadowMap;
out vec4 oColor;
void main() {
    // One hardware-filtered tap on a coarse map: the same soft edge, two texels wide, as four
    // taps on a map twice as fine. Outside the map the border reads as lit.
#if SHADOW
    float shadow = vLight.z >= 1.0 ? 1.0 : texture(uShadowMap, vec3(vLight.xy, vLight.z - 0.0015));
#else
    const float shadow = 1.0;
#endif
#if VIEW_PER_VERTEX
    oColor = vec4(vLit + vSun * shadow, vAlpha);
#else
    // Distance to the eye: the view depth (1 / w) times the length of the ray per unit depth.
    vec2 t = gl_FragCoord.xy * uPixelToTan.xy + uPixelToTan.zw;
    float perDepth = inversesqrt(1.0 + dot(t, t));
    float invD = gl_FragCoord.w * perDepth;
    // A soft fill from the viewer keeps faces turned to the camera away from the sun readable.
    float facing = clamp(vLight.w * invD, 0.0, 1.0);
    float edge = 1.0 - facing;
    vec3 c = vLit + vSun * shadow + vBase.rgb * (uFillExposed * facing) + (edge * edge * edge) * (uRim.x + uRim.y * vBase.rgb);
    float fog = clamp(uFogScale / invD - uFogStart * uFogScale, 0.0, 1.0);
    c = mix(c, uFogColor, fog * fog);
    oColor = vec4(c, vBase.a);
#endif
}
)";

inline const char* kShadowVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

inline const char* kShadowFS = R"(#version 330 core
void main() {}
)";

inline const char* kSkyVS = R"(#version 330 core
uniform mat4 uInvViewProj;
// The near and far points under each corner; linear in screen space, so the
// fragment shader only divides instead of unprojecting every pixel.
noperspective out vec4 vNear;
noperspective out vec4 vFar;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    // Just inside the far plane (exactly on it the rasterizer may drop it): drawn after the opaque
    // meshes, only where they left the clear depth; only meshes in the last few centimetres before
    // the far plane could be overdrawn.
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

inline const char* kSkyFS = R"(#version 330 core
noperspective in vec4 vNear;
noperspective in vec4 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec2 uGradient;  // kSkyGradientScale, kSkyGradientOffset
out vec4 oColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float t = clamp(dir.y * uGradient.x + uGradient.y, 0.0, 1.0);
    oColor = vec4(mix(uHorizon, uTop, sqrt(t)), 1.0);
}
)";

inline const char* kUiVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
uniform mat4 uViewProj;
uniform vec2 uScreen;
uniform int uWorld;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
    if (uWorld == 1) gl_Position = uViewProj * vec4(aPos, 1.0);
    else gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built per batch with only the features its quads use (TEXT, SPRITE, ROUNDED, RADIAL
// defined 0 or 1 after the version line): a software rasterizer runs both sides of every
// branch, so unused paths would cost every UI pixel.
inline const char* kUiFS = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vFill;
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
out vec4 oColor;
const float PI = 3.14159265;
void main() {
    vec4 c = vColor;
    float shade = vShape.w;
#if TEXT
    if (shade > 0.5 && shade < 1.5) {
        float d = texture(uAtlas, vUv).r;
        float w = max(fwidth(d), 1e-4) * 0.7;
        float edge = 0.5 - vFill.z;
        c.a *= smoothstep(edge - w, edge + w, d);
    } else
#endif
    {
#if SPRITE
        if (shade > 1.5) c *= texture(uSprite, vUv);
#endif
#if ROUNDED
        float r = vShape.z;
        if (r > 0.0) {
            vec2 q = abs(vLocal) - vShape.xy + vec2(r);
            float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
            float aa = max(fwidth(dist), 1e-4);
            c.a *= clamp(0.5 - dist / aa, 0.0, 1.0);
        }
#endif
#if RADIAL
        if (vFill.x < 0.999) {
            // Radial fill from the top, clockwise when vFill.y > 0.
            float a = atan(vLocal.x * vFill.y, vLocal.y);
            if (a < 0.0) a += 2.0 * PI;
            if (a > vFill.x * 2.0 * PI) discard;
        }
#endif
    }
    if (c.a <= 0.002) discard;
    oColor = c;
}
)";

}  // namespace engine::gl
