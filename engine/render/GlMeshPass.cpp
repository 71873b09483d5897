/*
 * Turns the scene's mesh renderers into instanced draw calls. Prepare gathers the blob shadows
 * first, then one item per renderer with its material, program variant and shadow mask, sorts the
 * opaque items and uploads one instance record per item. Draw then walks those same lists for each
 * camera, skipping layers the camera leaves out and sorting only the transparent items again.
 * Items point into the uploaded buffer by index and to materials by bare pointer, so both must
 * stay as Prepare left them until the last Draw of the frame.
 */
#include "engine/render/GlMeshPass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlState.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

// Program variants.
enum MeshFeature : int { kMeshUnlit = 1, kMeshTextured = 2, kMeshShadows = 4 };

// Kinds not listed count as unlit: Prepare gives them the UNLIT variant and an empty shadow mask.
bool IsLit(ShaderKind k) {
    switch (k) {
        case ShaderKind::Standard:
        case ShaderKind::Diffuse:
        case ShaderKind::DiffuseTransparent:
        case ShaderKind::GrayScale:
            return true;
        default:
            return false;
    }
}

// Layer 5 gives 32. A layer outside 0 to 31 gives 0, which matches no culling mask, so Draw skips
// such a renderer for every camera.
uint32_t LayerBit(const MeshRenderer& r) {
    const int layer = r.Owner()->Layer();
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Asked only for items of the transparent list; the opaque list is drawn with blending off
// whatever the kind.
GlBlend BlendOf(ShaderKind k) {
    switch (k) {
        case ShaderKind::UnlitTransparent:
        case ShaderKind::DiffuseTransparent:
        case ShaderKind::ParticleAlpha:
            return GlBlend::Alpha;
        case ShaderKind::ParticleAdditive:
            return GlBlend::Additive;
        default:
            return GlBlend::None;
    }
}

}  // namespace

// ---- set-up ----

void GlMeshPass::Init() {
    // One instance buffer behind every mesh's vertex array.
    glGenBuffers(1, &_instanceVbo);
    for (int k = 0; k < kMeshKindCount; ++k) {
        const MeshData& data = PrimitiveMesh(static_cast<MeshKind>(k));
        GlMesh& m = _meshes[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &m.ibo);
        // The index buffer binding is stored in the vertex array, so this has to happen while
        // m.vao is bound. The array buffer binding is not stored there; each attribute pointer
        // remembers the buffer bound when it was set.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.count = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        // These attributes advance once per instance: the model matrix takes 3 to 6, the colour 7,
        // the shadow mask 8 and the normal matrix 9 to 11. Their pointers are set in Draw, as they
        // depend on where a batch starts.
        for (int a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    _instances.reserve(1024);
    _opaque.reserve(1024);
    _transparent.reserve(256);
}

void GlMeshPass::Shutdown() {
    for (GlMesh& m : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    glDeleteBuffers(1, &_instanceVbo);
    _instanceVbo = 0;
    for (GLuint& p : _programs) {
        if (p) glDeleteProgram(p);
        // With the name zeroed, Program would build the variant again on its next use.
        p = 0;
    }
}

// The feature bits serve directly as the index into _programs and _uniforms, so a new bit needs
// kVariants doubled. A failed build leaves the entry 0, and the next request tries again.
GLuint GlMeshPass::Program(int features) {
    if (_programs[features]) return _programs[features];
    std::string defines;
    if (features & kMeshUnlit) defines += "#define UNLIT\n";
    if (features & kMeshTextured) defines += "#define TEXTURED\n";
    if (features & kMeshShadows) defines += "#define SHADOWS\n";
    std::string why;
    GLuint p = gl::BuildProgram(gl::kMeshVertex, gl::kMeshFragment, why, defines.c_str(), true);
    if (!p) {
        Log::Error("Mesh program: " + why);
        return 0;
    }
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    // The order has to match the fields of Uniforms. A name that the variant does not use gives
    // -1, which the glUniform calls ignore, so Draw can set most values without asking which
    // variant it has.
    _uniforms[features] = {u("uViewProj"), u("uCameraPos"),     u("uLightDir"),  u("uLightColor"),
                           u("uFog"),      u("uSpec"),          u("uSpecPower"), u("uColor"),
                           u("uGray"),     u("uAmbient"),       u("uFogColor"),  u("uShadowCount"),
                           u("uShadows"),  u("uShadowStrength")};
    _state.UseProgram(p);
    glUniform1i(u("uTex"), 0);
    _programs[features] = p;
    return p;
}

// ---- the frame ----

void GlMeshPass::Prepare(const ScreenCover& cover) {
    const Camera* main = Camera::Main();
    // Without a main camera, distances are measured from the world origin.
    const Vec3 eye = main ? main->GetTransform().Position() : Vec3(0);
    _opaque.clear();
    _transparent.clear();
    _instances.clear();
    _shadowCount = 0;
    // An inverted box, so that the first projected rectangle replaces it through min and max. It
    // stays inverted when nothing is collected.
    _screenBounds = Vec4(1e30f, 1e30f, -1e30f, -1e30f);
    _screenBoundsKnown = cover.count > 0;
    // Shadows need a loop of their own, since each item's mask is tested against the whole list.
    // The cover is not asked here, so a hidden renderer still casts its shadow. Casters beyond
    // kMaxShadows are left out in the order of All().
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsDrawn() || !r->CastsBlobShadow() || _shadowCount == kMaxShadows) continue;
        Bounds b = r->WorldBounds();
        _shadowLayers[_shadowCount] = LayerBit(*r);
        // The radius is 0.6 of the larger horizontal size, at least 0.05, and is stored inverted:
        // a box 2 wide and 1 deep gives radius 1.2 and a last component of about 0.83.
        _shadows[_shadowCount++] = Vec4(b.center.x, b.Min().y, b.center.z,
                                        1.0f / std::max(0.05f, 0.6f * std::max(b.size.x, b.size.z)));
    }
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsDrawn()) continue;
        if (cover.count) {
            Vec4 rect;
            const Bounds bounds = r->WorldBounds();
            // Skipped before the rectangle is merged, so hidden renderers do not widen the screen
            // bounds.
            if (cover.Hides(bounds)) continue;
            if (cover.Project(bounds, rect))
                _screenBounds = Vec4(glm::min(Vec2(_screenBounds), Vec2(rect)),
                                     glm::max(Vec2(_screenBounds.z, _screenBounds.w), Vec2(rect.z, rect.w)));
            else
                _screenBoundsKnown = false;
        }
        const Material* m = r->GetMaterial() ? r->GetMaterial().get() : &_defaultMaterial;
        // The blob shadows whose disc overlaps this renderer and that start above its bottom.
        uint32_t mask = 0;
        const uint32_t layer = LayerBit(*r);
        // Without shadows, or for an unlit kind, the mask stays 0 and the box is not needed.
        if (_shadowCount && IsLit(m->Kind())) {
            Bounds b = r->WorldBounds();
            const Vec3 lo = b.Min(), hi = b.Max();
            for (int i = 0; i < _shadowCount; ++i) {
                const Vec4& sh = _shadows[i];
                float radius = 1.0f / sh.w;
                // The disc is tested as its bounding square, so a box near a corner may pass
                // without being touched. For a shadow at x 0 with radius 1.2, a box from x 1 to 3
                // passes and one from 1.5 to 3 does not. The 0.05 lets a box whose bottom is level
                // with the caster's, or just above it, still count.
                if (_shadowLayers[i] == layer && lo.y < sh.y + 0.05f && lo.x < sh.x + radius &&
                    hi.x > sh.x - radius && lo.z < sh.z + radius && hi.z > sh.z - radius)
                    mask |= 1u << i;
            }
        }
        // A lit renderer that no shadow reaches shares the variant without shadows. Lit and
        // textured with mask 5 gives 4 + 2 = 6; unlit and textured gives 1 + 2 = 3.
        int features = IsLit(m->Kind()) ? (mask ? kMeshShadows : 0) : kMeshUnlit;
        if (m->MainTexture()) features |= kMeshTextured;
        float distance = glm::distance(r->GetTransform().Position(), eye);
        (m->IsTransparent() ? _transparent : _opaque)
            .push_back({m, r->Mesh(), r, 0, distance, mask, features, layer});
    }
    // Batches by program, material and mesh; near to far inside a batch, so that hidden pixels fail the
    // depth test before they are shaded.
    std::sort(_opaque.begin(), _opaque.end(), [](const Item& a, const Item& b) {
        if (a.features != b.features) return a.features < b.features;
        // The address order has no meaning of its own; it only brings equal materials together.
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Instances in batch order, so that each batch is one contiguous run.
    for (std::vector<Item>* list : {&_opaque, &_transparent})
        for (Item& item : *list) {
            // Taken after the opaque sort, so neighbours in that list are neighbours in the
            // buffer. Draw can reorder the transparent items later without touching their instance
            // data, because each carries its index.
            item.instance = static_cast<int>(_instances.size());
            const Mat4& model = item.renderer->GetTransform().LocalToWorld();
            // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
            // a model stretched by 2 along x scales a normal's x by 0.5.
            _instances.push_back({model,
                                  item.renderer->BaseColor(),
                                  item.shadows,
                                  glm::transpose(glm::inverse(glm::mat3(model))),
                                  {}});
        }

    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // Counts at least one instance, so the buffer has storage even in a frame with nothing to
    // draw.
    size_t bytes = std::max<size_t>(_instances.size(), 1) * sizeof(Instance);
    if (bytes > _instanceCapacity) _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (!_instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance)),
                        _instances.data());
}

void GlMeshPass::Draw(const Camera& camera) {
    Mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    Vec3 camPos = camera.GetTransform().Position();
    // Without a sun the light is black, and its direction is still a unit vector.
    Vec3 lightDir(0, -1, 0), lightColor(0);
    if (Light* sun = Light::Sun()) {
        lightDir = glm::normalize(sun->Direction());
        lightColor = Vec3(sun->Color()) * sun->Intensity();
    }
    const Vec3 ambient(RenderSettings::AmbientLight()), fogColor(RenderSettings::FogColor());
    // Start, end and an on/off switch of 1 or 0 travel in one vector.
    const Vec3 fog(RenderSettings::FogStart(), RenderSettings::FogEnd(), RenderSettings::Fog() ? 1.0f : 0.0f);
    const float shadowStrength = RenderSettings::BlobShadowStrength();
    // Numbers this call, from 1 up, so the zeros that _passSet starts with match no pass. Uniforms
    // stay in a program between draws, and a variant whose entry equals this number already holds
    // the camera's values.
    ++_pass;
    glBindSampler(0, _resources.RepeatSampler());

    // A variant takes this camera's values the first time the pass uses it.
    auto useVariant = [&](int features) -> const Uniforms* {
        GLuint p = Program(features);
        if (!p) return nullptr;
        _state.UseProgram(p);
        const Uniforms& u = _uniforms[features];
        if (_passSet[features] != _pass) {
            _passSet[features] = _pass;
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(u.cameraPos, 1, glm::value_ptr(camPos));
            glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
            glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(u.fog, 1, glm::value_ptr(fog));
            glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
            glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));
            if (features & kMeshShadows) {
                glUniform1i(u.shadowCount, _shadowCount);
                if (_shadowCount) glUniform4fv(u.shadows, _shadowCount, glm::value_ptr(_shadows[0]));
                glUniform1f(u.shadowStrength, shadowStrength);
            }
        }
        return &u;
    };
    const Material* current = nullptr;
    int currentFeatures = -1;
    bool drawable = false;
    auto useMaterial = [&](const Material* m, int features) {
        // A failure is remembered as well: following batches with the same material and variant
        // get false without another build attempt.
        if (m == current && features == currentFeatures) return drawable;
        current = m;
        currentFeatures = features;
        const Uniforms* u = useVariant(features);
        drawable = u != nullptr;
        if (!u) return false;
        const ShaderKind k = m->Kind();
        glUniform4fv(u->color, 1, glm::value_ptr(m->Color()));
        glUniform1f(u->gray, k == ShaderKind::GrayScale ? 1.0f : 0.0f);
        const bool shiny = k == ShaderKind::Standard || k == ShaderKind::GrayScale;
        const float gloss = std::clamp(m->Glossiness(), 0.0f, 1.0f);
        glUniform1f(u->spec, shiny ? gloss * 0.4f : 0.0f);
        // Gloss 0 gives an exponent of 2, 0.5 gives 64 and 1 gives 2048.
        glUniform1f(u->specPower, std::exp2(10.0f * gloss + 1.0f));
        if (features & kMeshTextured) glBindTexture(GL_TEXTURE_2D, _resources.TextureId(m->MainTexture()));
        return true;
    };
    auto draw = [&](MeshKind mesh, int first, int count) {
        const GlMesh& g = _meshes[static_cast<int>(mesh)];
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        // The draw call below takes no first instance, so the attribute pointers are moved
        // instead: with first 3, every offset starts 3 * sizeof(Instance) bytes into the buffer.
        const size_t base = static_cast<size_t>(first) * sizeof(Instance);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + sizeof(Vec4) * c));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + sizeof(Mat4)));
        // The integer form hands the mask over bit for bit; the plain call would convert it to a
        // float.
        glVertexAttribIPointer(8, 1, GL_UNSIGNED_INT, sizeof(Instance),
                               reinterpret_cast<void*>(base + offsetof(Instance, shadows)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(
                9 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<void*>(base + offsetof(Instance, normalMatrix) + sizeof(glm::vec3) * c));
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_SHORT, nullptr, count);
    };

    // Items of layers the camera leaves out split a batch into the runs around them.
    const uint32_t layers = camera.CullingMask();
    auto seen = [layers](const Item& item) { return (item.layer & layers) != 0; };
    _state.SetDepth(GlDepth::TestAndWrite);
    _state.SetBlend(GlBlend::None);
    for (size_t i = 0; i < _opaque.size();) {
        if (!seen(_opaque[i])) {
            ++i;
            continue;
        }
        // Grows the run while material, mesh, variant and visibility hold. Opaque order is also
        // instance order, so items 4 to 6 are three adjacent records and take one call with a
        // count of 3.
        size_t j = i + 1;
        while (j < _opaque.size() && _opaque[j].material == _opaque[i].material &&
               _opaque[j].mesh == _opaque[i].mesh && _opaque[j].features == _opaque[i].features &&
               seen(_opaque[j]))
            ++j;
        if (useMaterial(_opaque[i].material, _opaque[i].features)) {
            // Quads are drawn from both sides; the other meshes have culling on.
            _state.SetCull(_opaque[i].mesh != MeshKind::Quad);
            draw(_opaque[i].mesh, _opaque[i].instance, static_cast<int>(j - i));
        }
        i = j;
    }

    if (_transparent.empty()) return;
    // Prepare measured from the main camera, but blending needs the order of the camera being
    // drawn. The position comes from the translation column of the model matrix.
    for (Item& item : _transparent)
        item.distance = glm::length(Vec3(_instances[item.instance].model[3]) - camPos);
    std::sort(_transparent.begin(), _transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    // Depth is tested but no longer written, so one transparent surface does not cut away another
    // drawn after it.
    _state.SetDepth(GlDepth::Test);
    for (const Item& item : _transparent) {
        if (!seen(item) || !useMaterial(item.material, item.features)) continue;
        _state.SetBlend(BlendOf(item.material->Kind()));
        _state.SetCull(item.mesh != MeshKind::Quad);
        // One instance per call, since the far-to-near order can mix meshes and materials.
        draw(item.mesh, item.instance, 1);
    }
}

}  // namespace engine
