#pragma once
// The effect pass: particles and trails, built on the CPU for each camera and blended over the meshes,
// tested against their depth.

#include <GL/glew.h>

#include <string>

#include "engine/render/EffectGeometry.h"
#include "engine/render/ScreenCover.h"

namespace engine {

class Camera;
class GlResources;
class GlState;

class GlEffectPass {
public:
    GlEffectPass(GlState& state, GlResources& resources) : _state(state), _resources(resources) {}
    GlEffectPass(const GlEffectPass&) = delete;
    GlEffectPass& operator=(const GlEffectPass&) = delete;

    // Needs the context current; false (and the reason in error) when the program does not build.
    bool Init(std::string& error);
    void Shutdown();

    // Takes the frame's effects, once a frame before any camera draws.
    void Prepare() { _geometry.Collect(); }
    // Builds them as the camera sees them; particles wholly under the cover are left out.
    void Build(const Camera& camera, const ScreenCover& cover) { _geometry.Build(camera, cover); }
    // The world box around what Build made; false when it made nothing.
    bool BuiltBounds(Bounds& box) const { return _geometry.VertexBounds(box); }
    // Draws what Build made for the camera into the bound framebuffer.
    void Draw(const Camera& camera);

private:
    GlState& _state;
    GlResources& _resources;
    EffectGeometry _geometry;
    GLuint _program = 0;
    GLint _viewProj = -1, _soft = -1;
    GLuint _vao = 0, _vbo = 0;
    size_t _capacity = 0;
};

}  // namespace engine
