#pragma once
// The GL state the renderer's passes share, as last set: a program, framebuffer, blend, depth or cull
// change reaches GL only when it differs from what is already there.

#include <GL/glew.h>

namespace engine {

// How a draw blends into the picture.
enum class GlBlend : int { None, Alpha, Additive };

// How a draw uses the depth buffer: tests pass on less or equal; Overwrite writes whatever is there.
enum class GlDepth : int { Off, Test, TestAndWrite, Overwrite };

class GlState {
public:
    void UseProgram(GLuint program);
    void BindFramebuffer(GLuint fbo);
    // Alpha: straight alpha over the picture; Additive: added, alpha kept.
    void SetBlend(GlBlend blend);
    void SetDepth(GlDepth mode);
    void SetCull(bool on);

private:
    GLuint _program = ~0u;
    GLuint _fbo = ~0u;
    GlBlend _blend = GlBlend::None;
    bool _blendKnown = false;
    GlDepth _depth = GlDepth::Off;
    bool _depthKnown = false;
    int _cull = -1;  // unknown
};

}  // namespace engine
