#pragma once
// GL objects the renderer's passes share: a texture for each picture drawn (updated when the picture
// changes, deleted some frames after the picture is gone), a white texture for untextured draws, repeat
// and clamp samplers, one index buffer of quads, and the framebuffers of off-screen pictures.

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class GlState;
class RenderTarget;
class Texture;

// An off-screen picture: a colour texture and, when asked for, a depth buffer.
struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

class GlResources {
public:
    explicit GlResources(GlState& state) : _state(state) {}
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // Needs the context current.
    void Init();
    // Deletes everything made here; render targets made earlier keep nothing that GL still needs.
    void Shutdown();

    // The texture of a picture (uploaded again when its version changed); white for none or an empty one.
    GLuint TextureId(const std::shared_ptr<Texture>& texture);
    // Deletes the textures whose pictures are gone.
    void SweepTextures();

    GLuint RepeatSampler() const { return _samplerRepeat; }
    GLuint ClampSampler() const { return _samplerClamp; }
    // Clamped, nearest texel.
    GLuint NearestSampler() const { return _samplerNearest; }

    // Two triangles for each quad of four vertices (0 1 2, 0 2 3), as 32-bit indices.
    GLuint QuadIndices() const { return _quadIbo; }
    // Binds the quad indices to a vertex array, now and whenever they grow.
    void AttachQuadIndices(GLuint vertexArray);
    // Grows the quad indices to cover at least that many quads.
    void EnsureQuadIndices(size_t quads);

    // Sizes an off-screen picture (and makes it on first use); leaves its framebuffer bound.
    void EnsureOffscreen(GlTarget& target, int width, int height, bool depth);
    static void DeleteOffscreen(GlTarget& target);
    // The off-screen picture behind a render target, sized to it; released with the target (its GL objects
    // only while this renderer lives).
    GlTarget& EnsureTarget(RenderTarget& target);

private:
    struct GlTexture {
        GLuint id = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };

    GlState& _state;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::unordered_map<const Texture*, GlTexture> _textures;
    GLuint _white = 0;
    GLuint _samplerRepeat = 0, _samplerClamp = 0, _samplerNearest = 0;
    GLuint _quadIbo = 0;
    size_t _quadIboQuads = 0;
    GLuint _quadUsers[4] = {};  // vertex arrays that draw quads
    int _quadUserCount = 0;
};

}  // namespace engine
