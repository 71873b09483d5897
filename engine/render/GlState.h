#pragma once
// The GL state the renderer's passes share, as last set: a program, framebuffer, blend, depth or cull
// change reaches GL only when it differs from what is already there.

#include <GL/glew.h>

namespace engine {

// How a draw blends into the picture.
enum class GlBlend : int { None, Alpha, Additive };

// How a draw uses the depth buffer.
enum class GlDepth : int { Off, Test, TestAndWrite };

class GlState {
public:
    void UseProgram(GLuint program);
    void BindFramebuffer(GLuint fbo);
    // Alpha: straight alpha over the picture; Additive: added, alpha kept.
    void SetBlend(GlBlend blend);
    // Tests pass on less or equal.
    void SetDepth(GlDepth mode);
    void SetCull(bool on);
    // Whoever sets depth state by hand says so; the next SetDepth then sets it all again.
    void ForgetDepth() { _depthKnown = false; }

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
