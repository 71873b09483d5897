#pragma once
// Small scene-building helpers shared by the rendering tests.

#include "HeadlessApp.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiDrawList.h"

namespace engine::test {

// A headless application whose scene lighting starts and ends at the defaults.
class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        UiDrawList::Current().Clear();
    }
    void TearDown() override {
        RenderSettings::Reset();
        UiDrawList::Current().Clear();
    }

    // A camera at position looking at target.
    Camera* AddCamera(const Vec3& position, const Vec3& target, const Vec4& clear = Vec4(0, 0, 0, 1),
                      bool main = true) {
        SceneObject* o = _app.ActiveScene().CreateObject("Camera");
        if (main) o->SetTag("MainCamera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().LookAt(target);
        auto* c = o->AddComponent<Camera>();
        c->SetClearColor(clear);
        return c;
    }

    MeshRenderer* AddMesh(MeshKind kind, const Vec3& position, const Vec3& scale,
                          std::shared_ptr<Material> material) {
        SceneObject* o = _app.ActiveScene().CreateObject(MeshKindName(kind));
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        return o->AddComponent<MeshRenderer>(kind, std::move(material));
    }

    MeshRenderer* AddUnlit(MeshKind kind, const Vec3& position, const Vec3& scale, const Vec4& color) {
        return AddMesh(kind, position, scale, Material::Create("Unlit/Color", color));
    }

    // No ambient, no fog: lit colours become exact.
    void DarkRoom() {
        RenderSettings::SetAmbientLight(Vec4(0, 0, 0, 1));
        RenderSettings::SetFog(false);
    }

    HeadlessApp _app;
};

}  // namespace engine::test
