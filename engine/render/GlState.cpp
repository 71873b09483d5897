/*
 * Passes the renderer's state changes on to GL only when they differ from a cached copy. The copy
 * holds only what went through these setters, so code that changes the same state directly leaves
 * it out of date.
 */
#include "engine/render/GlState.h"

namespace engine {

void GlState::UseProgram(GLuint program) {
    if (_program != program) glUseProgram(_program = program);
}

void GlState::BindFramebuffer(GLuint fbo) {
    if (_fbo != fbo) glBindFramebuffer(GL_FRAMEBUFFER, _fbo = fbo);
}

void GlState::SetBlend(GlBlend blend) {
    // None is also the initial value of _blend, so without the flag a first request for None would
    // be skipped unsent.
    if (_blendKnown && _blend == blend) return;
    _blendKnown = true;
    _blend = blend;
    if (blend == GlBlend::None) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == GlBlend::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

void GlState::SetDepth(GlDepth mode) {
    if (_depthKnown && _depth == mode) return;
    _depthKnown = true;
    _depth = mode;
    if (mode == GlDepth::Off) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        // Overwrite keeps the test enabled with GL_ALWAYS, because GL writes no depth while the
        // test is disabled.
        glDepthFunc(mode == GlDepth::Overwrite ? GL_ALWAYS : GL_LEQUAL);
    }
    // The mask also governs glClear, so a depth clear needs a writing mode set first.
    glDepthMask(mode == GlDepth::TestAndWrite || mode == GlDepth::Overwrite ? GL_TRUE : GL_FALSE);
}

void GlState::SetCull(bool on) {
    if (_cull == static_cast<int>(on)) return;
    _cull = on;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

}  // namespace engine
