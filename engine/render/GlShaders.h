#pragma once
// GLSL 330 sources of the renderer's programs and a small compiled-program holder.

#include <GL/glew.h>

#include <string>

namespace engine::gl {

// Meshes, instanced: per-instance model and normal matrices, base colour and the blob shadows that may
// reach it. Both stages are built with defines (no #version line).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Particles and trails: world-space vertices built on the CPU.
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
// UI quads in window pixels with rounded corners and fills (fragment built with defines).
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// Full-screen passes: copy with optional grading, and one Gaussian blur direction.
extern const char* const kFullscreenVertex;
extern const char* const kGradeFragment;
extern const char* const kBlurFragment;

// A linked program; 0 when compiling failed (the reason is in error). With defines (or vertexToo), the
// sources have no #version line: "#version 330 core" and the defines go before the fragment source, and
// before the vertex source too when vertexToo.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error,
                    const char* defines = nullptr, bool vertexToo = false);

}  // namespace engine::gl
