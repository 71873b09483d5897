// What the UI hands the renderer: quads back to front, in window pixels, with fill and corners.

#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {
// Builds small canvases and inspects the quads that one frame leaves in the shared draw list. The
// tests change components, run a frame through the fixture and compare order, geometry, colour and
// fill, with canvas units halved into window pixels. A change shows up only after another frame,
// so each round of checks runs a new one.
class DrawTest : public test::UiTest {
protected:
    // Returns a reference into the current draw list, so its contents change with the next frame;
    // a quad needed for longer has to be copied.
    const std::vector<UiQuad>& Frame() {
        app.Step();
        return UiDrawList::Current().Quads();
    }
};
}  // namespace

TEST_F(DrawTest, CanvasesDrawInSortOrderAndChildrenOverParents) {
    // The canvas with the higher order is created first, so creation order alone would give the
    // wrong sequence.
    Canvas* top = UiBuilder::CreateCanvas(scene(), "Top", 3);
    Canvas* bottom = UiBuilder::CreateCanvas(scene(), "Bottom", -1);
    Image* a = UiBuilder::CreateImage(top->Owner(), "a", Vec4(1, 0, 0, 1), Vec2(0), Vec2(100, 100));
    Image* child = UiBuilder::CreateImage(a->Owner(), "child", Vec4(0, 1, 0, 1), Vec2(0), Vec2(50, 50));
    Image* b = UiBuilder::CreateImage(bottom->Owner(), "b", Vec4(0, 0, 1, 1), Vec2(0), Vec2(100, 100));
    const auto& q = Frame();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].color, b->Color());
    EXPECT_EQ(q[1].color, a->Color());
    EXPECT_EQ(q[2].color, child->Color());
    // 100 units on a half-scale canvas: 50 pixels around the window centre.
    EXPECT_EQ(q[1].min, Vec2(245, 455));
    // The window centre is (270, 480) and half of 50 pixels is 25, hence 245 to 295 and 455 to
    // 505.
    EXPECT_EQ(q[1].max, Vec2(295, 505));

    top->SetEnabled(false);
    EXPECT_EQ(Frame().size(), 1u);
    top->SetEnabled(true);
    // Deactivating the parent object also hides its child, which leaves just the quad of the
    // bottom canvas.
    a->Owner()->SetActive(false);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(DrawTest, ImagesCarryFillCornersTextureAndTint) {
    Canvas* c = UiBuilder::CreateCanvas(scene(), "C");
    Image* bar = UiBuilder::CreateImage(c->Owner(), "bar", Vec4(1), Vec2(0), Vec2(400, 40));
    bar->SetTexture(Texture::Solid(255, 200, 0));
    bar->SetFillMethod(FillMethod::Horizontal);
    // Out of range on purpose: the setter clamps to 1.
    bar->SetFillAmount(1.7f);
    EXPECT_EQ(bar->FillAmount(), 1.0f);
    bar->SetFillAmount(0.35f);
    bar->SetCornerRadius(20);
    bar->SetTint(Vec4(0.5f, 0.5f, 0.5f, 1));
    const auto& q = Frame();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(q[0].fillAmount, 0.35f);
    EXPECT_FLOAT_EQ(q[0].cornerRadius, 10);  // canvas units to pixels
    EXPECT_EQ(q[0].texture, bar->GetTexture());
    EXPECT_EQ(q[0].color, Vec4(0.5f, 0.5f, 0.5f, 1));
    // An image filled to zero adds no quad at all, not an empty one.
    bar->SetFillAmount(0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(DrawTest, PanelShadowDrawsBehindAndInvisibleTouchAreasDrawNothing) {
    Canvas* c = UiBuilder::CreateCanvas(scene(), "C");
    Image* panel = UiBuilder::CreatePanel(c->Owner(), "panel", Vec2(0), Vec2(800, 600));
    Image* touch = UiBuilder::CreateImage(c->Owner(), "touch", Vec4(0), Vec2(0), Vec2(1080, 1920));
    const auto& q = Frame();
    // Guards the call to back() and demands at least one shadow quad besides the body.
    ASSERT_GE(q.size(), 2u);
    const UiQuad& body = q.back();
    // The touch image comes later in the canvas, yet the panel is last in the list because a fully
    // transparent image adds no quad.
    EXPECT_EQ(body.color, UiStyle::PanelCream());
    for (size_t i = 0; i + 1 < q.size(); ++i) {
        EXPECT_LT(q[i].color.a, 0.5f);
        EXPECT_LT(q[i].min.y, body.min.y);  // the shadow falls below the panel
    }
    EXPECT_TRUE(touch->RaycastTarget());
    // The panel spans 400 x 300 pixels around the centre, so (5, 5) lies outside it and only the
    // full-window touch image can be hit.
    EXPECT_EQ(UiModule::Raycast(Vec2(5, 5)), touch->Owner());
    EXPECT_TRUE(panel->HasShadow());
}

TEST_F(DrawTest, TurnedAndMirroredElementsKeepTheirSize) {
    Canvas* c = UiBuilder::CreateCanvas(scene(), "C");
    Image* img = UiBuilder::CreateImage(c->Owner(), "img", Vec4(1), Vec2(0), Vec2(200, 100));
    img->GetTransform().SetLocalEulerAngles(Vec3(0, 0, 30));
    const UiQuad q = Frame()[0];
    EXPECT_NEAR(q.rotationDegrees, 30, 1e-3);
    // The quad keeps its unturned size beside the angle. A bounding box around the turned shape
    // would be about 112 pixels wide instead of 100.
    EXPECT_NEAR(q.max.x - q.min.x, 100, 1e-3);
    EXPECT_NEAR(q.max.y - q.min.y, 50, 1e-3);
    img->GetTransform().SetLocalEulerAngles(Vec3(0));
    img->GetTransform().SetLocalScale(Vec3(-1, 1, 1));
    const UiQuad m = Frame()[0];
    EXPECT_NEAR(m.max.x - m.min.x, 100, 1e-3);
    // A half turn reverses both axes and the vertical flip undoes one of them, so only left and
    // right end up swapped.
    EXPECT_GT(m.uvMin.y, m.uvMax.y);  // drawn turned half round and flipped: a mirror image
}

// A game nobody sees draws nothing and rasterises no text, yet its buttons still take taps.
TEST_F(DrawTest, WithDrawingOffTheListStaysEmptyAndButtonsStillWork) {
    Canvas* c = UiBuilder::CreateCanvas(scene(), "C");
    Button* b = UiBuilder::CreateButton(c->Owner(), "b", "Go", Vec2(0), Vec2(200, 100));
    int clicks = 0;
    b->OnClick().AddListener([&] { ++clicks; });
    ui.SetDrawing(false);
    // The counter is shared by all labels, so the test compares against a reading and not against
    // zero.
    const uint64_t rastered = Label::RasterCount();
    EXPECT_TRUE(Frame().empty());
    Tap(270, 480);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Label::RasterCount(), rastered);
    ui.SetDrawing(true);
    // Has to come before the counter check, since this is the frame that rasterises the button's
    // text.
    EXPECT_FALSE(Frame().empty());
    EXPECT_GT(Label::RasterCount(), rastered);
}
