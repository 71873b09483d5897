/*
 * Holds the shader sources and turns a vertex and fragment pair into a linked program. The mesh
 * sources and the UI fragment source have no version line, because BuildProgram puts one ahead of
 * them together with the defines; the others begin with their own. BuildProgram runs both stages
 * through Compile, then links, and gives back 0 with the driver's log when a step fails. Attribute
 * locations are fixed in the sources, so the vertex arrays that feed them must use the same
 * numbers.
 */
#include "engine/render/GlShaders.h"

#include <vector>

namespace engine::gl {

// Both mesh sources are built with defines: UNLIT, TEXTURED, SHADOWS, so that each surface gets a program
// with only the work it needs: pixel time is what the low-end phones many players have run short of first.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in uint aShadows;
layout(location = 9) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFog;  // start, end, on
uniform float uSpec;  // specular strength (0: none)
uniform float uSpecPower;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColor;  // one colour a quad or instance
out vec3 vLight;
out vec3 vSpec;
out float vFog;
flat out uint vShadows;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // textures are stored top row first
    vColor = aColor;
    vShadows = aShadows;
#ifndef UNLIT
    // Light per vertex: flat low-poly faces light the same, and the pixels stay cheap.
    vec3 n = normalize(aNormalMatrix * aNormal);
    vec3 l = -uLightDir;
    float nl = dot(n, l);
    vLight = uLightColor * max(nl, 0.0);
    vec3 h = normalize(l + normalize(uCameraPos - w.xyz));
    vSpec = uLightColor * (uSpec * step(0.0, nl) * pow(max(dot(n, h), 0.0), uSpecPower));
    vFog = uFog.z * clamp((length(w.xyz - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
#else
    vLight = vec3(0.0);
    vSpec = vec3(0.0);
    vFog = 0.0;
#endif
    gl_Position = uViewProj * w;
}
)";

// A blob shadow darkens by the square of k, which is 1 at its centre and 0 at its radius: halfway
// out k is 0.75, so 0.5625 of the strength applies. It reaches surfaces up to 0.05 above the
// blob's bottom and weakens below it, to half at 5 units and nothing at 10. Bit i of vShadows
// admits blob i, and uShadowCount must stay within the eight entries of uShadows. Full shade still
// leaves 0.6 of the ambient light but removes the direct light and the highlight. UNLIT skips
// grey, shadows and fog altogether.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec2 vUv;
flat in vec4 vColor;
in vec3 vLight;
in vec3 vSpec;
in float vFog;
flat in uint vShadows;  // which blob shadows can fall on this instance
uniform vec4 uColor;
uniform float uGray;  // 1: the surface in grey, tinted by the colour
uniform sampler2D uTex;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform int uShadowCount;
uniform vec4 uShadows[8];  // centre x, bottom y, centre z, 1 / radius
uniform float uShadowStrength;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 base = texture(uTex, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
#ifdef UNLIT
    oColor = base * uColor;
#else
    vec3 albedo = mix(base.rgb, vec3(dot(base.rgb, vec3(0.299, 0.587, 0.114))), uGray) * uColor.rgb;
    float shade = 1.0;
#ifdef SHADOWS
    for (int i = 0; i < uShadowCount; ++i) {
        vec4 s = uShadows[i];
        vec2 d = (vWorld.xz - s.xz) * s.w;
        float k = clamp(1.0 - dot(d, d), 0.0, 1.0);
        float below = s.y - vWorld.y;
        float fade = step(-0.05, below) * clamp(1.0 - below * 0.1, 0.0, 1.0);
        float mine = float((vShadows >> uint(i)) & 1u);
        shade -= uShadowStrength * k * k * fade * mine;
    }
    shade = max(shade, 0.0);
#endif
    vec3 lit = albedo * (uAmbient * (0.6 + 0.4 * shade) + vLight * shade) + vSpec * shade;
    oColor = vec4(mix(lit, uFogColor, vFog), base.a * uColor.a);
#endif
}
)";

// Positions arrive in world space, so there is no model matrix. The colour is interpolated, not
// flat as in the mesh shader, so it can fade between the vertices of one shape.
const char* const kEffectVertex = R"(#version 330 core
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

// The soft shapes come from the uv alone and never sample the texture. A spot has full alpha to
// half its radius, half alpha at 0.75 and none from the middle of the quad's sides outwards, so
// the corners are clear. A ribbon is full for v from 0.2 to 0.8 and fades to nothing at 0 and 1.
const char* const kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uSoft;  // 0 textured, 1 a soft round spot, 2 a ribbon soft along its edges
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uSoft == 1) {
        float r = length(vUv - 0.5) * 2.0;
        c.a *= 1.0 - smoothstep(0.5, 1.0, r);
    } else if (uSoft == 2) {
        c.a *= 1.0 - smoothstep(0.6, 1.0, abs(vUv.y * 2.0 - 1.0));
    } else {
        c *= texture(uTex, vUv);
    }
    oColor = c;
}
)";

// Pixels map to clip space with y upwards: on a screen 540 wide, x of 0, 270 and 540 gives -1, 0
// and 1. As w is 1, aPos.z is used as it stands and must lie within -1 to 1; uNear of 1 replaces
// it with -1, the near plane. Flat outputs are taken from one vertex of each triangle, so the four
// corners of a quad must agree on colour, size, shape and fill.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;  // window pixels, and the quad's depth by its place in the list
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec2 aShape;
layout(location = 6) in vec4 aFill;
uniform vec2 uScreen;
uniform float uNear;  // 1 when opaque quads mark the depth buffer nearest, ahead of the scene
out vec2 vUv;
flat out vec4 vColor;  // one colour a quad or instance
out vec2 vLocal;
flat out vec2 vSize;
flat out vec2 vShape;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vSize = aSize;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, mix(aPos.z, -1.0, uNear), 1.0);
}
)";

// Built with any of TEXTURED, ROUNDED and FILL defined, so that each quad gets a program with only the
// work it needs (as the mesh programs, to spare low-end phones pixel time).
const char* const kUiFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
in vec2 vLocal;  // 0..1 across the quad, origin bottom-left
flat in vec2 vSize;
flat in vec2 vShape;  // corner radius, softness
flat in vec4 vFill;   // method, amount, origin, clockwise
uniform sampler2D uTex;
out vec4 oColor;
const float kTau = 6.28318530718;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTex, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#ifdef ROUNDED
    float radius = vShape.x;
    vec2 p = (vLocal - 0.5) * vSize;
    vec2 q = abs(p) - (vSize * 0.5 - radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    c.a *= clamp((0.5 - d) / max(vShape.y, 1.0), 0.0, 1.0);
#endif
#ifdef FILL
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == 1) {
        if ((origin == 0 && vLocal.x > amount) || (origin == 1 && vLocal.x < 1.0 - amount)) discard;
    } else if (method == 2) {
        if ((origin == 0 && vLocal.y > amount) || (origin == 1 && vLocal.y < 1.0 - amount)) discard;
    } else {
        vec2 s = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
        vec2 r = vLocal - 0.5;
        float a = atan(s.x * r.y - s.y * r.x, dot(s, r));  // counter-clockwise from the origin
        if (vFill.w > 0.5) a = -a;
        if (a < 0.0) a += kTau;
        if (amount <= 0.0 || a > amount * kTau) discard;
    }
#endif
    oColor = c;
}
)";

// Builds one oversized triangle from gl_VertexID, with no vertex data: vertices 0, 1 and 2 land on
// (-1,-1), (3,-1) and (-1,3), so the uv runs from 0 to 1 over the visible part. A core context
// still needs a vertex array bound to draw it. It winds counter-clockwise while the renderer takes
// clockwise as front, so back-face culling must be off.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Saturation comes first, then contrast around mid-grey, then tint and brightness, with a single
// clamp at the end so that values may leave 0 to 1 in between. With a white tint, 0.75 at contrast
// 1.2 becomes 0.8, and brightness 1.1 makes that 0.88. When uGrade is not 1 the colour is copied
// unchanged.
const char* const kGradeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform int uGrade;
uniform vec4 uGrading;  // saturation, contrast, brightness, unused
uniform vec3 uTint;
out vec4 oColor;
void main() {
    vec3 c = texture(uTex, vUv).rgb;
    if (uGrade == 1) {
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(luma), c, uGrading.x);
        c = (c - 0.5) * uGrading.y + 0.5;
        c = clamp(c * uTint * uGrading.z, 0.0, 1.0);
    }
    oColor = vec4(c, 1.0);
}
)";

// Blurs along uStep only, so a round blur takes two passes at right angles. The centre weight plus
// twice the other four adds up to 1, which keeps the brightness; a changed weight has to be
// balanced by the rest. Taps near the border fall outside 0 to 1, where the wrap mode decides what
// they read.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;  // one tap apart, in uv
out vec4 oColor;
void main() {
    // Nine taps of a Gaussian with sigma of two taps.
    const float w[5] = float[](0.2042, 0.1802, 0.1238, 0.0663, 0.0276);
    vec3 c = texture(uTex, vUv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        c += texture(uTex, vUv + uStep * float(i)).rgb * w[i];
        c += texture(uTex, vUv - uStep * float(i)).rgb * w[i];
    }
    oColor = vec4(c, 1.0);
}
)";

namespace {
// On success the caller owns the shader and error is left as it was.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed character keeps this a valid empty string when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1, 0);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Null defines mean that the fragment source has its own version line. Sources without one need a
// string, even an empty one, for the variant with nothing defined. Set vertexToo for the mesh
// pair, whose vertex source needs the prefix as well, and clear it for the UI pair, whose vertex
// source is already complete.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error, const char* defines,
                    bool vertexToo) {
    // GLSL wants the version ahead of everything but blanks and comments, so the defines follow
    // it. Each define must end its own line.
    std::string prefix = std::string("#version 330 core\n") + (defines ? defines : "") + "\n";
    std::string vsSource = vertexToo ? prefix + vertex : std::string(vertex);
    GLuint vs = Compile(GL_VERTEX_SHADER, vsSource.c_str(), error);
    if (!vs) return 0;
    std::string fsSource = defines ? prefix + fragment : std::string(fragment);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fsSource.c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader deleted while attached is only marked and goes when the program does, so no later
    // clean-up is needed for either.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Two stages that each compile can still fail here, for instance when an input of the fragment
    // stage has another type than the vertex output of that name.
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1, 0);
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gl
