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
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

// Which program variant a quad needs; kUiOpaque draws without blending (not a program bit).
// kUiTexelExact samples the nearest texel (not a program bit either).
enum UiFeature : int {
    kUiTextured = 1,
    kUiRounded = 2,
    kUiFill = 4,
    kUiVariantMask = 7,
    kUiOpaque = 8,
    kUiTexelExact = 16
};

// An upright textured quad on whole pixels with one texel a pixel: every pixel centre falls on a texel
// centre, where filtering reads that texel alone, so the nearest texel is the same picture for less work.
bool TexelExact(const UiQuad& q) {
    if (!q.texture || q.rotationDegrees != 0) return false;
    const Vec2 texels = glm::abs(q.uvMax - q.uvMin) * Vec2(q.texture->Width(), q.texture->Height());
    const Vec2 size = q.max - q.min;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    return std::fabs(size.x - texels.x) < 1e-3f && std::fabs(size.y - texels.y) < 1e-3f && whole(q.min.x) &&
           whole(q.min.y) && whole(q.uvMin.x * q.texture->Width()) && whole(q.uvMin.y * q.texture->Height());
}

// Two textured quads on the same rectangle with plain edges and pictures of one size (a text's outline
// and its fill).
bool Stackable(const UiQuad& a, const UiQuad& b) {
    auto plain = [](const UiQuad& q) {
        return q.texture && q.cornerRadius <= 0 && q.softness <= 0 &&
               (q.fill == FillMethod::None || q.fillAmount >= 1);
    };
    return plain(a) && plain(b) && a.min == b.min && a.max == b.max && a.uvMin == b.uvMin &&
           a.uvMax == b.uvMax && a.rotationDegrees == b.rotationDegrees &&
           a.texture->Width() == b.texture->Width() && a.texture->Height() == b.texture->Height() &&
           GlUiAtlas::Fits(a.texture->Width(), a.texture->Height());
}

int UiFeaturesOf(const UiQuad& q) {
    int f = 0;
    if (q.texture) f |= kUiTextured;
    if (q.cornerRadius > 0 || q.softness > 0) f |= kUiRounded;
    if (q.fill != FillMethod::None && q.fillAmount < 1) f |= kUiFill;
    if (!q.texture && q.color.a >= 1) f |= kUiOpaque;
    if (TexelExact(q)) f |= kUiTexelExact;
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
    _parts.reserve(64);
    _quadTextures.reserve(512);
    _stacks.reserve(128);
    _stackTexels.assign(static_cast<size_t>(GlUiAtlas::kMaxPicture) * GlUiAtlas::kMaxPicture * 4, 0);
    _batches.reserve(1024);
    _order.reserve(1024);
    _atlas.Init();
    _cover.reserve(64);
    _counts.reserve(256);
    _offsets.reserve(256);
}

void GlUiPass::Shutdown() {
    _atlas.Shutdown();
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

void GlUiPass::PlaceTextures(const std::vector<UiQuad>& quads) {
    // When the atlas is full but holds pictures this frame does not show, it starts again empty (once a
    // frame), and what this frame shows goes back in; the pictures left over keep their own textures.
    ++_frame;
    _atlas.BeginFrame();
    for (int attempt = 0; attempt < 2; ++attempt) {
        _quadTextures.clear();
        bool full = false;
        for (size_t i = 0; i < quads.size(); ++i) {
            const UiQuad& q = quads[i];
            QuadTexture t{0, Vec2(0), Vec2(1), QuadTexture::kAlone};
            if (i + 1 < quads.size() && Stackable(q, quads[i + 1])) {
                Stack* stack = Combine(q, quads[i + 1]);
                if (stack && _atlas.Place(stack, stack->version, stack->width, stack->height,
                                          _stackTexels.data(), t.origin, t.scale)) {
                    stack->placed = stack->version;
                    t.id = _atlas.Texture();
                    t.role = QuadTexture::kStacked;
                    _quadTextures.push_back(t);
                    _quadTextures.push_back({0, Vec2(0), Vec2(1), QuadTexture::kStackedAway});
                    ++i;
                    continue;
                }
                full = full || stack;
            }
            if (q.texture && !_atlas.Place(q.texture, t.origin, t.scale)) {
                full = full || GlUiAtlas::Fits(q.texture->Width(), q.texture->Height());
                t = {_resources.TextureId(q.texture), Vec2(0), Vec2(1), QuadTexture::kAlone};
            } else if (q.texture) {
                t.id = _atlas.Texture();
            }
            _quadTextures.push_back(t);
        }
        if (!full || attempt == 1 || !_atlas.HoldsOthers()) return;
        _atlas.Clear();
        for (Stack& s : _stacks) s.placed = 0;
    }
}

GlUiPass::Stack* GlUiPass::Combine(const UiQuad& under, const UiQuad& over) {
    // The stack of these two pictures, or else one no frame drew lately to make it in.
    Stack* stack = nullptr;
    for (Stack& s : _stacks)
        if (s.under == under.texture.get() && s.over == over.texture.get()) {
            stack = &s;
            break;
        }
    const bool same =
        stack && stack->underOwner.lock() == under.texture && stack->overOwner.lock() == over.texture &&
        stack->underVersion == under.texture->Version() && stack->overVersion == over.texture->Version() &&
        stack->underColor == under.color && stack->overColor == over.color;
    if (!stack) {
        for (Stack& s : _stacks)
            if (s.frame + 1 < _frame && (!stack || s.frame < stack->frame)) stack = &s;
        if (!stack && _stacks.size() < _stacks.capacity()) {
            _stacks.emplace_back();
            stack = &_stacks.back();
        }
        if (!stack) return nullptr;
    }
    stack->frame = _frame;
    if (same && stack->placed == stack->version) return stack;
    stack->under = under.texture.get();
    stack->over = over.texture.get();
    stack->underOwner = under.texture;
    stack->overOwner = over.texture;
    stack->underVersion = under.texture->Version();
    stack->overVersion = over.texture->Version();
    stack->underColor = under.color;
    stack->overColor = over.color;
    if (!same) ++stack->version;
    stack->width = under.texture->Width();
    stack->height = under.texture->Height();
    // The fill over the outline, each in its colour, as one picture of straight alpha: drawn over
    // anything, it gives what drawing the two in turn gives (within a step of the last bit).
    const size_t texels = static_cast<size_t>(stack->width) * stack->height;
    uint8_t* rgba = _stackTexels.data();
    const uint8_t* a = under.texture->Pixels().data();
    const uint8_t* b = over.texture->Pixels().data();
    for (size_t i = 0; i < texels * 4; i += 4) {
        const Vec4 lo = Vec4(a[i], a[i + 1], a[i + 2], a[i + 3]) / 255.0f * under.color;
        const Vec4 hi = Vec4(b[i], b[i + 1], b[i + 2], b[i + 3]) / 255.0f * over.color;
        const float alpha = hi.a + lo.a * (1 - hi.a);
        const Vec3 rgb = alpha > 0 ? (Vec3(hi) * hi.a + Vec3(lo) * (lo.a * (1 - hi.a))) / alpha : Vec3(0);
        const Vec4 out = glm::clamp(Vec4(rgb, alpha), 0.0f, 1.0f) * 255.0f + 0.5f;
        for (int c = 0; c < 4; ++c) rgba[i + c] = static_cast<uint8_t>(out[c]);
    }
    return stack;
}

void GlUiPass::Corners(const UiQuad& q, const Piece& p, Vec2 corners[4]) {
    const Vec2 size = q.max - q.min;
    const Vec2 centre = (q.min + q.max) * 0.5f;
    const float rad = glm::radians(q.rotationDegrees);
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 local[4] = {p.lo, {p.hi.x, p.lo.y}, p.hi, {p.lo.x, p.hi.y}};
    for (int c = 0; c < 4; ++c) {
        const Vec2 d = (local[c] - 0.5f) * size;
        corners[c] = centre + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
}

void GlUiPass::Prepare(const size_t* segmentStarts, size_t segmentCount) {
    const std::vector<UiQuad>& quads = UiDrawList::Current().Quads();
    _vertices.clear();
    _patches.clear();
    _pieces.clear();
    _opaquePatches = 0;
    _cover.clear();
    _backdrop = {};
    _prepared = true;
    _segmentPatch.assign(segmentCount + 2, 0);
    if (quads.empty()) return;
    PlaceTextures(quads);

    // Cut the quads into pieces: only a rounded quad's corners, and the band along its edges as wide as
    // the softness, need the distance test; the rest goes through the plain program (without blending
    // when opaque), since every pixel there comes out at the quad's own colour.
    uint32_t segment = 0;
    for (size_t qi = 0; qi < quads.size(); ++qi) {
        while (segment < segmentCount && qi >= segmentStarts[segment]) ++segment;
        if (_quadTextures[qi].role == QuadTexture::kStackedAway) continue;
        const UiQuad& q = quads[qi];
        const Vec2 size = q.max - q.min;
        const bool upright = q.rotationDegrees == 0;
        auto piece = [&](Vec2 lo, Vec2 hi, int features) {
            if (lo.x >= hi.x || lo.y >= hi.y) return;
            _pieces.push_back({static_cast<uint32_t>(qi), features, lo, hi, upright,
                               Vec4(q.min + lo * size, q.min + hi * size), 0, segment});
        };
        const int features = UiFeaturesOf(q);
        const float radius = std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y));
        const Vec2 extent = glm::max(size, Vec2(1e-3f));
        const Vec2 c = Vec2(std::max(radius, q.softness) + 1) / extent;  // a corner's square
        const Vec2 e = Vec2(q.softness + 1) / extent;                    // the band along an edge
        if ((features & kUiRounded) && !(features & kUiFill) && c.x < 0.5f && c.y < 0.5f) {
            const int edge = features & ~kUiOpaque, plain = features & ~kUiRounded;
            piece({0, 0}, c, edge);
            piece({1 - c.x, 0}, {1, c.y}, edge);
            piece({0, 1 - c.y}, {c.x, 1}, edge);
            piece(1.0f - c, {1, 1}, edge);
            piece({c.x, 0}, {1 - c.x, e.y}, edge);
            piece({c.x, 1 - e.y}, {1 - c.x, 1}, edge);
            piece({0, c.y}, {e.x, 1 - c.y}, edge);
            piece({1 - e.x, c.y}, {1, 1 - c.y}, edge);
            piece({e.x, c.y}, {1 - e.x, 1 - c.y}, plain);
            piece({c.x, e.y}, {1 - c.x, c.y}, plain);
            piece({c.x, 1 - c.y}, {1 - c.x, 1 - e.y}, plain);
        } else {
            piece({0, 0}, {1, 1}, (features & kUiRounded) ? features & ~kUiOpaque : features);
        }
    }

    // Whatever an upright opaque piece drawn later covers is cut away: a hidden pixel costs the GPU of a
    // low-end phone nearly as much as a drawn one. A piece shrinks when the cover reaches across it; a
    // blended one is cut into the parts around the cover otherwise (while there is room for them), where
    // an opaque one stays whole, as drawing it is cheap and it may stand in for the clear.
    for (size_t i = 0; i < _pieces.size(); ++i) {
        if (!_pieces[i].upright) continue;
        Piece p = _pieces[i];
        Vec4& r = p.rect;
        _parts.clear();
        for (size_t j = i + 1; j < _pieces.size() && r.x < r.z && r.y < r.w; ++j) {
            const Piece& o = _pieces[j];
            if (!o.upright || !(o.features & kUiOpaque) || o.quad == p.quad) continue;
            const Vec4& c = o.rect;
            if (c.x >= r.z || c.z <= r.x || c.y >= r.w || c.w <= r.y) continue;
            const bool spansX = c.x <= r.x && c.z >= r.z, spansY = c.y <= r.y && c.w >= r.w;
            if (spansX && c.y <= r.y)
                r.y = c.w;
            else if (spansX && c.w >= r.w)
                r.w = c.y;
            else if (spansY && c.x <= r.x)
                r.x = c.z;
            else if (spansY && c.z >= r.z)
                r.z = c.x;
            else if (!(p.features & kUiOpaque) && _parts.size() + 3 <= _parts.capacity() &&
                     _pieces.size() + _parts.size() + 3 <= _pieces.capacity()) {
                // Below and above the cover, then beside it; the piece goes on as the first of them.
                const float y0 = std::max(r.y, c.y), y1 = std::min(r.w, c.w);
                const Vec4 around[4] = {
                    {r.x, r.y, r.z, c.y}, {r.x, c.w, r.z, r.w}, {r.x, y0, c.x, y1}, {c.z, y0, r.z, y1}};
                bool first = true;
                for (const Vec4& a : around) {
                    if (a.x >= a.z || a.y >= a.w) continue;
                    if (first) {
                        r = a;
                        first = false;
                    } else {
                        Piece part = p;
                        part.rect = a;
                        _parts.push_back(part);
                    }
                }
            }
        }
        // The other parts come right after this one, to be cut by what comes later in their turn.
        _pieces[i] = p;
        _pieces.insert(_pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, _parts.begin(), _parts.end());
    }
    for (Piece& p : _pieces) {
        const Vec4& r = p.rect;
        if (!p.upright) continue;
        if (r.x >= r.z || r.y >= r.w) {
            p.features = -1;  // wholly hidden
            continue;
        }
        const UiQuad& q = quads[p.quad];
        const Vec2 size = glm::max(q.max - q.min, Vec2(1e-3f));
        p.lo = (Vec2(r.x, r.y) - q.min) / size;
        p.hi = (Vec2(r.z, r.w) - q.min) / size;
    }

    // Batches: a piece joins the latest batch of its program and texture unless a batch after that one
    // overlaps it, so that the pieces go in a few calls and each still goes over whatever it overlaps
    // and came before it. Batches never reach across segments, which a camera may draw between.
    _batches.clear();
    _order.clear();
    for (uint32_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        if (p.features < 0) continue;
        Vec2 corners[4];
        Corners(quads[p.quad], p, corners);
        Vec4 bounds(corners[0], corners[0]);
        for (const Vec2& c : corners)
            bounds = Vec4(glm::min(Vec2(bounds), c), glm::max(Vec2(bounds.z, bounds.w), c));
        const GLuint texture = (p.features & kUiTextured) ? _quadTextures[p.quad].id : 0;
        size_t target = _batches.size();
        for (size_t b = _batches.size(); b-- > 0;) {
            const Batch& batch = _batches[b];
            if (batch.segment != p.segment) break;
            if (batch.features == p.features && batch.texture == texture) {
                target = b;
                break;
            }
            const Vec4& o = batch.bounds;
            if (o.x < bounds.z && bounds.x < o.z && o.y < bounds.w && bounds.y < o.w) break;
        }
        if (target == _batches.size()) {
            _batches.push_back({p.features, texture, bounds, p.segment});
        } else {
            Vec4& o = _batches[target].bounds;
            o = Vec4(glm::min(Vec2(o), Vec2(bounds)), glm::max(Vec2(o.z, o.w), Vec2(bounds.z, bounds.w)));
        }
        p.batch = static_cast<uint32_t>(target);
        _order.push_back(i);
    }
    std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
        return _pieces[a].batch != _pieces[b].batch ? _pieces[a].batch < _pieces[b].batch : a < b;
    });

    size_t nextSegment = 0;
    for (uint32_t index : _order) {
        const Piece& p = _pieces[index];
        while (nextSegment <= p.segment) _segmentPatch[nextSegment++] = _patches.size();
        const UiQuad& q = quads[p.quad];
        const QuadTexture& t = _quadTextures[p.quad];
        const Vec2 size = q.max - q.min;
        const Vec2 shape(std::min(q.cornerRadius, 0.5f * std::min(size.x, size.y)), q.softness);
        const Vec4 fill(static_cast<float>(static_cast<int>(q.fill)), q.fillAmount,
                        static_cast<float>(q.fillOrigin & 3), q.fillClockwise ? 1.0f : 0.0f);
        // Later quads are nearer, so that opaque ones hide what lies under them from the depth test; all of
        // them sit in front of the scene, in the nearest thousandth of the depth range.
        const float depth =
            -1.0f + 0.002f * (1.0f - static_cast<float>(p.quad + 1) / static_cast<float>(quads.size() + 2));
        Vec2 corners[4];
        Corners(q, p, corners);
        const Vec2 local[4] = {p.lo, {p.hi.x, p.lo.y}, p.hi, {p.lo.x, p.hi.y}};
        for (int c = 0; c < 4; ++c) {
            const Vec2& l = local[c];
            const Vec2 uv(glm::mix(q.uvMin.x, q.uvMax.x, l.x), glm::mix(q.uvMax.y, q.uvMin.y, l.y));
            _vertices.push_back({Vec3(corners[c], depth), t.origin + uv * t.scale,
                                 t.role == QuadTexture::kStacked ? Vec4(1) : q.color, l, size, shape, fill});
        }
        _patches.push_back({p.features, (p.features & kUiTextured) ? t.id : 0});
        if (p.features & kUiOpaque) {
            ++_opaquePatches;
            if (p.upright) {
                _cover.push_back(p.rect);
                // The pixels whose centres lie inside the piece.
                const int x0 = static_cast<int>(std::ceil(p.rect.x)),
                          y0 = static_cast<int>(std::ceil(p.rect.y));
                const int x1 = static_cast<int>(std::floor(p.rect.z)),
                          y1 = static_cast<int>(std::floor(p.rect.w));
                const PixelRect inside =
                    ClipRect({x0, y0, x1 - x0, y1 - y0}, Screen::Width(), Screen::Height());
                if (static_cast<int64_t>(inside.width) * inside.height >
                    static_cast<int64_t>(_backdrop.width) * _backdrop.height)
                    _backdrop = inside;
            }
        }
    }
    while (nextSegment < _segmentPatch.size()) _segmentPatch[nextSegment++] = _patches.size();
    // Around a small backdrop, drawing the rest of the screen costs more than the clear it saves.
    if (static_cast<int64_t>(_backdrop.width) * _backdrop.height * 4 <
        static_cast<int64_t>(Screen::Width()) * Screen::Height())
        _backdrop = {};
    // Room after the pieces for the four strips around the backdrop.
    _resources.EnsureQuadIndices(_patches.size() + 4);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    size_t bytes = (_vertices.size() + 16) * sizeof(Vertex);
    if (bytes > _capacity) _capacity = std::max(bytes, _capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                    _vertices.data());
    glBindVertexArray(0);
}

void GlUiPass::ClearDepthAroundBackdrop(const PixelRect& within) {
    if (!Backdrop()) return;
    const PixelRect& r = _backdrop;
    const int w = Screen::Width(), h = Screen::Height();
    // Below, above, left and right of it, drawn by the plain program at the far plane.
    const PixelRect strips[4] = {{0, 0, w, r.y},
                                 {0, r.y + r.height, w, h - r.y - r.height},
                                 {0, r.y, r.x, r.height},
                                 {r.x + r.width, r.y, w - r.x - r.width, r.height}};
    Vertex v[16];
    int quads = 0;
    for (const PixelRect& strip : strips) {
        const int x0 = std::max(strip.x, within.x), y0 = std::max(strip.y, within.y);
        const int x1 = std::min(strip.x + strip.width, within.x + within.width);
        const int y1 = std::min(strip.y + strip.height, within.y + within.height);
        if (x0 >= x1 || y0 >= y1) continue;
        const Vec2 corners[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
        for (const Vec2& c : corners)
            v[quads * 4 + (&c - corners)] = {Vec3(c, 1.0f), Vec2(0), Vec4(1), Vec2(0),
                                             Vec2(1),       Vec2(0), Vec4(0)};
        ++quads;
    }
    if (!quads || !Use(0, 0)) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_vertices.size() * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(quads * 4 * sizeof(Vertex)), v);
    _state.SetCull(false);
    _state.SetBlend(GlBlend::None);
    _state.SetDepth(GlDepth::Overwrite);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, PatchOffset(_patches.size()));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

bool GlUiPass::Use(int features, GLuint texture) {
    const int variant = features & kUiVariantMask;
    GLuint p = Program(variant);
    if (!p) return false;
    _state.UseProgram(p);
    glUniform2f(_screen[variant], static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (features & kUiTextured) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0,
                      (features & kUiTexelExact) ? _resources.NearestSampler() : _resources.ClampSampler());
    }
    return true;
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
    _state.SetDepth(GlDepth::Overwrite);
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

GlUiPass::PatchRange GlUiPass::Segment(int segment) {
    if (!std::exchange(_prepared, false)) return {0, 0, true};
    PatchRange r{0, _patches.size(), true};
    if (segment >= 0) {
        const size_t last = SegmentCount() - 1;
        const size_t k = std::min(static_cast<size_t>(segment), last);
        r = {_segmentPatch[k], _segmentPatch[k + 1], k == last};
    }
    _prepared = !r.last;
    return r;
}

void GlUiPass::DrawOpaque(size_t begin, size_t stop) {
    // Opaque pieces front to back, writing depth: whatever lies under them, scene or UI, is never shaded.
    if (!_opaquePatches) return;
    _state.SetCull(false);
    _state.SetDepth(GlDepth::TestAndWrite);
    _state.SetBlend(GlBlend::None);
    glBindSampler(0, _resources.ClampSampler());
    glBindVertexArray(_vao);
    for (size_t end = stop; end > begin;) {
        size_t i = end - 1;
        const int features = _patches[i].features;
        if (!(features & kUiOpaque)) {
            end = i;
            continue;
        }
        while (i > begin && _patches[i - 1].features == features) --i;
        if (Use(features, _patches[i].texture))
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - i) * 6), GL_UNSIGNED_INT,
                           PatchOffset(i));
        end = i;
    }
}

void GlUiPass::DrawInOrder(int segment) {
    const PatchRange range = Segment(segment);
    if (range.begin >= range.end) return;
    _state.BindFramebuffer(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    _state.SetDepth(GlDepth::Off);
    _state.SetCull(false);
    glBindSampler(0, _resources.ClampSampler());
    glBindVertexArray(_vao);
    // Each batch one call, each over all before it.
    for (size_t i = range.begin; i < range.end;) {
        const Patch& first = _patches[i];
        size_t j = i + 1;
        while (j < range.end && _patches[j].features == first.features &&
               _patches[j].texture == first.texture)
            ++j;
        _state.SetBlend(first.features & kUiOpaque ? GlBlend::None : GlBlend::Alpha);
        if (Use(first.features, first.texture))
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT, PatchOffset(i));
        i = j;
    }
}

void GlUiPass::Draw(int segment) {
    const PatchRange range = Segment(segment);
    if (range.begin >= range.end) return;
    _state.BindFramebuffer(0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    _state.SetDepth(GlDepth::TestAndWrite);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawOpaque(range.begin, range.end);
    _state.SetCull(false);
    glBindSampler(0, _resources.ClampSampler());
    glBindVertexArray(_vao);

    // Then the blended pieces back to front, tested against that depth; the opaque pieces between two of
    // them do not split a run, since depth already orders them.
    _state.SetDepth(GlDepth::Test);
    _state.SetBlend(GlBlend::Alpha);
    for (size_t i = range.begin; i < range.end;) {
        const int features = _patches[i].features;
        if (features & kUiOpaque) {
            ++i;
            continue;
        }
        const GLuint texture = _patches[i].texture;
        _counts.clear();
        _offsets.clear();
        size_t j = i;
        while (j < range.end) {
            const Patch& p = _patches[j];
            if (p.features & kUiOpaque) {
                ++j;
                continue;
            }
            if (p.features != features || p.texture != texture) break;
            size_t k = j + 1;
            while (k < range.end && _patches[k].features == features && _patches[k].texture == texture) ++k;
            _counts.push_back(static_cast<GLsizei>((k - j) * 6));
            _offsets.push_back(PatchOffset(j));
            j = k;
        }
        if (Use(features, texture))
            glMultiDrawElements(GL_TRIANGLES, _counts.data(), GL_UNSIGNED_INT, _offsets.data(),
                                static_cast<GLsizei>(_counts.size()));
        i = j;
    }
}

}  // namespace engine
