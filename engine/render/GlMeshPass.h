#pragma once
// The mesh pass: the frame's drawn mesh renderers, instanced in batches by program variant, material
// and mesh; opaque ones near to far, then transparent ones far to near. Lit surfaces take the sun, the
// ambient light, fog, and the soft round shadows that renderers asking for one cast straight down.

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ScreenCover.h"

namespace engine {

class Camera;
class GlResources;
class GlState;
class MeshRenderer;

class GlMeshPass {
public:
    GlMeshPass(GlState& state, GlResources& resources) : _state(state), _resources(resources) {}
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;

    // Needs the context current.
    void Init();
    void Shutdown();

    // Collects the frame's renderers and their blob shadows, once a frame before any camera draws; those
    // wholly under the cover are left out. Distances for ordering come from the main camera.
    void Prepare(const ScreenCover& cover);
    // Draws what Prepare collected as the camera sees it (the layers of its culling mask), into the bound
    // framebuffer.
    void Draw(const Camera& camera);
    // The window pixels (min x, min y, max x, max y) that the collected renderers can reach as the cover's
    // camera sees them; false when Prepare had no cover or one of them lies partly behind the camera.
    bool ScreenBounds(Vec4& rect) const {
        rect = _screenBounds;
        return _screenBoundsKnown;
    }

private:
    static constexpr int kMaxShadows = 8;
    static constexpr int kVariants = 8;  // of MeshFeature bits

    // Per-instance data, as the vertex arrays read it.
    struct Instance {
        Mat4 model;
        Vec4 color;
        uint32_t shadows;  // bit i: blob shadow i can reach this instance
        glm::mat3 normalMatrix;
        uint32_t pad[2];
    };
    // One drawn mesh renderer this frame.
    struct Item {
        const Material* material;
        MeshKind mesh;
        const MeshRenderer* renderer;
        int instance;
        float distance;
        uint32_t shadows;  // bit i: blob shadow i can reach it
        int features;      // program variant
        uint32_t layer;    // the bit of its object's layer, for cameras' culling masks
    };
    // Uniform locations of a program variant (some are -1 in some variants).
    struct Uniforms {
        GLint viewProj, cameraPos, lightDir, lightColor, fog, spec, specPower, color, gray, ambient, fogColor,
            shadowCount, shadows, shadowStrength;
    };
    struct GlMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };

    // The program of a variant, built on first use (0 when it does not build).
    GLuint Program(int features);

    GlState& _state;
    GlResources& _resources;
    GLuint _programs[kVariants] = {};
    Uniforms _uniforms[kVariants] = {};
    uint64_t _passSet[kVariants] = {};  // the pass whose camera values a variant holds
    uint64_t _pass = 0;
    GlMesh _meshes[kMeshKindCount];
    GLuint _instanceVbo = 0;
    size_t _instanceCapacity = 0;
    Material _defaultMaterial{"Standard"};

    // Per-frame lists, kept to avoid allocations after warm-up.
    std::vector<Instance> _instances;
    std::vector<Item> _opaque, _transparent;
    Vec4 _shadows[kMaxShadows];                // centre x, bottom y, centre z, 1 / radius
    uint32_t _shadowLayers[kMaxShadows] = {};  // a shadow falls only on its caster's layer
    int _shadowCount = 0;
    Vec4 _screenBounds{0};
    bool _screenBoundsKnown = false;
};

}  // namespace engine
