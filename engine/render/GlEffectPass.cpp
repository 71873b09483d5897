/*
 * Draws the vertices that the effect geometry holds as indexed quads, four vertices and six
 * indices each. Init has to succeed before the first Draw, and Build has to run for a camera
 * before its Draw, which takes whatever vertices and batches are there at that moment. Vertices
 * are uploaded anew on each Draw that has some, while the quad indices come from _resources.
 */
#include "engine/render/GlEffectPass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlState.h"

namespace engine {

bool GlEffectPass::Init(std::string& error) {
    std::string why;
    _program = gl::BuildProgram(gl::kEffectVertex, gl::kEffectFragment, why);
    if (!_program) {
        error = "effect program: " + why;
        return false;
    }
    _viewProj = glGetUniformLocation(_program, "uViewProj");
    _soft = glGetUniformLocation(_program, "uSoft");
    _state.UseProgram(_program);
    // A sampler uniform keeps its value in the program, so unit 0 is set just once; Draw binds its
    // textures and sampler for that unit.
    glUniform1i(glGetUniformLocation(_program, "uTex"), 0);

    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glBindVertexArray(0);
    _resources.AttachQuadIndices(_vao);
    return true;
}

void GlEffectPass::Shutdown() {
    // GL ignores the name 0 in these calls, so this also works after an Init that failed at the
    // program.
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
    _vbo = _vao = _program = 0;
}

void GlEffectPass::Draw(const Camera& camera) {
    const std::vector<EffectVertex>& vertices = _geometry.Vertices();
    if (vertices.empty()) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    size_t bytes = vertices.size() * sizeof(EffectVertex);
    // Growth at least doubles: with 1000 bytes held, a need of 1100 gives 2000 and a need of 5000
    // gives 5000.
    if (bytes > _capacity) _capacity = std::max(bytes, _capacity * 2);
    // Passing null gives the buffer fresh storage, so the upload need not wait for draws that
    // still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    _resources.EnsureQuadIndices(vertices.size() / 4);
    // Bound again so that the draws use this vertex array whatever the call above left bound.
    glBindVertexArray(_vao);

    _state.UseProgram(_program);
    Mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(_viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindSampler(0, _resources.ClampSampler());
    _state.SetDepth(GlDepth::Test);
    _state.SetCull(false);
    for (const EffectBatch& b : _geometry.Batches()) {
        _state.SetBlend(b.additive ? GlBlend::Additive : GlBlend::Alpha);
        glUniform1i(_soft, static_cast<int>(b.shape));
        glBindTexture(GL_TEXTURE_2D, _resources.TextureId(b.texture));
        // A batch with firstQuad 2 and quadCount 3 draws 18 indices from byte offset 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
    }
}

}  // namespace engine
