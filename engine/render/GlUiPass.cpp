#include "engine/render/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlState.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

// Which program variant a quad needs; kUiOpaque draws without blending (not a program bit).
enum UiFeature : int { kUiTextured = 1, kUiRounded = 2, kUiFill = 4, kUiVariantMask = 7, kUiOpaque = 8 };

int UiFeaturesOf(const UiQuad& q) {
    int f = 0;
    if (q.texture) f |= kUiTextured;
    if (q.cornerRadius > 0 || q.softness > 0) f |= kUiRounded;
    if (q.fill != FillMethod::None && q.fillAmount < 1) f |= kUiFill;
    if (!q.texture && q.color.a >= 1) f |= kUiOpaque;
    return f;
}

const void* PatchOffset(size_t patch) {
    return reinterpret_cast<const void*>(patch * 6 * sizeof(uint32_t));
}

}  // namespace

// ---- set-up ----

void GlUiPass::Init() {
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const std::pair<int, size_t> attributes[] = {{3, offsetof(Vertex, pos)},   {2, offsetof(Vertex, uv)},
                                                 {4, offsetof(Vertex, color)}, {2, offsetof(Vertex, local)},
                                                 {2, offsetof(Vertex, size)},  {2, offsetof(Vertex, shape)},
                                                 {4, offsetof(Vertex, fill)}};
    for (GLuint a = 0; a < 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, attributes[a].first, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(attributes[a].second));
    }
    glBindVertexArray(0);
    _resources.AttachQuadIndices(_vao);
    _vertices.reserve(4096);
    _patches.reserve(1024);
    _pieces.reserve(1024);
    _cover.reserve(64);
    _counts.reserve(256);
    _offsets.reserve(256);
}

void GlUiPass::Shutdown() {
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
    _vbo = _vao = 0;
    for (GLuint& p : _programs) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
}

GLuint GlUiPass::Program(int features) {
    if (_programs[features]) return _programs[features];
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
    _state.UseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    _screen[features] = glGetUniformLocation(p, "uScreen");
    if (features == 0) _near = glGetUniformLocation(p, "uNear");
    _programs[features] = p;
    return p;
}

// ---- the frame ----

void GlUiPass::Prepare() {
    const std::vector<UiQuad>& quads = UiDrawList::Current().Quads();
    _vertices.clear();
    _patches.clear();
    _pieces.clear();
    _opaquePatches = 0;
    _cover.clear();
    _prepared = true;
    if (quads.empty()) return;

    // Cut the quads into pieces: a rounded quad's edge needs the distance test, its middle does not, so
    // the edge band goes through the rounded program and the middle through the plain one (without
    // blending when opaque).
    for (size_t qi = 0; qi < quads.size(); ++qi) {
        const UiQuad& q = quads[qi];
        const Vec2 size = q.max - q.min;
        const bool upright = q.rotationDegrees == 0;
        auto piece = [&](Vec2 lo, Vec2 hi, int features) {
            _pieces.push_back({static_cast<uint32_t>(qi), features, lo, hi, upright,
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

    // Whatever an upright opaque piece drawn later covers is cut away: a hidden pixel costs the GPU of a
    // low-end phone nearly as much as a drawn one. A piece shrinks when the cover spans it side to side.
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        if (!p.upright) continue;
        Vec4& r = p.rect;
        for (size_t j = i + 1; j < _pieces.size() && r.x < r.z && r.y < r.w; ++j) {
            const Piece& o = _pieces[j];
            if (!o.upright || !(o.features & kUiOpaque) || o.quad == p.quad) continue;
            const Vec4& c = o.rect;
            const bool spansX = c.x <= r.x && c.z >= r.z, spansY = c.y <= r.y && c.w >= r.w;
            if (spansX && c.y <= r.y && c.w > r.y)
                r.y = c.w;
            else if (spansX && c.w >= r.w && c.y < r.w)
                r.w = c.y;
            else if (spansY && c.x <= r.x && c.z > r.x)
                r.x = c.z;
            else if (spansY && c.z >= r.z && c.x < r.z)
                r.z = c.x;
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

    for (const Piece& p : _pieces) {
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
            _vertices.push_back({Vec3(centre + r, depth), uv, q.color, l, size, shape, fill});
        }
        _patches.push_back({p.features, p.quad});
        if (p.features & kUiOpaque) {
            ++_opaquePatches;
            if (p.upright) _cover.push_back(p.rect);
        }
    }
    _resources.EnsureQuadIndices(_patches.size());
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    size_t bytes = _vertices.size() * sizeof(Vertex);
    if (bytes > _capacity) _capacity = std::max(bytes, _capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());
    glBindVertexArray(0);
}

void GlUiPass::DepthPrepass() {
    // Opaque UI covers whatever the scene draws there: marking it nearest first lets the scene's hidden
    // pixels fail the depth test before they are shaded.
    GLuint p = Program(0);
    if (!p || !_opaquePatches) return;
    _state.UseProgram(p);
    glUniform2f(_screen[0], static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    glUniform1f(_near, 1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    _state.ForgetDepth();
    _state.SetBlend(GlBlend::None);
    _state.SetCull(false);
    glBindVertexArray(_vao);
    for (size_t i = 0; i < _patches.size();) {
        if (!(_patches[i].features & kUiOpaque)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < _patches.size() && (_patches[j].features & kUiOpaque)) ++j;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT, PatchOffset(i));
        i = j;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUniform1f(_near, 0);
}

void GlUiPass::DrawOpaque() {
    // Opaque pieces front to back, writing depth: whatever lies under them, scene or UI, is never shaded.
    if (!_opaquePatches) return;
    _state.SetCull(false);
    _state.SetDepth(GlDepth::TestAndWrite);
    _state.SetBlend(GlBlend::None);
    glBindSampler(0, _resources.ClampSampler());
    glBindVertexArray(_vao);
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    for (size_t end = _patches.size(); end > 0;) {
        size_t i = end - 1;
        const int features = _patches[i].features;
        if (!(features & kUiOpaque)) {
            end = i;
            continue;
        }
        while (i > 0 && _patches[i - 1].features == features) --i;
        const int variant = features & kUiVariantMask;
        if (GLuint p = Program(variant)) {
            _state.UseProgram(p);
            glUniform2fv(_screen[variant], 1, glm::value_ptr(screen));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - i) * 6), GL_UNSIGNED_INT,
                           PatchOffset(i));
        }
        end = i;
    }
}

void GlUiPass::Draw(bool opaqueDrawn) {
    const bool prepared = std::exchange(_prepared, false);
    if (!prepared || _patches.empty()) return;
    const std::vector<UiQuad>& quads = UiDrawList::Current().Quads();
    _state.BindFramebuffer(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    if (!opaqueDrawn) {
        _state.SetDepth(GlDepth::TestAndWrite);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawOpaque();
    }
    _state.SetCull(false);
    glBindSampler(0, _resources.ClampSampler());
    glBindVertexArray(_vao);
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    auto use = [&](int features, const std::shared_ptr<Texture>& texture) {
        const int variant = features & kUiVariantMask;
        GLuint p = Program(variant);
        if (!p) return false;
        _state.UseProgram(p);
        glUniform2fv(_screen[variant], 1, glm::value_ptr(screen));
        if (features & kUiTextured) glBindTexture(GL_TEXTURE_2D, _resources.TextureId(texture));
        return true;
    };

    // Then the blended pieces back to front, tested against that depth; the opaque pieces between two of
    // them do not split a run, since depth already orders them.
    _state.SetDepth(GlDepth::Test);
    _state.SetBlend(GlBlend::Alpha);
    for (size_t i = 0; i < _patches.size();) {
        const int features = _patches[i].features;
        if (features & kUiOpaque) {
            ++i;
            continue;
        }
        const std::shared_ptr<Texture>& texture = quads[_patches[i].quad].texture;
        _counts.clear();
        _offsets.clear();
        size_t j = i;
        while (j < _patches.size()) {
            const Patch& p = _patches[j];
            if (p.features & kUiOpaque) {
                ++j;
                continue;
            }
            if (p.features != features || ((features & kUiTextured) && quads[p.quad].texture != texture))
                break;
            size_t k = j + 1;
            while (k < _patches.size() && _patches[k].features == features &&
                   (!(features & kUiTextured) || quads[_patches[k].quad].texture == texture))
                ++k;
            _counts.push_back(static_cast<GLsizei>((k - j) * 6));
            _offsets.push_back(PatchOffset(j));
            j = k;
        }
        if (use(features, texture))
            glMultiDrawElements(GL_TRIANGLES, _counts.data(), GL_UNSIGNED_INT, _offsets.data(),
                                static_cast<GLsizei>(_counts.size()));
        i = j;
    }
}

}  // namespace engine
