/*
 * Redirects a camera's drawing into a picture and carries that picture to the default framebuffer
 * with full-screen triangles. Begin comes before the camera draws and Composite after it, for a
 * camera that Wants accepted. The grade program doubles as the plain copy: with blur off, one draw
 * grades and copies; with blur on, grading happens on the way down to half size, the blur follows,
 * and the last copy runs ungraded.
 */
#include "engine/render/GlPostEffects.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlState.h"

namespace engine {

bool GlPostEffects::Init(std::string& error) {
    struct ProgramSpec {
        GLuint* out;
        const char* fragment;
        const char* name;
    } specs[] = {{&_gradeProgram, gl::kGradeFragment, "grade"}, {&_blurProgram, gl::kBlurFragment, "blur"}};
    for (const ProgramSpec& s : specs) {
        std::string why;
        *s.out = gl::BuildProgram(gl::kFullscreenVertex, s.fragment, why);
        if (!*s.out) {
            error = std::string(s.name) + " program: " + why;
            return false;
        }
        _state.UseProgram(*s.out);
        glUniform1i(glGetUniformLocation(*s.out, "uTex"), 0);
    }
    _gradeOn = glGetUniformLocation(_gradeProgram, "uGrade");
    _grading = glGetUniformLocation(_gradeProgram, "uGrading");
    _gradeTint = glGetUniformLocation(_gradeProgram, "uTint");
    _blurStep = glGetUniformLocation(_blurProgram, "uStep");
    // A core profile context needs some vertex array bound to draw, even when no attribute is
    // read.
    glGenVertexArrays(1, &_emptyVao);
    return true;
}

void GlPostEffects::Shutdown() {
    for (GlTarget* t : {&_picture, &_blurA, &_blurB}) GlResources::DeleteOffscreen(*t);
    glDeleteVertexArrays(1, &_emptyVao);
    for (GLuint p : {_gradeProgram, _blurProgram}) glDeleteProgram(p);
    _emptyVao = _gradeProgram = _blurProgram = 0;
}

bool GlPostEffects::Wants(const Camera& camera) {
    if (camera.TargetTexture() || &camera != Camera::Main()) return false;
    auto* blur = camera.GetComponent<BlurEffect>();
    auto* grade = camera.GetComponent<ColorGrading>();
    return (blur && blur->Enabled()) || (grade && grade->Enabled());
}

void GlPostEffects::Begin(int width, int height) {
    _resources.EnsureOffscreen(_picture, width, height, true);
    _state.BindFramebuffer(_picture.fbo);
}

void GlPostEffects::Composite(const Camera& camera, int w, int h) {
    auto* blur = camera.GetComponent<BlurEffect>();
    auto* grade = camera.GetComponent<ColorGrading>();
    bool blurOn = blur && blur->Enabled();
    bool gradeOn = grade && grade->Enabled();
    _state.SetDepth(GlDepth::Off);
    _state.SetBlend(GlBlend::None);
    _state.SetCull(false);
    glBindVertexArray(_emptyVao);
    glBindSampler(0, _resources.ClampSampler());

    _state.UseProgram(_gradeProgram);
    glUniform1i(_gradeOn, gradeOn ? 1 : 0);
    if (gradeOn) {
        glUniform4f(_grading, grade->Saturation(), grade->Contrast(), grade->Brightness(), 0);
        glUniform3fv(_gradeTint, 1, glm::value_ptr(Vec3(grade->Tint())));
    }
    GLuint source = _picture.color;
    if (blurOn) {
        // Blur at half size: cheaper and wider for the same taps.
        int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
        // Halves round down but never reach 0: a window of 1921 by 1 gives 960 by 1.
        _resources.EnsureOffscreen(_blurA, hw, hh, false);
        _resources.EnsureOffscreen(_blurB, hw, hh, false);
        _state.BindFramebuffer(_blurA.fbo);
        glViewport(0, 0, hw, hh);
        glBindTexture(GL_TEXTURE_2D, _picture.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        _state.UseProgram(_blurProgram);
        // A radius of 8 gives a step of 2 half-size texels; radii below 2 stay at the 0.5 floor.
        // Dividing by hw or hh turns the step into texture coordinates.
        float tap = std::max(0.5f, blur->Radius() * 0.25f);  // sigma of two taps ~ the radius in full pixels
        // Each round blurs across into B and then down into A, so the result lies in A after any
        // number of rounds, zero included. Two targets are needed because a texture cannot be read
        // reliably while it is being drawn into.
        for (int i = 0; i < blur->Iterations(); ++i) {
            _state.BindFramebuffer(_blurB.fbo);
            glBindTexture(GL_TEXTURE_2D, _blurA.color);
            glUniform2f(_blurStep, tap / hw, 0);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            _state.BindFramebuffer(_blurA.fbo);
            glBindTexture(GL_TEXTURE_2D, _blurB.color);
            glUniform2f(_blurStep, 0, tap / hh);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        _state.UseProgram(_gradeProgram);
        // The picture was graded on its way into A; leaving this on would grade it twice.
        glUniform1i(_gradeOn, 0);
        source = _blurA.color;
    }
    _state.BindFramebuffer(0);
    // Undoes the half-size viewport that the blur set.
    glViewport(0, 0, w, h);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine
