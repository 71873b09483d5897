// Materials and mesh renderers, headless.

#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "RenderScene.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Checks how a shader name picks a material's kind, how properties read back by name, and how mesh
// renderers share materials, join the registry and report world bounds. The Material and Meshes
// cases work on objects directly, while the MeshRendererTest cases place renderers in the
// RenderScene fixture's scene and step its _app where a destroyed object has to go. The last test
// walks the primitive meshes triangle by triangle.
TEST(Material, ShaderNamesMapToPrograms) {
    struct Case {
        const char* name;
        ShaderKind kind;
        bool transparent;
    } cases[] = {
        {"Standard", ShaderKind::Standard, false},
        {"Legacy Shaders/Diffuse", ShaderKind::Diffuse, false},
        {"Custom/GrayScale", ShaderKind::GrayScale, false},
        {"Unlit/Color", ShaderKind::Unlit, false},
        {"Unlit/Transparent", ShaderKind::UnlitTransparent, true},
        {"Particles/Additive", ShaderKind::ParticleAdditive, true},
    };
    for (const Case& c : cases) {
        Material m(c.name);
        EXPECT_EQ(m.Kind(), c.kind) << c.name;
        EXPECT_EQ(m.IsTransparent(), c.transparent) << c.name;
    }
}

TEST(Material, AnUnknownShaderDrawsAsStandardAndSaysSoOnce) {
    LogCapture log;
    Material a("Custom/NoSuchShader");
    // The same unknown name a second time: the count of 1 below holds only if this one stays
    // quiet.
    Material b("Custom/NoSuchShader");
    EXPECT_EQ(a.Kind(), ShaderKind::Standard);
    // The fallback changes the kind alone; the name asked for is kept.
    EXPECT_EQ(a.ShaderName(), "Custom/NoSuchShader");
    EXPECT_EQ(log.Count("Unknown shader \"Custom/NoSuchShader\", drawing it as Standard"), 1);
}

TEST(Material, PropertiesByName) {
    Material m("Custom/GrayScale");
    const Vec4 grey(123 / 255.0f, 123 / 255.0f, 123 / 255.0f, 1);
    // Taken before any setter, so the later check shows that the version grew, not by how much.
    uint64_t v = m.Version();
    m.SetColor("_Color", grey);
    m.SetFloat("_Glossiness", 0);
    m.SetColor("_EmissionColor", Vec4(1, 0, 0, 1));
    auto tex = Texture::Solid(1, 2, 3);
    m.SetTexture("_MainTex", tex);
    EXPECT_GT(m.Version(), v);
    EXPECT_EQ(m.GetColor("_Color"), grey);
    EXPECT_EQ(m.Color(), grey);
    EXPECT_EQ(m.Glossiness(), 0);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
    // Unset textures read as null and unset floats as 0. A 0 is therefore ambiguous: _Glossiness
    // was set to 0 and _Missing never was, and just HasProperty tells them apart.
    EXPECT_EQ(m.GetTexture("_Other"), nullptr);
    EXPECT_EQ(m.GetFloat("_Missing"), 0);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_Missing"));
}

class MeshRendererTest : public test::RenderScene {};

TEST_F(MeshRendererTest, SharedMaterialsChangeTogetherUntilMadeUnique) {
    auto shared = Material::Create("Legacy Shaders/Diffuse");
    MeshRenderer* a = AddMesh(MeshKind::Box, Vec3(0), Vec3(1), shared);
    MeshRenderer* b = AddMesh(MeshKind::Box, Vec3(0), Vec3(1), shared);
    shared->SetColor(Vec4(1, 0, 0, 1));
    EXPECT_EQ(b->GetMaterial()->Color(), Vec4(1, 0, 0, 1));
    // The first call gives this renderer a material of its own, so green reaches a while b keeps
    // the shared red.
    a->UniqueMaterial().SetColor(Vec4(0, 1, 0, 1));
    EXPECT_EQ(a->GetMaterial()->Color(), Vec4(0, 1, 0, 1));
    EXPECT_EQ(b->GetMaterial()->Color(), Vec4(1, 0, 0, 1));
    Material* own = a->GetMaterial().get();
    a->UniqueMaterial();
    EXPECT_EQ(a->GetMaterial().get(), own);  // already its own
}

TEST_F(MeshRendererTest, RegistryFollowsEnableActiveAndDestroy) {
    MeshRenderer* r = AddMesh(MeshKind::Sphere, Vec3(0), Vec3(1), nullptr);
    auto registered = [&] {
        // Looks the list up afresh at each call and compares addresses without following r.
        const auto& all = MeshRenderer::All();
        return std::find(all.begin(), all.end(), r) != all.end();
    };
    EXPECT_TRUE(registered());
    r->SetEnabled(false);
    EXPECT_FALSE(registered());
    // Enabled again first, so the inactive owner is the one reason left for r to be missing.
    r->SetEnabled(true);
    r->Owner()->SetActive(false);
    EXPECT_FALSE(registered());
    r->Owner()->SetActive(true);
    EXPECT_TRUE(registered());
    Destroy(r->Owner());
    _app.Step();
    EXPECT_TRUE(MeshRenderer::All().empty());
}

TEST_F(MeshRendererTest, WorldBoundsFollowTheTransform) {
    MeshRenderer* r = AddMesh(MeshKind::Cylinder, Vec3(1, 2, 3), Vec3(2, 1, 2), nullptr);
    Bounds b = r->WorldBounds();
    // The cylinder is 1 x 2 x 1 before scaling, so (2, 1, 2) makes it 2 x 2 x 2, reaching 1 each
    // way from (1, 2, 3).
    EXPECT_LT(glm::length(b.Min() - Vec3(0, 1, 2)), 1e-4f);
    EXPECT_LT(glm::length(b.Max() - Vec3(2, 3, 4)), 1e-4f);
    // Scale has to apply before the turn: the scaled 2 x 2 side view stays 2 x 2, whereas scaling
    // after it would give 4 x 1.
    r->GetTransform().SetEulerAngles(Vec3(0, 0, 90));  // lying on its side
    b = r->WorldBounds();
    EXPECT_NEAR(b.size.x, 2, 1e-3);
    EXPECT_NEAR(b.size.y, 2, 1e-3);
}

TEST(Meshes, EveryPrimitiveHasItsSizeAndOutwardTriangles) {
    struct Case {
        MeshKind kind;
        Vec3 size;
    } cases[] = {
        {MeshKind::Box, {1, 1, 1}},     {MeshKind::Sphere, {1, 1, 1}}, {MeshKind::Cylinder, {1, 2, 1}},
        {MeshKind::Capsule, {1, 2, 1}}, {MeshKind::Cone, {1, 1, 1}},   {MeshKind::Plane, {10, 0, 10}},
        {MeshKind::Quad, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const MeshData& m = PrimitiveMesh(c.kind);
        EXPECT_LT(glm::length(m.bounds.size - c.size), 1e-3f) << MeshKindName(c.kind);
        EXPECT_LT(glm::length(m.bounds.center), 1e-3f) << MeshKindName(c.kind);
        // Whole triples only, or the t + 1 and t + 2 reads below would run past the end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& d = m.vertices[m.indices[t + 2]];
            // The cross product of two edges points along the side the winding faces, so swapping
            // two indices flips its sign.
            Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // a sliver at a pole
            // Summing the three corner normals gives a rough outward direction for curved surfaces
            // too; a triangle wound inwards makes the product negative.
            ASSERT_GE(glm::dot(face, a.normal + b.normal + d.normal), 0)
                << MeshKindName(c.kind) << " triangle " << t / 3;
        }
    }
    EXPECT_EQ(PrimitiveMesh(MeshKind::Quad).vertices[0].normal,
              Vec3(0, 0, -1));  // faces a camera looking along +Z
}

}  // namespace
}  // namespace engine
