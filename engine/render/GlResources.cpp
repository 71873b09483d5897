/*
 * Makes GL objects on demand and hands the same ones to the passes that ask again. TextureId
 * uploads a picture on its first use and caches it under the Texture's address, and SweepTextures
 * later drops the entries whose pictures have died. Render targets instead carry their GL objects
 * in their own backend data, tied to this object by the shared _alive flag. Init comes before the
 * rest, and Shutdown needs the context still current.
 */
#include "engine/render/GlResources.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

namespace engine {

void GlResources::Init() {
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // Only level 0 exists. Capping the level there keeps the texture complete even under GL's
    // default minifying filter, which asks for mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenSamplers(1, &_samplerRepeat);
    glGenSamplers(1, &_samplerClamp);
    glGenSamplers(1, &_samplerNearest);
    for (GLuint s : {_samplerRepeat, _samplerClamp, _samplerNearest}) {
        const GLint wrap = s == _samplerRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        const GLint filter = s == _samplerNearest ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
    }
    glGenBuffers(1, &_quadIbo);
}

// Render targets can outlive this call. With the flag down, releasing one afterwards frees its
// record and makes no GL calls.
void GlResources::Shutdown() {
    *_alive = false;
    for (auto& [_, t] : _textures) glDeleteTextures(1, &t.id);
    _textures.clear();
    glDeleteTextures(1, &_white);
    glDeleteSamplers(1, &_samplerRepeat);
    glDeleteSamplers(1, &_samplerClamp);
    glDeleteSamplers(1, &_samplerNearest);
    glDeleteBuffers(1, &_quadIbo);
    _white = _samplerRepeat = _samplerClamp = _samplerNearest = _quadIbo = 0;
}

// ---- textures ----

GLuint GlResources::TextureId(const std::shared_ptr<Texture>& t) {
    if (!t || t->Width() <= 0 || t->Height() <= 0) return _white;
    GlTexture& g = _textures[t.get()];
    // The key is a bare address, which a new Texture can be given after the old one is freed,
    // perhaps with an equal version number. The owner check catches that, and the old GL name is
    // then filled with the new picture.
    if (g.id && g.version == t->Version() && g.owner.lock() == t) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    g.version = t->Version();
    g.owner = t;
    return g.id;
}

void GlResources::SweepTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- quad indices ----

void GlResources::AttachQuadIndices(GLuint vertexArray) {
    assert(_quadUserCount < static_cast<int>(std::size(_quadUsers)));
    _quadUsers[_quadUserCount++] = vertexArray;
    // The index buffer binding is stored in the bound vertex array, so the array is unbound again
    // before other code can change it.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
    glBindVertexArray(0);
}

void GlResources::EnsureQuadIndices(size_t quads) {
    if (quads <= _quadIboQuads) return;
    // Growth at least doubles, so slowly rising counts seldom upload: from 4096 quads, a request
    // for 5000 makes room for 8192.
    size_t n = std::max(quads, _quadIboQuads * 2);
    std::vector<uint32_t> idx(n * 6);
    for (size_t q = 0; q < n; ++q) {
        // Quad 2 starts at vertex 8 and gets the indices 8 9 10, 8 10 11.
        auto b = static_cast<uint32_t>(q * 4);
        const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(tri, tri + 6, &idx[q * 6]);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    for (int i = 0; i < _quadUserCount; ++i) {
        glBindVertexArray(_quadUsers[i]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
    }
    glBindVertexArray(0);
    _quadIboQuads = n;
}

// ---- off-screen pictures ----

void GlResources::EnsureOffscreen(GlTarget& t, int w, int h, bool depth) {
    if (t.fbo && t.width == w && t.height == h) return;
    if (!t.fbo) glGenFramebuffers(1, &t.fbo);
    if (!t.color) glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    _state.BindFramebuffer(t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // An incomplete framebuffer is only logged. Its size is recorded all the same, so the message
    // comes once for each change of size and not on each call.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Off-screen target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
    t.width = w;
    t.height = h;
}

// GL ignores the name 0, so a target without depth, or one never made, can be passed too. The
// reset lets EnsureOffscreen build it anew.
void GlResources::DeleteOffscreen(GlTarget& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

GlTarget& GlResources::EnsureTarget(RenderTarget& target) {
    std::shared_ptr<void>& data = target.BackendData();
    if (!data) {
        // The deleter holds the flag weakly, so it notices both a shutdown (false) and a destroyed
        // GlResources (the lock fails). Otherwise it calls GL at once, so the last release of a
        // target must happen with the context current.
        std::weak_ptr<bool> live = _alive;
        data = std::shared_ptr<void>(new GlTarget(), [live](void* p) {
            auto* t = static_cast<GlTarget*>(p);
            if (auto ok = live.lock(); ok && *ok) DeleteOffscreen(*t);
            delete t;
        });
    }
    GlTarget& t = *static_cast<GlTarget*>(data.get());
    EnsureOffscreen(t, target.Width(), target.Height(), target.DepthBits() > 0);
    return t;
}

}  // namespace engine
