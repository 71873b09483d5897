// Canvas scaling and rectangle layout: anchors, pivot, anchored position, size, and the transform link.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

namespace {

class LayoutTest : public test::UiTest {
protected:
    void SetUp() override { canvas = UiBuilder::CreateCanvas(scene(), "Canvas"); }
    UiRect* Make(SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
        UiRect* r = UiBuilder::CreateElement(parent, "e", Vec2(0), size);
        r->SetAnchors(amin, amax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(pos);
        return r;
    }
    Canvas* canvas = nullptr;
};

void ExpectBox(const UiBox& b, Vec2 min, Vec2 max) {
    EXPECT_NEAR(b.min.x, min.x, 1e-3);
    EXPECT_NEAR(b.min.y, min.y, 1e-3);
    EXPECT_NEAR(b.max.x, max.x, 1e-3);
    EXPECT_NEAR(b.max.y, max.y, 1e-3);
}

}  // namespace

TEST_F(LayoutTest, CanvasScalesTheReferenceResolutionToTheWindow) {
    struct Case {
        int w, h;
        Canvas::ScaleMode mode;
        float match, scale;
    } cases[] = {
        {540, 960, Canvas::ScaleMode::Expand, 0, 0.5f},
        {1080, 2340, Canvas::ScaleMode::Expand, 0, 1.0f},     // a tall phone: width decides
        {1920, 1080, Canvas::ScaleMode::Expand, 0, 0.5625f},  // a wide window: height decides
        {1080, 2340, Canvas::ScaleMode::MatchWidthOrHeight, 1, 2340.0f / 1920},
        {2160, 1920, Canvas::ScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {800, 600, Canvas::ScaleMode::ConstantPixelSize, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Screen::SetSize(c.w, c.h);
        canvas->SetScaleMode(c.mode);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4);
        EXPECT_NEAR(canvas->Size().x * c.scale, c.w, 1e-2);
    }
}

TEST_F(LayoutTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    // Canvas 1080 x 1920 units on a 540 x 960 window: half a pixel per unit, origin at the centre.
    struct Case {
        const char* name;
        Vec2 amin, amax, pivot, pos, size;
        Vec2 canvasMin, canvasMax;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {860, 1790}, {1060, 1890}},
        {"bottom-left, pivot corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 60}, {10, 10}, {60, 70}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {50, 100},
         {1030, 1820}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770}, {1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRect* r = Make(canvas->Owner(), c.amin, c.amax, c.pivot, c.pos, c.size);
        ExpectBox(r->CanvasRect(), c.canvasMin, c.canvasMax);
        ExpectBox(r->WindowRect(), c.canvasMin * 0.5f, c.canvasMax * 0.5f);
        EXPECT_EQ(r->AnchoredPosition(), c.pos);
    }
}

TEST_F(LayoutTest, ChildrenLayOutAgainstTheirParentAndItsScale) {
    UiRect* panel = Make(canvas->Owner(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(100, 0), Vec2(400, 400));
    UiRect* child = Make(panel->Owner(), Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(10, -10), Vec2(50, 50));
    // Panel spans canvas x 440..840, y 760..1160; the child hangs from its top-left corner.
    ExpectBox(child->CanvasRect(), Vec2(450, 1100), Vec2(500, 1150));
    // Scaling the panel about its pivot scales the child's place and size with it.
    panel->GetTransform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    ExpectBox(child->CanvasRect(), Vec2(545, 1030), Vec2(570, 1055));
}

TEST_F(LayoutTest, TransformAndAnchoredPositionStayLinked) {
    UiRect* r = Make(canvas->Owner(), Vec2(1, 1), Vec2(1, 1), Vec2(0.5f), Vec2(-100, -100), Vec2(100, 100));
    // The local position is the pivot relative to the canvas centre.
    EXPECT_EQ(Vec2(r->LocalPosition()), Vec2(440, 860));
    // Writing the transform (a closed panel parks far above) moves the anchored position with it.
    r->GetTransform().SetLocalPosition(Vec3(0, 5000, 0));
    EXPECT_EQ(r->AnchoredPosition(), Vec2(-540, 4040));
    r->SetAnchoredPosition(Vec2(-100, -100));
    EXPECT_EQ(Vec2(r->GetTransform().LocalPosition()), Vec2(440, 860));
}

TEST_F(LayoutTest, AnchoredPositionSurvivesAWindowResize) {
    UiRect* r = Make(canvas->Owner(), Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-20, -20), Vec2(100, 100));
    app.Step();
    Screen::SetSize(1080, 2340);  // taller: the canvas grows to 1080 x 2340 units
    app.Step();
    EXPECT_EQ(r->AnchoredPosition(), Vec2(-20, -20));
    ExpectBox(r->CanvasRect(), Vec2(960, 2220), Vec2(1060, 2320));
}

TEST_F(LayoutTest, RotatedElementHitsInsideItsTurnedRectangle) {
    UiRect* r = Make(canvas->Owner(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 40));
    r->GetTransform().SetLocalEulerAngles(Vec3(0, 0, 90));
    // Window centre is (270, 480); turned a quarter, the bar is 20 px wide and 200 px tall on screen.
    EXPECT_TRUE(r->ContainsWindowPoint(Vec2(270, 570)));
    EXPECT_FALSE(r->ContainsWindowPoint(Vec2(360, 480)));
}

TEST_F(LayoutTest, SizeFollowsStretchedAnchorsAndSetSizeKeepsThem) {
    UiRect* r = Make(canvas->Owner(), Vec2(0, 0), Vec2(1, 0), Vec2(0.5f), Vec2(0), Vec2(-80, 120));
    EXPECT_EQ(r->Size(), Vec2(1000, 120));
    r->SetSize(Vec2(500, 120));
    EXPECT_EQ(r->SizeDelta(), Vec2(-580, 120));
    EXPECT_EQ(r->Size(), Vec2(500, 120));
}

TEST_F(LayoutTest, AnchoredPositionTweenArrivesAndDiesWithItsElement) {
    UiRect* r = Make(canvas->Owner(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, 100), Vec2(10, 10));
    bool done = false;
    UiTweens::AnchoredPositionY(r, -250, 0.5f).OnComplete([&] { done = true; });
    app.Step(15);
    float mid = r->AnchoredPosition().y;
    EXPECT_LT(mid, 100);
    EXPECT_GT(mid, -250);
    app.Step(16);
    EXPECT_TRUE(done);
    EXPECT_EQ(r->AnchoredPosition(), Vec2(0, -250));

    UiTweens::AnchoredPosition(r, Vec2(300, 300), 1);
    EXPECT_EQ(Tweens().CountFor(r), 1);
    Destroy(r->Owner());
    app.Step(2);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(LayoutTest, PlacingAnElementAgainSeesEveryChangeAboveIt) {
    // canvas -> panel (stretched, 1000 x 1800 units) -> plain object (no rect) -> element hung from the
    // panel's top-right corner. The element is placed once, something above it changes, and it is placed
    // again: it must land against the changed rectangles, not the ones it met the first time.
    struct Tree {
        Canvas* canvas;
        UiRect* panel;
        UiRect* side;  // a 200 x 100 element beside the panel
        SceneObject* plain;
        UiRect* element;
    };
    struct Case {
        const char* name;
        void (*change)(Tree&);
        Vec2 local;  // the element's local position afterwards
    } cases[] = {
        {"nothing", [](Tree&) {}, {505, 905}},
        {"panel's size delta", [](Tree& t) { t.panel->SetSizeDelta(Vec2(-280, -120)); }, {405, 905}},
        {"panel's size", [](Tree& t) { t.panel->SetSize(Vec2(600, 1000)); }, {305, 505}},
        {"panel's anchors", [](Tree& t) { t.panel->SetAnchors(Vec2(0), Vec2(0.5f, 1)); }, {235, 905}},
        {"panel's pivot", [](Tree& t) { t.panel->SetPivot(Vec2(0)); }, {1005, 1805}},
        {"a rect on the plain object", [](Tree& t) { t.plain->AddComponent<UiRect>(); }, {55, 55}},
        {"the panel's rect freed", [](Tree& t) { Destroy(t.panel); }, {545, 965}},
        {"the window", [](Tree&) { Screen::SetSize(1080, 2340); }, {505, 1115}},
        {"the canvas's scale mode",
         [](Tree& t) { t.canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize); },
         {235, 425}},
        {"the plain object's parent",
         [](Tree& t) { t.plain->GetTransform().SetParent(&t.side->GetTransform(), false); },
         {105, 55}},
        {"the element's parent",
         [](Tree& t) { t.element->GetTransform().SetParent(&t.side->GetTransform(), false); },
         {105, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(540, 960);
        Tree t;
        t.canvas = UiBuilder::CreateCanvas(scene(), "Canvas");
        t.panel = UiBuilder::CreateElement(t.canvas->Owner(), "panel", Vec2(0), Vec2(-80, -120));
        t.panel->SetAnchors(Vec2(0), Vec2(1));
        t.side = UiBuilder::CreateElement(t.canvas->Owner(), "side", Vec2(0), Vec2(200, 100));
        t.plain = scene().CreateObject("plain", t.panel->Owner());
        t.element = UiBuilder::CreateElement(t.plain, "element", Vec2(0), Vec2(10, 10));
        t.element->SetAnchors(Vec2(1), Vec2(1));
        t.element->SetAnchoredPosition(Vec2(5));
        c.change(t);
        app.Step();
        t.element->SetAnchoredPosition(Vec2(5));
        EXPECT_EQ(Vec2(t.element->GetTransform().LocalPosition()), c.local);
        Destroy(t.canvas->Owner());
        app.Step();
    }
}
