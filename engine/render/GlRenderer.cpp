#include "engine/render/GlRenderer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/EffectGeometry.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCover.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
// Start of the process as near as static initialisation can tell, for the first-frame report.
const Clock::time_point gProcessStart = Clock::now();

constexpr int kMaxShadows = 8;
constexpr int kSweepEveryFrames = 300;

struct Instance {
    Mat4 model;
    Vec4 color;
    uint32_t shadows;  // bit i: blob shadow i can reach this instance
    glm::mat3 normalMatrix;
    uint32_t pad[2];
};

struct UiVertex {
    Vec3 pos;  // window pixels, and depth (later quads nearer)
    Vec2 uv;
    Vec4 color;
    Vec2 local;
    Vec2 size;
    Vec2 shape;  // corner radius, softness
    Vec4 fill;   // method, amount, origin, clockwise
};

// Which UI program variant a quad needs; kUiOpaque draws without blending (not a program bit).
enum UiFeature : int { kUiTextured = 1, kUiRounded = 2, kUiFill = 4, kUiVariants = 8, kUiOpaque = 8 };

int UiFeaturesOf(const UiQuad& q) {
    int f = 0;
    if (q.texture) f |= kUiTextured;
    if (q.cornerRadius > 0 || q.softness > 0) f |= kUiRounded;
    if (q.fill != FillMethod::None && q.fillAmount < 1) f |= kUiFill;
    if (!q.texture && q.color.a >= 1) f |= kUiOpaque;
    return f;
}

// A piece of a UI quad drawn with one program.
struct UiPatch {
    int features;
    uint32_t quad;  // index in the draw list, for its texture
};

// A piece before it becomes vertices: its part of the quad, and its window rectangle when unturned.
struct UiPiece {
    uint32_t quad;
    int features;
    Vec2 lo, hi;  // 0..1 across the quad
    bool upright;
    Vec4 rect;  // window pixels, upright pieces only
};

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct GlTexture {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> owner;
};

struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// One drawn mesh renderer this frame.
struct Item {
    const Material* material;
    MeshKind mesh;
    const MeshRenderer* renderer;
    int instance;
    float distance;
    uint32_t shadows;  // bit i: blob shadow i can reach it
    int features;      // mesh program variant
};

enum class Blend : int { None, Alpha, Additive };

bool IsLit(ShaderKind k) {
    switch (k) {
        case ShaderKind::Standard:
        case ShaderKind::Diffuse:
        case ShaderKind::DiffuseTransparent:
        case ShaderKind::GrayScale: return true;
        default: return false;
    }
}

// Mesh program variants.
enum MeshFeature : int { kMeshUnlit = 1, kMeshTextured = 2, kMeshShadows = 4, kMeshVariants = 8 };

// Uniform locations of a mesh program variant (some are -1 in some variants).
struct MeshUniforms {
    GLint viewProj, cameraPos, lightDir, lightColor, fog, spec, specPower, color, gray, ambient, fogColor,
        shadowCount, shadows, shadowStrength;
};

Blend BlendOf(ShaderKind k) {
    switch (k) {
        case ShaderKind::UnlitTransparent:
        case ShaderKind::DiffuseTransparent:
        case ShaderKind::ParticleAlpha: return Blend::Alpha;
        case ShaderKind::ParticleAdditive: return Blend::Additive;
        default: return Blend::None;
    }
}

// Microseconds of the wall clock, to compare with a launcher's timestamp.
double WallMicros() {
    return std::chrono::duration<double, std::micro>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct GlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    GLuint effectProgram = 0, gradeProgram = 0, blurProgram = 0;
    GLuint meshPrograms[kMeshVariants] = {};  // built on first use
    MeshUniforms meshUniforms[kMeshVariants] = {};
    uint64_t meshPassSet[kMeshVariants] = {};  // the pass whose camera values a variant holds
    uint64_t meshPass = 0;
    GLuint uiPrograms[kUiVariants] = {};  // built on first use
    GLint uiScreen[kUiVariants] = {};
    GLint uiNear = -1;  // of the plain variant, which also marks depth under opaque quads
    std::vector<GLsizei> uiCounts;          // glMultiDrawElements runs
    std::vector<const void*> uiOffsets;
    bool uiPrepared = false;
    size_t uiOpaquePatches = 0;
    GLint effViewProj = -1, effTex = -1, effSoft = -1;
    GLint gradeTex = -1, gradeOn = -1, grading = -1, gradeTint = -1;
    GLint blurTex = -1, blurStep = -1;

    GlMesh meshes[kMeshKindCount];
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint effectVao = 0, effectVbo = 0;
    size_t effectCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint quadIbo = 0;
    size_t quadIboQuads = 0;
    GLuint emptyVao = 0;
    GLuint white = 0;
    GLuint samplerRepeat = 0, samplerClamp = 0;

    std::unordered_map<const Texture*, GlTexture> textures;
    GlTarget post, blurA, blurB;
    Material defaultMaterial{"Standard"};

    // Per-frame scratch, kept to avoid allocations after warm-up.
    std::vector<Instance> instances;
    std::vector<Item> opaque, transparent;
    Vec4 shadows[kMaxShadows];
    int shadowCount = 0;
    EffectGeometry effects;
    std::vector<UiVertex> uiVerts;
    std::vector<UiPatch> uiPatches;
    std::vector<UiPiece> uiPieces;

    // GL state as last set, so that nothing is asked of GL per frame.
    GLuint program = ~0u;
    GLuint fbo = ~0u;
    Blend blend = Blend::None;
    bool blendSet = false;
    int depthMode = -1;  // 0 off, 1 test, 2 test and write
    int cull = -1;

    uint64_t presented = 0;
    uint64_t framesSinceSweep = 0;

    // ---- state helpers ----
    void UseProgram(GLuint p) {
        if (program != p) glUseProgram(program = p);
    }
    void BindFbo(GLuint f) {
        if (fbo != f) glBindFramebuffer(GL_FRAMEBUFFER, fbo = f);
    }
    void SetBlend(Blend b) {
        if (blendSet && blend == b) return;
        blendSet = true;
        blend = b;
        if (b == Blend::None) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (b == Blend::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
    }
    void SetDepth(int mode) {
        if (depthMode == mode) return;
        depthMode = mode;
        if (mode == 0) {
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        }
        glDepthMask(mode == 2 ? GL_TRUE : GL_FALSE);
    }
    void SetCull(bool on) {
        if (cull == int(on)) return;
        cull = on;
        if (on)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }

    bool Init(std::string& error);
    void Shutdown();
    GLuint TextureId(const std::shared_ptr<Texture>& t);
    void SweepTextures();
    void EnsureQuadIndices(size_t quads);
    GlTarget& EnsureTarget(RenderTarget& target);
    void EnsureOffscreen(GlTarget& t, int w, int h, bool depth);
    // Collects the frame's renderers; with a cull camera, those wholly behind opaque UI are left out.
    void PrepareItems(const Camera* cullCamera);
    // How the UI's opaque pieces take part in a screen camera's pass.
    enum class UiOcclusion { None, DepthOnly, DrawnFirst };
    void DrawCamera(Camera& camera, UiOcclusion ui);
    static bool HasPostEffects(Camera& camera);
    void DrawMeshes(const Camera& camera);
    GLuint MeshProgram(int features);
    void DrawEffects(const Camera& camera);
    const Camera* cullCamera = nullptr;
    ScreenCover cover;
    std::vector<Vec4> uiCover;  // opaque, unturned UI rectangles of this frame
    void Composite(Camera& camera, int w, int h);
    void PrepareUi();
    void UiDepthPrepass();
    void DrawUiOpaque();
    void DrawUi(bool opaqueDrawn);
    GLuint UiProgram(int features);
    void UpdateScreenSize();
    void Frame(GlRenderer& self);
};

// ---- set-up ----

std::unique_ptr<GlRenderer> GlRenderer::Create(const Settings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    if (!impl->Init(error)) {
        impl->Shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) { _impl->UpdateScreenSize(); }

GlRenderer::~GlRenderer() {
    // SDL's video stays up: unloading the GL driver would drop code it registered for the process's life.
    _impl->Shutdown();
}

SDL_Window* GlRenderer::Window() const { return _impl->window; }
uint64_t GlRenderer::PresentedFrames() const { return _impl->presented; }

bool GlRenderer::Impl::Init(std::string& error) {
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        error = std::string("cannot load OpenGL: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return false;
    }
    glGetError();  // GLEW leaves an error behind on core contexts

    struct ProgramSpec {
        GLuint* out;
        const char* vs;
        const char* fs;
        const char* name;
        const char* defines = nullptr;
    } specs[] = {
        {&effectProgram, gl::kEffectVertex, gl::kEffectFragment, "effect"},
        {&gradeProgram, gl::kFullscreenVertex, gl::kGradeFragment, "grade"},
        {&blurProgram, gl::kFullscreenVertex, gl::kBlurFragment, "blur"},
    };
    for (const ProgramSpec& s : specs) {
        std::string why;
        *s.out = gl::BuildProgram(s.vs, s.fs, why, s.defines);
        if (!*s.out) {
            error = std::string(s.name) + " program: " + why;
            return false;
        }
    }
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    effViewProj = u(effectProgram, "uViewProj");
    effTex = u(effectProgram, "uTex");
    effSoft = u(effectProgram, "uSoft");
    gradeTex = u(gradeProgram, "uTex");
    gradeOn = u(gradeProgram, "uGrade");
    grading = u(gradeProgram, "uGrading");
    gradeTint = u(gradeProgram, "uTint");
    blurTex = u(blurProgram, "uTex");
    blurStep = u(blurProgram, "uStep");
    for (GLuint p : {effectProgram, gradeProgram, blurProgram}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    }
    glUseProgram(0);

    // Instance buffer shared by every mesh's vertex array.
    glGenBuffers(1, &instanceVbo);
    for (int k = 0; k < kMeshKindCount; ++k) {
        const MeshData& data = PrimitiveMesh(static_cast<MeshKind>(k));
        GlMesh& m = meshes[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.count = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    glGenVertexArrays(1, &effectVao);
    glBindVertexArray(effectVao);
    glGenBuffers(1, &effectVbo);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glGenBuffers(1, &quadIbo);
    EnsureQuadIndices(4096);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::pair<int, size_t> uiAttr[] = {{3, offsetof(UiVertex, pos)},   {2, offsetof(UiVertex, uv)},
                                             {4, offsetof(UiVertex, color)}, {2, offsetof(UiVertex, local)},
                                             {2, offsetof(UiVertex, size)},  {2, offsetof(UiVertex, shape)},
                                             {4, offsetof(UiVertex, fill)}};
    for (GLuint a = 0; a < 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, uiAttr[a].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(uiAttr[a].second));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

    glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenSamplers(1, &samplerRepeat);
    glGenSamplers(1, &samplerClamp);
    for (GLuint s : {samplerRepeat, samplerClamp}) {
        GLint wrap = s == samplerRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);  // the left-handed world mirrors winding on screen
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    instances.reserve(1024);
    opaque.reserve(1024);
    transparent.reserve(256);
    uiVerts.reserve(4096);
    uiPatches.reserve(1024);
    uiPieces.reserve(1024);
    uiCover.reserve(64);
    uiCounts.reserve(256);
    uiOffsets.reserve(256);
    return true;
}

void GlRenderer::Impl::Shutdown() {
    *alive = false;
    if (!context) return;
    for (auto& [_, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    for (GlTarget* t : {&post, &blurA, &blurB}) {
        glDeleteFramebuffers(1, &t->fbo);
        glDeleteTextures(1, &t->color);
        glDeleteRenderbuffers(1, &t->depth);
    }
    for (GlMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint buffers[] = {instanceVbo, effectVbo, uiVbo, quadIbo};
    glDeleteBuffers(4, buffers);
    GLuint arrays[] = {effectVao, uiVao, emptyVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &white);
    glDeleteSamplers(1, &samplerRepeat);
    glDeleteSamplers(1, &samplerClamp);
    for (GLuint p : {effectProgram, gradeProgram, blurProgram}) glDeleteProgram(p);
    for (GLuint p : uiPrograms)
        if (p) glDeleteProgram(p);
    for (GLuint p : meshPrograms)
        if (p) glDeleteProgram(p);
    SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

// ---- resources ----

GLuint GlRenderer::Impl::TextureId(const std::shared_ptr<Texture>& t) {
    if (!t || t->Width() <= 0 || t->Height() <= 0) return white;
    GlTexture& g = textures[t.get()];
    if (g.id && g.version == t->Version() && g.owner.lock() == t) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    g.version = t->Version();
    g.owner = t;
    return g.id;
}

void GlRenderer::Impl::SweepTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::Impl::EnsureQuadIndices(size_t quads) {
    if (quads <= quadIboQuads) return;
    size_t n = std::max(quads, quadIboQuads * 2);
    std::vector<uint32_t> idx(n * 6);
    for (size_t q = 0; q < n; ++q) {
        auto b = static_cast<uint32_t>(q * 4);
        const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(tri, tri + 6, &idx[q * 6]);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    // Both quad arrays use this index buffer.
    for (GLuint vao : {effectVao, uiVao}) {
        if (!vao) continue;
        glBindVertexArray(vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    }
    glBindVertexArray(0);
    quadIboQuads = n;
}

void GlRenderer::Impl::EnsureOffscreen(GlTarget& t, int w, int h, bool depth) {
    if (t.fbo && t.width == w && t.height == h) return;
    if (!t.fbo) glGenFramebuffers(1, &t.fbo);
    if (!t.color) glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    BindFbo(t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Off-screen target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
    t.width = w;
    t.height = h;
}

GlTarget& GlRenderer::Impl::EnsureTarget(RenderTarget& target) {
    std::shared_ptr<void>& data = target.BackendData();
    if (!data) {
        std::weak_ptr<bool> live = alive;
        data = std::shared_ptr<void>(new GlTarget(), [live](void* p) {
            auto* t = static_cast<GlTarget*>(p);
            if (auto ok = live.lock(); ok && *ok) {
                glDeleteFramebuffers(1, &t->fbo);
                glDeleteTextures(1, &t->color);
                glDeleteRenderbuffers(1, &t->depth);
            }
            delete t;
        });
    }
    GlTarget& t = *static_cast<GlTarget*>(data.get());
    EnsureOffscreen(t, target.Width(), target.Height(), target.DepthBits() > 0);
    return t;
}

// ---- the frame ----

void GlRenderer::Impl::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::Width() || h != Screen::Height())) Screen::SetSize(w, h);
}

void GlRenderer::Impl::PrepareItems(const Camera* cull) {
    effects.Collect();
    cullCamera = cull && !uiCover.empty() ? cull : nullptr;
    cover = {};
    if (cullCamera)
        cover = {uiCover.data(), uiCover.size(), cullCamera->ProjectionMatrix() * cullCamera->ViewMatrix(),
                 Vec2(static_cast<float>(cullCamera->PixelWidth()), static_cast<float>(cullCamera->PixelHeight()))};
    // Distances for ordering come from the main camera (the one that sees most of the frame).
    const Camera* main = Camera::Main();
    const Vec3 eye = main ? main->GetTransform().Position() : Vec3(0);
    opaque.clear();
    transparent.clear();
    instances.clear();
    shadowCount = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsDrawn() || !r->CastsBlobShadow() || shadowCount == kMaxShadows) continue;
        Bounds b = r->WorldBounds();
        shadows[shadowCount++] =
            Vec4(b.center.x, b.Min().y, b.center.z, 1.0f / std::max(0.05f, 0.6f * std::max(b.size.x, b.size.z)));
    }
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsDrawn()) continue;
        if (cover.count && cover.Hides(r->WorldBounds())) continue;
        const Material* m = r->GetMaterial() ? r->GetMaterial().get() : &defaultMaterial;
        // The blob shadows whose disc overlaps this renderer and that start above its bottom.
        uint32_t mask = 0;
        if (shadowCount && IsLit(m->Kind())) {
            Bounds b = r->WorldBounds();
            const Vec3 lo = b.Min(), hi = b.Max();
            for (int i = 0; i < shadowCount; ++i) {
                const Vec4& sh = shadows[i];
                float radius = 1.0f / sh.w;
                if (lo.y < sh.y + 0.05f && lo.x < sh.x + radius && hi.x > sh.x - radius && lo.z < sh.z + radius &&
                    hi.z > sh.z - radius)
                    mask |= 1u << i;
            }
        }
        int features = IsLit(m->Kind()) ? (mask ? kMeshShadows : 0) : kMeshUnlit;
        if (m->MainTexture()) features |= kMeshTextured;
        float distance = glm::distance(r->GetTransform().Position(), eye);
        (m->IsTransparent() ? transparent : opaque).push_back({m, r->Mesh(), r, 0, distance, mask, features});
    }
    // Batches by program, material and mesh; near to far inside a batch, so that hidden pixels fail the
    // depth test before they are shaded.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.features != b.features) return a.features < b.features;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Instances in batch order, so that each batch is one contiguous run.
    for (std::vector<Item>* list : {&opaque, &transparent})
        for (Item& item : *list) {
            item.instance = static_cast<int>(instances.size());
            const Mat4& model = item.renderer->GetTransform().LocalToWorld();
            instances.push_back({model, item.renderer->BaseColor(), item.shadows,
                                 glm::transpose(glm::inverse(glm::mat3(model))), {}});
        }

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    size_t bytes = std::max<size_t>(instances.size(), 1) * sizeof(Instance);
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());
}

void GlRenderer::Impl::DrawMeshes(const Camera& camera) {
    Mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    Vec3 camPos = camera.GetTransform().Position();
    Vec3 lightDir(0, -1, 0), lightColor(0);
    if (Light* sun = Light::Sun()) {
        lightDir = glm::normalize(sun->Direction());
        lightColor = Vec3(sun->Color()) * sun->Intensity();
    }
    const Vec3 ambient(RenderSettings::AmbientLight()), fogColor(RenderSettings::FogColor());
    const Vec3 fog(RenderSettings::FogStart(), RenderSettings::FogEnd(), RenderSettings::Fog() ? 1.0f : 0.0f);
    const float shadowStrength = RenderSettings::BlobShadowStrength();
    ++meshPass;
    glBindSampler(0, samplerRepeat);

    // A variant takes this camera's values the first time the pass uses it.
    auto useVariant = [&](int features) -> const MeshUniforms* {
        GLuint p = MeshProgram(features);
        if (!p) return nullptr;
        UseProgram(p);
        const MeshUniforms& u = meshUniforms[features];
        if (meshPassSet[features] != meshPass) {
            meshPassSet[features] = meshPass;
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(u.cameraPos, 1, glm::value_ptr(camPos));
            glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
            glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(u.fog, 1, glm::value_ptr(fog));
            glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
            glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));
            if (features & kMeshShadows) {
                glUniform1i(u.shadowCount, shadowCount);
                if (shadowCount) glUniform4fv(u.shadows, shadowCount, glm::value_ptr(shadows[0]));
                glUniform1f(u.shadowStrength, shadowStrength);
            }
        }
        return &u;
    };
    const Material* current = nullptr;
    int currentFeatures = -1;
    bool drawable = false;
    auto useMaterial = [&](const Material* m, int features) {
        if (m == current && features == currentFeatures) return drawable;
        current = m;
        currentFeatures = features;
        const MeshUniforms* u = useVariant(features);
        drawable = u != nullptr;
        if (!u) return false;
        const ShaderKind k = m->Kind();
        glUniform4fv(u->color, 1, glm::value_ptr(m->Color()));
        glUniform1f(u->gray, k == ShaderKind::GrayScale ? 1.0f : 0.0f);
        const bool shiny = k == ShaderKind::Standard || k == ShaderKind::GrayScale;
        const float gloss = std::clamp(m->Glossiness(), 0.0f, 1.0f);
        glUniform1f(u->spec, shiny ? gloss * 0.4f : 0.0f);
        glUniform1f(u->specPower, std::exp2(10.0f * gloss + 1.0f));
        if (features & kMeshTextured) glBindTexture(GL_TEXTURE_2D, TextureId(m->MainTexture()));
        return true;
    };
    auto draw = [&](MeshKind mesh, int first, int count) {
        const GlMesh& g = meshes[static_cast<int>(mesh)];
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = static_cast<size_t>(first) * sizeof(Instance);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + sizeof(Vec4) * c));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + sizeof(Mat4)));
        glVertexAttribIPointer(8, 1, GL_UNSIGNED_INT, sizeof(Instance),
                               reinterpret_cast<void*>(base + offsetof(Instance, shadows)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(9 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, normalMatrix) + sizeof(glm::vec3) * c));
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_SHORT, nullptr, count);
    };

    SetDepth(2);
    SetBlend(Blend::None);
    for (size_t i = 0; i < opaque.size();) {
        size_t j = i + 1;
        while (j < opaque.size() && opaque[j].material == opaque[i].material && opaque[j].mesh == opaque[i].mesh &&
               opaque[j].features == opaque[i].features)
            ++j;
        if (useMaterial(opaque[i].material, opaque[i].features)) {
            SetCull(opaque[i].mesh != MeshKind::Quad);
            draw(opaque[i].mesh, opaque[i].instance, static_cast<int>(j - i));
        }
        i = j;
    }

    if (transparent.empty()) return;
    for (Item& item : transparent)
        item.distance = glm::length(Vec3(instances[item.instance].model[3]) - camPos);
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    SetDepth(1);
    for (const Item& item : transparent) {
        if (!useMaterial(item.material, item.features)) continue;
        SetBlend(BlendOf(item.material->Kind()));
        SetCull(item.mesh != MeshKind::Quad);
        draw(item.mesh, item.instance, 1);
    }
}

void GlRenderer::Impl::DrawEffects(const Camera& camera) {
    effects.Build(camera, &camera == cullCamera ? cover : ScreenCover{});
    if (effects.Vertices().empty()) return;
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    size_t bytes = effects.Vertices().size() * sizeof(EffectVertex);
    if (bytes > effectCapacity) effectCapacity = std::max(bytes, effectCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), effects.Vertices().data());
    EnsureQuadIndices(effects.Vertices().size() / 4);
    glBindVertexArray(effectVao);

    UseProgram(effectProgram);
    Mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(effViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindSampler(0, samplerClamp);
    SetDepth(1);
    SetCull(false);
    for (const EffectBatch& b : effects.Batches()) {
        SetBlend(b.additive ? Blend::Additive : Blend::Alpha);
        glUniform1i(effSoft, static_cast<int>(b.shape));
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
    }
}

bool GlRenderer::Impl::HasPostEffects(Camera& camera) {
    if (camera.TargetTexture() || &camera != Camera::Main()) return false;
    auto* blur = camera.GetComponent<BlurEffect>();
    auto* grade = camera.GetComponent<ColorGrading>();
    return (blur && blur->Enabled()) || (grade && grade->Enabled());
}

void GlRenderer::Impl::DrawCamera(Camera& camera, UiOcclusion ui) {
    RenderTarget* target = camera.TargetTexture().get();
    const int w = camera.PixelWidth(), h = camera.PixelHeight();
    const bool postEffects = HasPostEffects(camera);
    if (target) {
        BindFbo(EnsureTarget(*target).fbo);
    } else if (postEffects) {
        EnsureOffscreen(post, w, h, true);
        BindFbo(post.fbo);
    } else {
        BindFbo(0);
    }
    glViewport(0, 0, w, h);
    if (camera.ClearMode() != CameraClear::Nothing) {
        SetDepth(2);  // depth writes must be on for the clear to reach the depth buffer
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (camera.ClearMode() == CameraClear::SolidColor || postEffects) {
            const Vec4& c = camera.ClearColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    if (!target && !postEffects) {
        if (ui == UiOcclusion::DrawnFirst)
            DrawUiOpaque();
        else if (ui == UiOcclusion::DepthOnly)
            UiDepthPrepass();
    }
    DrawMeshes(camera);
    DrawEffects(camera);
    if (postEffects) Composite(camera, w, h);
}

void GlRenderer::Impl::Composite(Camera& camera, int w, int h) {
    auto* blur = camera.GetComponent<BlurEffect>();
    auto* grade = camera.GetComponent<ColorGrading>();
    bool blurOn = blur && blur->Enabled();
    bool gradeOn = grade && grade->Enabled();
    SetDepth(0);
    SetBlend(Blend::None);
    SetCull(false);
    glBindVertexArray(emptyVao);
    glBindSampler(0, samplerClamp);

    UseProgram(gradeProgram);
    glUniform1i(this->gradeOn, gradeOn ? 1 : 0);
    if (gradeOn) {
        glUniform4f(grading, grade->Saturation(), grade->Contrast(), grade->Brightness(), 0);
        glUniform3fv(gradeTint, 1, glm::value_ptr(Vec3(grade->Tint())));
    }
    GLuint source = post.color;
    if (blurOn) {
        // Blur at half size: cheaper and wider for the same taps.
        int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
        EnsureOffscreen(blurA, hw, hh, false);
        EnsureOffscreen(blurB, hw, hh, false);
        BindFbo(blurA.fbo);
        glViewport(0, 0, hw, hh);
        glBindTexture(GL_TEXTURE_2D, post.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        UseProgram(blurProgram);
        float tap = std::max(0.5f, blur->Radius() * 0.25f);  // sigma of two taps ~ the radius in full pixels
        for (int i = 0; i < blur->Iterations(); ++i) {
            BindFbo(blurB.fbo);
            glBindTexture(GL_TEXTURE_2D, blurA.color);
            glUniform2f(blurStep, tap / hw, 0);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            BindFbo(blurA.fbo);
            glBindTexture(GL_TEXTURE_2D, blurB.color);
            glUniform2f(blurStep, 0, tap / hh);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        UseProgram(gradeProgram);
        glUniform1i(this->gradeOn, 0);
        source = blurA.color;
    }
    BindFbo(0);
    glViewport(0, 0, w, h);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

GLuint GlRenderer::Impl::MeshProgram(int features) {
    if (meshPrograms[features]) return meshPrograms[features];
    std::string defines;
    if (features & kMeshUnlit) defines += "#define UNLIT\n";
    if (features & kMeshTextured) defines += "#define TEXTURED\n";
    if (features & kMeshShadows) defines += "#define SHADOWS\n";
    std::string why;
    GLuint p = gl::BuildProgram(gl::kMeshVertex, gl::kMeshFragment, why, defines.c_str(), true);
    if (!p) {
        Log::Error("Mesh program: " + why);
        return 0;
    }
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    meshUniforms[features] = {u("uViewProj"), u("uCameraPos"), u("uLightDir"),   u("uLightColor"), u("uFog"),
                              u("uSpec"),     u("uSpecPower"), u("uColor"),      u("uGray"),       u("uAmbient"),
                              u("uFogColor"), u("uShadowCount"), u("uShadows"), u("uShadowStrength")};
    glUseProgram(p);
    glUniform1i(u("uTex"), 0);
    program = p;
    meshPrograms[features] = p;
    return p;
}

GLuint GlRenderer::Impl::UiProgram(int features) {
    if (uiPrograms[features]) return uiPrograms[features];
    std::string defines;
    if (features & kUiTextured) defines += "#define TEXTURED\n";
    if (features & kUiRounded) defines += "#define ROUNDED\n";
    if (features & kUiFill) defines += "#define FILL\n";
    std::string why;
    GLuint p = gl::BuildProgram(gl::kUiVertex, gl::kUiFragment, why, defines.c_str());
    if (!p) {
        Log::Error("UI program: " + why);
        return 0;
    }
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    uiScreen[features] = glGetUniformLocation(p, "uScreen");
    if (features == 0) uiNear = glGetUniformLocation(p, "uNear");
    program = p;
    uiPrograms[features] = p;
    return p;
}

void GlRenderer::Impl::PrepareUi() {
    const std::vector<UiQuad>& quads = UiDrawList::Current().Quads();
    uiVerts.clear();
    uiPatches.clear();
    uiPieces.clear();
    uiOpaquePatches = 0;
    uiCover.clear();
    uiPrepared = true;
    if (quads.empty()) return;

    // Cut the quads into pieces: a rounded quad's edge needs the distance test, its middle does not, so
    // the edge band goes through the rounded program and the middle through the plain one (without
    // blending when opaque).
    for (size_t qi = 0; qi < quads.size(); ++qi) {
        const UiQuad& q = quads[qi];
        const Vec2 size = q.max - q.min;
        const bool upright = q.rotationDegrees == 0;
        auto piece = [&](Vec2 lo, Vec2 hi, int features) {
            uiPieces.push_back({static_cast<uint32_t>(qi), features, lo, hi, upright,
                                Vec4(q.min + lo * size, q.min + hi * size)});
        };
        const int features = UiFeaturesOf(q);
        const float radius = std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y));
        const float inset = std::max(radius, q.softness) + 1;
        const Vec2 f(inset / std::max(size.x, 1e-3f), inset / std::max(size.y, 1e-3f));
        if ((features & kUiRounded) && !(features & kUiFill) && f.x < 0.5f && f.y < 0.5f) {
            const int edge = features & ~kUiOpaque;
            piece({0, 0}, {1, f.y}, edge);
            piece({0, 1 - f.y}, {1, 1}, edge);
            piece({0, f.y}, {f.x, 1 - f.y}, edge);
            piece({1 - f.x, f.y}, {1, 1 - f.y}, edge);
            piece(f, 1.0f - f, features & ~kUiRounded);
        } else {
            piece({0, 0}, {1, 1}, (features & kUiRounded) ? features & ~kUiOpaque : features);
        }
    }

    // Whatever an upright opaque piece drawn later covers is cut away: hidden pixels cost the software
    // rasteriser nearly as much as drawn ones. A piece shrinks when the cover spans it side to side.
    for (size_t i = 0; i < uiPieces.size(); ++i) {
        UiPiece& p = uiPieces[i];
        if (!p.upright) continue;
        Vec4& r = p.rect;
        for (size_t j = i + 1; j < uiPieces.size() && r.x < r.z && r.y < r.w; ++j) {
            const UiPiece& o = uiPieces[j];
            if (!o.upright || !(o.features & kUiOpaque) || o.quad == p.quad) continue;
            const Vec4& c = o.rect;
            const bool spansX = c.x <= r.x && c.z >= r.z, spansY = c.y <= r.y && c.w >= r.w;
            if (spansX && c.y <= r.y && c.w > r.y) r.y = c.w;
            else if (spansX && c.w >= r.w && c.y < r.w) r.w = c.y;
            else if (spansY && c.x <= r.x && c.z > r.x) r.x = c.z;
            else if (spansY && c.z >= r.z && c.x < r.z) r.z = c.x;
        }
        if (r.x >= r.z || r.y >= r.w) {
            p.features = -1;  // wholly hidden
            continue;
        }
        const UiQuad& q = quads[p.quad];
        const Vec2 size = glm::max(q.max - q.min, Vec2(1e-3f));
        p.lo = (Vec2(r.x, r.y) - q.min) / size;
        p.hi = (Vec2(r.z, r.w) - q.min) / size;
    }

    for (const UiPiece& p : uiPieces) {
        if (p.features < 0) continue;
        const UiQuad& q = quads[p.quad];
        const Vec2 size = q.max - q.min;
        const Vec2 centre = (q.min + q.max) * 0.5f;
        const float rad = glm::radians(q.rotationDegrees);
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 shape(std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y)), q.softness);
        const Vec4 fill(static_cast<float>(static_cast<int>(q.fill)), q.fillAmount,
                        static_cast<float>(q.fillOrigin & 3), q.fillClockwise ? 1.0f : 0.0f);
        // Later quads are nearer, so that opaque ones hide what lies under them from the depth test; all of
        // them sit in front of the scene, in the nearest thousandth of the depth range.
        const float depth =
            -1.0f + 0.002f * (1.0f - static_cast<float>(p.quad + 1) / static_cast<float>(quads.size() + 2));
        const Vec2 local[4] = {p.lo, {p.hi.x, p.lo.y}, p.hi, {p.lo.x, p.hi.y}};
        for (const Vec2& l : local) {
            Vec2 d = (l - 0.5f) * size;
            Vec2 r(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
            Vec2 uv(glm::mix(q.uvMin.x, q.uvMax.x, l.x), glm::mix(q.uvMax.y, q.uvMin.y, l.y));
            uiVerts.push_back({Vec3(centre + r, depth), uv, q.color, l, size, shape, fill});
        }
        uiPatches.push_back({p.features, p.quad});
        if (p.features & kUiOpaque) {
            ++uiOpaquePatches;
            if (p.upright) uiCover.push_back(p.rect);
        }
    }
    EnsureQuadIndices(uiPatches.size());
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    size_t bytes = uiVerts.size() * sizeof(UiVertex);
    if (bytes > uiCapacity) uiCapacity = std::max(bytes, uiCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVerts.data());
    glBindVertexArray(0);
}

void GlRenderer::Impl::UiDepthPrepass() {
    // Opaque UI covers whatever the scene draws there: marking it nearest first lets the scene's hidden
    // pixels fail the depth test before they are shaded.
    GLuint p = UiProgram(0);
    if (!p || !uiOpaquePatches) return;
    UseProgram(p);
    glUniform2f(uiScreen[0], static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    glUniform1f(uiNear, 1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    depthMode = -1;  // the cache no longer knows the depth state
    SetBlend(Blend::None);
    SetCull(false);
    glBindVertexArray(uiVao);
    for (size_t i = 0; i < uiPatches.size();) {
        if (!(uiPatches[i].features & kUiOpaque)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < uiPatches.size() && (uiPatches[j].features & kUiOpaque)) ++j;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(i * 6 * sizeof(uint32_t)));
        i = j;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUniform1f(uiNear, 0);
}

void GlRenderer::Impl::DrawUiOpaque() {
    // Opaque pieces front to back, writing depth: whatever lies under them, scene or UI, is never shaded.
    if (!uiOpaquePatches) return;
    SetCull(false);
    SetDepth(2);
    SetBlend(Blend::None);
    glBindSampler(0, samplerClamp);
    glBindVertexArray(uiVao);
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    for (size_t end = uiPatches.size(); end > 0;) {
        size_t i = end - 1;
        const int features = uiPatches[i].features;
        if (!(features & kUiOpaque)) {
            end = i;
            continue;
        }
        while (i > 0 && uiPatches[i - 1].features == features) --i;
        const int variant = features & (kUiVariants - 1);
        if (GLuint p = UiProgram(variant)) {
            UseProgram(p);
            glUniform2fv(uiScreen[variant], 1, glm::value_ptr(screen));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - i) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(i * 6 * sizeof(uint32_t)));
        }
        end = i;
    }
}

void GlRenderer::Impl::DrawUi(bool opaqueDrawn) {
    const std::vector<UiQuad>& quads = UiDrawList::Current().Quads();
    if (!uiPrepared || uiPatches.empty()) return;
    BindFbo(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    if (!opaqueDrawn) {
        SetDepth(2);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawUiOpaque();
    }
    SetCull(false);
    glBindSampler(0, samplerClamp);
    glBindVertexArray(uiVao);
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    auto use = [&](int features, const std::shared_ptr<Texture>& texture) {
        const int variant = features & (kUiVariants - 1);
        GLuint p = UiProgram(variant);
        if (!p) return false;
        UseProgram(p);
        glUniform2fv(uiScreen[variant], 1, glm::value_ptr(screen));
        if (features & kUiTextured) glBindTexture(GL_TEXTURE_2D, TextureId(texture));
        return true;
    };
    auto offset = [](size_t patch) { return reinterpret_cast<const void*>(patch * 6 * sizeof(uint32_t)); };

    // Then the blended pieces back to front, tested against that depth; the opaque pieces between two of
    // them do not split a run, since depth already orders them.
    SetDepth(1);
    SetBlend(Blend::Alpha);
    for (size_t i = 0; i < uiPatches.size();) {
        const int features = uiPatches[i].features;
        if (features & kUiOpaque) {
            ++i;
            continue;
        }
        const std::shared_ptr<Texture>& texture = quads[uiPatches[i].quad].texture;
        uiCounts.clear();
        uiOffsets.clear();
        size_t j = i;
        while (j < uiPatches.size()) {
            const UiPatch& p = uiPatches[j];
            if (p.features & kUiOpaque) {
                ++j;
                continue;
            }
            if (p.features != features || ((features & kUiTextured) && quads[p.quad].texture != texture)) break;
            size_t k = j + 1;
            while (k < uiPatches.size() && uiPatches[k].features == features &&
                   (!(features & kUiTextured) || quads[uiPatches[k].quad].texture == texture))
                ++k;
            uiCounts.push_back(static_cast<GLsizei>((k - j) * 6));
            uiOffsets.push_back(offset(j));
            j = k;
        }
        if (use(features, texture))
            glMultiDrawElements(GL_TRIANGLES, uiCounts.data(), GL_UNSIGNED_INT, uiOffsets.data(),
                                static_cast<GLsizei>(uiCounts.size()));
        i = j;
    }
}

void GlRenderer::DrawFrame() {
    Impl& d = *_impl;
    d.UpdateScreenSize();
    d.PrepareUi();
    // With one camera on the screen and no post effects, the opaque UI is drawn right after its clear, and
    // the scene behind it fails the depth test; with more, each marks the UI's depth after its own clear.
    int screenCameras = 0, cameras = 0;
    Camera* only = nullptr;
    for (Camera* c : Camera::AllByDepth()) {
        if (!c->IsActiveAndEnabled()) continue;
        ++cameras;
        if (c->TargetTexture()) continue;
        ++screenCameras;
        only = c;
    }
    const bool uiFirst = screenCameras == 1 && only->ClearMode() != CameraClear::Nothing && !Impl::HasPostEffects(*only);
    // What the UI hides is left out only when no other camera (into a target) needs it this frame.
    d.PrepareItems(uiFirst && cameras == 1 ? only : nullptr);
    for (Camera* c : Camera::AllByDepth()) {
        if (!c->IsActiveAndEnabled()) continue;
        d.DrawCamera(*c, uiFirst ? Impl::UiOcclusion::DrawnFirst : Impl::UiOcclusion::DepthOnly);
    }
    d.BindFbo(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    if (!screenCameras) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    d.DrawUi(uiFirst);
    d.uiPrepared = false;
    glBindVertexArray(0);
    if (++d.framesSinceSweep >= kSweepEveryFrames) {
        d.framesSinceSweep = 0;
        d.SweepTextures();
    }
}

void GlRenderer::Present() {
    SDL_GL_SwapWindow(_impl->window);
    if (++_impl->presented != 1) return;
    // Start-up timing for the benchmark: the launcher passes its own wall-clock start in microseconds.
    const char* report = std::getenv("BRISVANE_REPORT_FIRST_FRAME");
    if (!report || !*report) return;
    glFinish();
    double launchedUs = std::atof(report);
    double ms = launchedUs > 1e12 ? (WallMicros() - launchedUs) / 1000.0
                                  : std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count();
    std::fprintf(stderr, "first frame presented after %.3f ms\n", ms);
}

void GlRenderer::Render() {
    DrawFrame();
    Present();
}

void GlRenderer::RenderCamera(Camera& camera) {
    _impl->UpdateScreenSize();
    _impl->PrepareItems(nullptr);
    _impl->DrawCamera(camera, Impl::UiOcclusion::None);
    glBindVertexArray(0);
}

std::shared_ptr<Texture> GlRenderer::ReadTarget(const RenderTarget& target, const PixelRect& r) {
    std::vector<uint8_t> rgba(static_cast<size_t>(r.width) * r.height * 4);
    if (!target.BackendData() || rgba.empty()) return std::make_shared<Texture>(r.width, r.height, std::move(rgba));
    auto* t = static_cast<const GlTarget*>(target.BackendData().get());
    _impl->BindFbo(t->fbo);
    std::vector<uint8_t> rows(rgba.size());
    glReadPixels(r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(r.width) * 4;
    for (int y = 0; y < r.height; ++y)
        std::memcpy(&rgba[(r.height - 1 - y) * stride], &rows[y * stride], stride);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return std::make_shared<Texture>(r.width, r.height, std::move(rgba));
}

std::shared_ptr<Texture> GlRenderer::CaptureScreen() {
    DrawFrame();
    glFinish();
    const int w = Screen::Width(), h = Screen::Height();
    _impl->BindFbo(0);
    glReadBuffer(GL_BACK);
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4), rgba(rows.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[(h - 1 - y) * stride], &rows[y * stride], stride);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

}  // namespace engine
