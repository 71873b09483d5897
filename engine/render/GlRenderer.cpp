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
};

struct UiVertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
    Vec2 local;
    Vec2 size;
    Vec4 params;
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
};

enum class Blend : int { None, Alpha, Additive };

int ModeOf(ShaderKind k) {
    switch (k) {
        case ShaderKind::Standard: return 0;
        case ShaderKind::Diffuse:
        case ShaderKind::DiffuseTransparent: return 1;
        case ShaderKind::GrayScale: return 2;
        default: return 3;
    }
}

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

    GLuint meshProgram = 0, effectProgram = 0, uiProgram = 0, gradeProgram = 0, blurProgram = 0;
    struct {
        GLint viewProj, mode, color, gloss, tex, cameraPos, lightDir, lightColor, ambient, fogColor, fog,
            shadowCount, shadows, shadowStrength;
    } mu{};
    GLint effViewProj = -1, effTex = -1, effSoft = -1;
    GLint uiScreen = -1, uiTex = -1;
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
    void PrepareItems();
    void DrawCamera(Camera& camera);
    void DrawMeshes(const Camera& camera);
    void DrawEffects(const Camera& camera);
    void Composite(Camera& camera, int w, int h);
    void DrawUi();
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
    } specs[] = {
        {&meshProgram, gl::kMeshVertex, gl::kMeshFragment, "mesh"},
        {&effectProgram, gl::kEffectVertex, gl::kEffectFragment, "effect"},
        {&uiProgram, gl::kUiVertex, gl::kUiFragment, "ui"},
        {&gradeProgram, gl::kFullscreenVertex, gl::kGradeFragment, "grade"},
        {&blurProgram, gl::kFullscreenVertex, gl::kBlurFragment, "blur"},
    };
    for (const ProgramSpec& s : specs) {
        std::string why;
        *s.out = gl::BuildProgram(s.vs, s.fs, why);
        if (!*s.out) {
            error = std::string(s.name) + " program: " + why;
            return false;
        }
    }
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    mu = {u(meshProgram, "uViewProj"),  u(meshProgram, "uMode"),        u(meshProgram, "uColor"),
          u(meshProgram, "uGloss"),     u(meshProgram, "uTex"),         u(meshProgram, "uCameraPos"),
          u(meshProgram, "uLightDir"),  u(meshProgram, "uLightColor"),  u(meshProgram, "uAmbient"),
          u(meshProgram, "uFogColor"),  u(meshProgram, "uFog"),         u(meshProgram, "uShadowCount"),
          u(meshProgram, "uShadows"),   u(meshProgram, "uShadowStrength")};
    effViewProj = u(effectProgram, "uViewProj");
    effTex = u(effectProgram, "uTex");
    effSoft = u(effectProgram, "uSoft");
    uiScreen = u(uiProgram, "uScreen");
    uiTex = u(uiProgram, "uTex");
    gradeTex = u(gradeProgram, "uTex");
    gradeOn = u(gradeProgram, "uGrade");
    grading = u(gradeProgram, "uGrading");
    gradeTint = u(gradeProgram, "uTint");
    blurTex = u(blurProgram, "uTex");
    blurStep = u(blurProgram, "uStep");
    for (GLuint p : {meshProgram, effectProgram, uiProgram, gradeProgram, blurProgram}) {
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
        for (int a = 3; a <= 7; ++a) {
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
    const std::pair<int, size_t> uiAttr[] = {{2, offsetof(UiVertex, pos)},   {2, offsetof(UiVertex, uv)},
                                             {4, offsetof(UiVertex, color)}, {2, offsetof(UiVertex, local)},
                                             {2, offsetof(UiVertex, size)},  {4, offsetof(UiVertex, params)}};
    for (GLuint a = 0; a < 6; ++a) {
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
    for (GLuint p : {meshProgram, effectProgram, uiProgram, gradeProgram, blurProgram}) glDeleteProgram(p);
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

void GlRenderer::Impl::PrepareItems() {
    effects.Collect();
    opaque.clear();
    transparent.clear();
    instances.clear();
    shadowCount = 0;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsDrawn()) continue;
        const Material* m = r->GetMaterial() ? r->GetMaterial().get() : &defaultMaterial;
        (m->IsTransparent() ? transparent : opaque).push_back({m, r->Mesh(), r, 0, 0});
        if (r->CastsBlobShadow() && shadowCount < kMaxShadows) {
            Bounds b = r->WorldBounds();
            Vec3 c = b.center, s = b.size;
            shadows[shadowCount++] = Vec4(c.x, b.Min().y, c.z, std::max(0.05f, 0.6f * std::max(s.x, s.z)));
        }
    }
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.material->Kind() != b.material->Kind()) return a.material->Kind() < b.material->Kind();
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    // Instances in batch order, so that each batch is one contiguous run.
    for (std::vector<Item>* list : {&opaque, &transparent})
        for (Item& item : *list) {
            item.instance = static_cast<int>(instances.size());
            instances.push_back({item.renderer->GetTransform().LocalToWorld(), item.renderer->BaseColor()});
        }

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    size_t bytes = std::max<size_t>(instances.size(), 1) * sizeof(Instance);
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());
}

void GlRenderer::Impl::DrawMeshes(const Camera& camera) {
    UseProgram(meshProgram);
    Mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    Vec3 camPos = camera.GetTransform().Position();
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(mu.cameraPos, 1, glm::value_ptr(camPos));
    Vec3 lightDir(0, -1, 0), lightColor(0);
    if (Light* sun = Light::Sun()) {
        lightDir = glm::normalize(sun->Direction());
        lightColor = Vec3(sun->Color()) * sun->Intensity();
    }
    glUniform3fv(mu.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(mu.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(mu.ambient, 1, glm::value_ptr(Vec3(RenderSettings::AmbientLight())));
    glUniform3fv(mu.fogColor, 1, glm::value_ptr(Vec3(RenderSettings::FogColor())));
    glUniform3f(mu.fog, RenderSettings::FogStart(), RenderSettings::FogEnd(), RenderSettings::Fog() ? 1.0f : 0.0f);
    glUniform1i(mu.shadowCount, shadowCount);
    if (shadowCount) glUniform4fv(mu.shadows, shadowCount, glm::value_ptr(shadows[0]));
    glUniform1f(mu.shadowStrength, RenderSettings::BlobShadowStrength());
    glBindSampler(0, samplerRepeat);

    const Material* current = nullptr;
    auto useMaterial = [&](const Material* m) {
        if (m == current) return;
        current = m;
        glUniform1i(mu.mode, ModeOf(m->Kind()));
        glUniform4fv(mu.color, 1, glm::value_ptr(m->Color()));
        glUniform1f(mu.gloss, m->Glossiness());
        glBindTexture(GL_TEXTURE_2D, TextureId(m->MainTexture()));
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
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_SHORT, nullptr, count);
    };

    SetDepth(2);
    SetBlend(Blend::None);
    for (size_t i = 0; i < opaque.size();) {
        size_t j = i + 1;
        while (j < opaque.size() && opaque[j].material == opaque[i].material && opaque[j].mesh == opaque[i].mesh) ++j;
        useMaterial(opaque[i].material);
        SetCull(opaque[i].mesh != MeshKind::Quad);
        draw(opaque[i].mesh, opaque[i].instance, static_cast<int>(j - i));
        i = j;
    }

    if (transparent.empty()) return;
    for (Item& item : transparent)
        item.distance = glm::length(Vec3(instances[item.instance].model[3]) - camPos);
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    SetDepth(1);
    for (const Item& item : transparent) {
        useMaterial(item.material);
        SetBlend(BlendOf(item.material->Kind()));
        SetCull(item.mesh != MeshKind::Quad);
        draw(item.mesh, item.instance, 1);
    }
}

void GlRenderer::Impl::DrawEffects(const Camera& camera) {
    effects.Build(camera);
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

void GlRenderer::Impl::DrawCamera(Camera& camera) {
    RenderTarget* target = camera.TargetTexture().get();
    const int w = camera.PixelWidth(), h = camera.PixelHeight();
    bool postEffects = false;
    if (!target && &camera == Camera::Main()) {
        auto* blur = camera.GetComponent<BlurEffect>();
        auto* grade = camera.GetComponent<ColorGrading>();
        postEffects = (blur && blur->Enabled()) || (grade && grade->Enabled());
    }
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

void GlRenderer::Impl::DrawUi() {
    const std::vector<UiQuad>& quads = UiDrawList::Current().Quads();
    if (quads.empty()) return;
    uiVerts.clear();
    for (const UiQuad& q : quads) {
        Vec2 size = q.max - q.min;
        Vec2 centre = (q.min + q.max) * 0.5f;
        float rad = glm::radians(q.rotationDegrees);
        float cs = std::cos(rad), sn = std::sin(rad);
        float fillParam = static_cast<float>(q.fillOrigin & 3) + (q.fillClockwise ? 4.0f : 0.0f);
        float method = q.fill == FillMethod::None ? 0.0f : static_cast<float>(static_cast<int>(q.fill));
        Vec4 params(std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y)), method, q.fillAmount, fillParam);
        const Vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vec2& l : local) {
            Vec2 p = (l - 0.5f) * size;
            Vec2 r(p.x * cs - p.y * sn, p.x * sn + p.y * cs);
            Vec2 uv(glm::mix(q.uvMin.x, q.uvMax.x, l.x), glm::mix(q.uvMax.y, q.uvMin.y, l.y));
            uiVerts.push_back({centre + r, uv, q.color, l, size, params});
        }
    }
    BindFbo(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    SetDepth(0);
    SetCull(false);
    SetBlend(Blend::Alpha);
    UseProgram(uiProgram);
    glUniform2f(uiScreen, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    glBindSampler(0, samplerClamp);
    EnsureQuadIndices(quads.size());
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    size_t bytes = uiVerts.size() * sizeof(UiVertex);
    if (bytes > uiCapacity) uiCapacity = std::max(bytes, uiCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVerts.data());
    // Back to front in order; one draw per run of quads with the same texture.
    for (size_t i = 0; i < quads.size();) {
        size_t j = i + 1;
        while (j < quads.size() && quads[j].texture == quads[i].texture) ++j;
        glBindTexture(GL_TEXTURE_2D, TextureId(quads[i].texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(i * 6 * sizeof(uint32_t)));
        i = j;
    }
}

void GlRenderer::DrawFrame() {
    Impl& d = *_impl;
    d.UpdateScreenSize();
    d.PrepareItems();
    bool screenDrawn = false;
    for (Camera* c : Camera::AllByDepth()) {
        if (!c->IsActiveAndEnabled()) continue;
        d.DrawCamera(*c);
        if (!c->TargetTexture()) screenDrawn = true;
    }
    d.BindFbo(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    if (!screenDrawn) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    d.DrawUi();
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
    _impl->PrepareItems();
    _impl->DrawCamera(camera);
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
