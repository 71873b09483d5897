#include "engine/render/GlShaders.h"

#include <vector>

namespace engine::gl {

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // textures are stored top row first
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;  // 0 standard, 1 diffuse, 2 grey-scale, 3 unlit
uniform vec4 uColor;
uniform float uGloss;
uniform sampler2D uTex;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
uniform int uShadowCount;
uniform vec4 uShadows[8];  // centre x, bottom y, centre z, radius
uniform float uShadowStrength;
out vec4 oColor;
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    if (uMode == 3) {
        oColor = base * uColor;
        return;
    }
    vec3 albedo = base.rgb * uColor.rgb;
    if (uMode == 2) albedo = vec3(dot(base.rgb, vec3(0.299, 0.587, 0.114))) * uColor.rgb;
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    float diffuse = max(dot(n, l), 0.0);
    float shade = 1.0;
    for (int i = 0; i < uShadowCount; ++i) {
        vec4 s = uShadows[i];
        float below = s.y - vWorld.y;
        if (below > -0.05) {
            float r = length(vWorld.xz - s.xz) / s.w;
            float fade = clamp(1.0 - below / 10.0, 0.0, 1.0);
            shade -= uShadowStrength * (1.0 - smoothstep(0.35, 1.0, r)) * fade;
        }
    }
    shade = max(shade, 0.0);
    vec3 lit = albedo * (uAmbient * (0.6 + 0.4 * shade) + uLightColor * diffuse * shade);
    if (uMode != 1 && uGloss > 0.0) {
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(l + v);
        float power = exp2(10.0 * uGloss + 1.0);
        lit += uLightColor * pow(max(dot(n, h), 0.0), power) * uGloss * 0.4 * shade * step(0.0, dot(n, l));
    }
    if (uFog.z > 0.5) {
        float f = clamp((length(vWorld - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        lit = mix(lit, uFogColor, f);
    }
    oColor = vec4(lit, base.a * uColor.a);
}
)";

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

const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vSize;
flat out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vSize = aSize;
    vParams = aParams;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;  // 0..1 across the quad, origin bottom-left
flat in vec2 vSize;
flat in vec4 vParams;  // corner radius, fill method, fill amount, origin + 4 * clockwise
uniform sampler2D uTex;
out vec4 oColor;
const float kTau = 6.28318530718;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    float radius = vParams.x;
    if (radius > 0.0) {
        vec2 p = (vLocal - 0.5) * vSize;
        vec2 q = abs(p) - (vSize * 0.5 - radius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    int method = int(vParams.y + 0.5);
    float amount = vParams.z;
    int origin = int(vParams.w + 0.5) & 3;
    bool clockwise = vParams.w > 3.5;
    if (method == 1) {
        if ((origin == 0 && vLocal.x > amount) || (origin == 1 && vLocal.x < 1.0 - amount)) discard;
    } else if (method == 2) {
        if ((origin == 0 && vLocal.y > amount) || (origin == 1 && vLocal.y < 1.0 - amount)) discard;
    } else if (method == 3 && amount < 1.0) {
        vec2 s = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0) : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
        vec2 d = vLocal - 0.5;
        float a = atan(s.x * d.y - s.y * d.x, dot(s, d));  // counter-clockwise from the origin
        if (clockwise) a = -a;
        if (a < 0.0) a += kTau;
        if (amount <= 0.0 || a > amount * kTau) discard;
    }
    oColor = c;
}
)";

const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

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
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1, 0);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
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
