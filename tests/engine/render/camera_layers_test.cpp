// Cameras' culling masks and cameras that draw between the UI's canvases: a model camera draws its layer
// over a panel and under the canvases above it, and the camera under the UI leaves that layer out.

#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "RenderScene.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

using test::ColorDistance;
using test::PixelAt;

class CameraLayers : public test::RenderScene {};

TEST_F(CameraLayers, AMaskSeesOnlyItsLayers) {
    Camera* camera = AddCamera(Vec3(0, 0, -10), Vec3(0));
    SceneObject* o = _app.ActiveScene().CreateObject("Thing");
    struct Case {
        uint32_t mask;
        int layer;
        bool seen;
    } cases[] = {
        {~0u, 0, true},         {~0u, 31, true},       {1u << 8, 8, true}, {1u << 8, 0, false},
        {~(1u << 8), 8, false}, {~(1u << 8), 9, true}, {~0u, 32, false},   {~0u, -1, false},
    };
    for (const Case& c : cases) {
        camera->SetCullingMask(c.mask);
        o->SetLayer(c.layer);
        EXPECT_EQ(camera->Sees(*o), c.seen) << "mask " << c.mask << " layer " << c.layer;
    }
}

TEST_F(CameraLayers, TheFirstQuadAboveACanvasOrder) {
    UiDrawList list;
    UiQuad q;
    list.Add(q);  // before any canvas: under all of them
    list.BeginCanvas(-5);
    list.Add(q);
    list.BeginCanvas(3);
    list.Add(q);
    list.Add(q);
    list.BeginCanvas(7);
    list.Add(q);
    const struct {
        int order;
        size_t first;
    } cases[] = {{-10, 1}, {-5, 2}, {0, 2}, {3, 4}, {6, 4}, {7, 5}, {100, 5}};
    for (const auto& c : cases) EXPECT_EQ(list.FirstQuadAbove(c.order), c.first) << c.order;
    list.Clear();
    EXPECT_EQ(list.FirstQuadAbove(0), 0u);
}

// Window pixels of a full-screen panel, a model in front of it and a badge over the model.
class ModelOverPanel : public test::RenderScene {
protected:
    static constexpr int kModelLayer = 8;
    // Above and below the model in the picture, clear of it.
    const Vec3 kCourseBox{0, 3, 0}, kStray{0, -3, 0}, kSpark{1.5f, -3, 0};
    const Vec4 sky{0, 0, 0.5f, 1}, panelColor{1, 1, 0, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1},
        badge{0, 0, 1, 1};

    void Build() {
        main = AddCamera(Vec3(0, 0, -10), Vec3(0), sky);
        main->SetCullingMask(~(1u << kModelLayer));
        // The model stands far from the course, in front of its own camera.
        model = AddCamera(Vec3(0, -100, -10), Vec3(0, -100, 0), Vec4(0, 0, 0, 1), false);
        model->SetClearMode(CameraClear::DepthOnly);
        model->SetCullingMask(1u << kModelLayer);
        model->SetDrawOverCanvases(10);
        model->SetDepth(1);
        // The course's own box, which the model camera must leave out, and the model on its layer.
        AddUnlit(MeshKind::Box, kCourseBox, Vec3(1), green);
        AddUnlit(MeshKind::Box, Vec3(0, -100, 0), Vec3(2), red)->Owner()->SetLayer(kModelLayer);
        // A stray model on the layer inside the course camera's view: the course camera leaves it out.
        AddUnlit(MeshKind::Box, kStray, Vec3(1), red)->Owner()->SetLayer(kModelLayer);
        centre = Vec2(Screen::Width() / 2.0f, Screen::Height() / 2.0f);
    }
    void Ui(int panelOrder, int badgeOrder) {
        UiDrawList& ui = UiDrawList::Current();
        ui.Clear();
        UiQuad panel;
        panel.min = Vec2(0);
        panel.max = Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        panel.color = panelColor;
        UiQuad b;
        b.min = centre - Vec2(10);
        b.max = centre + Vec2(10);
        b.color = badge;
        if (panelOrder == badgeOrder) {
            ui.BeginCanvas(panelOrder);
            ui.Add(panel);
            ui.Add(b);
        } else {
            ui.BeginCanvas(panelOrder);
            ui.Add(panel);
            ui.BeginCanvas(badgeOrder);
            ui.Add(b);
        }
    }
    Vec4 At(const Texture& shot, Vec2 p) {
        return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Camera* main = nullptr;
    Camera* model = nullptr;
    Vec2 centre{0};
};

TEST_F(ModelOverPanel, TheModelCameraDrawsBetweenTheCanvases) {
    GL_WINDOW_OR_SKIP(gl);
    Build();
    const Vec2 beside = centre + Vec2(30, 0);  // on the model, off the badge
    const Vec2 corner(20, 20);                 // only the panel
    const Vec3 stray = main->WorldToScreenPoint(kStray);
    struct Case {
        const char* what;
        int panelOrder, badgeOrder;
        Vec4 atCentre, beside, corner;
    } cases[] = {
        {"panel under, badge over", 10, 11, badge, red, panelColor},
        {"both under the model", 5, 10, red, red, panelColor},
        {"both over the model", 11, 12, badge, panelColor, panelColor},
    };
    for (const Case& c : cases) {
        Ui(c.panelOrder, c.badgeOrder);
        auto shot = gl->CaptureScreen();
        EXPECT_LT(ColorDistance(At(*shot, centre), c.atCentre), 0.02f) << c.what << ": centre";
        EXPECT_LT(ColorDistance(At(*shot, beside), c.beside), 0.02f) << c.what << ": beside the badge";
        EXPECT_LT(ColorDistance(At(*shot, corner), c.corner), 0.02f) << c.what << ": corner";
    }

    // Without UI the course camera shows its own box and not the stray model on the model layer, which
    // the model camera (looking elsewhere) does not reach either; the model is over the course.
    UiDrawList::Current().Clear();
    auto bare = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(At(*bare, Vec2(main->WorldToScreenPoint(kCourseBox))), green), 0.02f);
    EXPECT_LT(ColorDistance(At(*bare, centre), red), 0.02f) << "the model over the course";
    EXPECT_LT(ColorDistance(At(*bare, Vec2(stray)), sky), 0.02f) << "a model-layer box in the course view";
    EXPECT_LT(ColorDistance(At(*bare, corner), sky), 0.02f);
}

TEST_F(ModelOverPanel, BackUnderTheUiTheModelCameraIsCoveredByThePanel) {
    GL_WINDOW_OR_SKIP(gl);
    Build();
    model->DrawUnderCanvases();
    Ui(10, 11);
    auto shot = gl->CaptureScreen();
    EXPECT_LT(ColorDistance(At(*shot, centre + Vec2(30, 0)), panelColor), 0.02f);
    EXPECT_LT(ColorDistance(At(*shot, centre), badge), 0.02f);
}

TEST_F(ModelOverPanel, ParticlesFollowTheMasksToo) {
    GL_WINDOW_OR_SKIP(gl);
    Build();
    UiDrawList::Current().Clear();
    ParticleEmission e;
    e.looping = false;
    e.rate = 0;
    e.bursts = {{0, 1}};
    e.speed = {0, 0};
    e.size = {1.5f, 1.5f};
    e.lifetime = {100, 100};
    e.startColor = Vec4(1, 1, 1, 1);
    e.shape = ParticleShape::Point;
    SceneObject* fx = _app.ActiveScene().CreateObject("Spark");
    fx->SetLayer(kModelLayer);
    fx->GetTransform().SetPosition(kSpark);
    fx->AddComponent<ParticleEffect>(e)->Advance(0.01f);
    auto shot = gl->CaptureScreen();
    const Vec3 at = main->WorldToScreenPoint(kSpark);
    EXPECT_LT(ColorDistance(At(*shot, Vec2(at)), sky), 0.02f) << "a model-layer particle in the course view";
}

}  // namespace
}  // namespace engine
