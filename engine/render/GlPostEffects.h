#pragma once
// The main camera's post effects: with a blur or a colour grading on, the camera draws into an
// off-screen picture, which is blurred at half size and graded on its way to the screen.

#include <GL/glew.h>

#include <string>

#include "engine/render/GlResources.h"

namespace engine {

class Camera;
class GlState;

class GlPostEffects {
public:
    GlPostEffects(GlState& state, GlResources& resources) : _state(state), _resources(resources) {}
    GlPostEffects(const GlPostEffects&) = delete;
    GlPostEffects& operator=(const GlPostEffects&) = delete;

    // Needs the context current; false (and the reason in error) when a program does not build.
    bool Init(std::string& error);
    void Shutdown();

    // The camera is the main one, draws to the screen, and has an enabled blur or grading.
    static bool Wants(const Camera& camera);
    // Binds the off-screen picture the camera draws into instead of the screen.
    void Begin(int width, int height);
    // Blurs and grades the picture onto the screen.
    void Composite(const Camera& camera, int width, int height);

private:
    GlState& _state;
    GlResources& _resources;
    GLuint _gradeProgram = 0, _blurProgram = 0;
    GLint _gradeOn = -1, _grading = -1, _gradeTint = -1, _blurStep = -1;
    GLuint _emptyVao = 0;  // full-screen triangles make their corners from the vertex number
    GlTarget _picture, _blurA, _blurB;
};

}  // namespace engine
