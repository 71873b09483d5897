// The layout components: an element fitted to the safe area of a few notched screens, the nudge on the
// two phone models that need it, and picture swaps by index with and without the picture's own size.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/ui/SafeAreaHelper.h"
#include "game/ui/SpriteChangeController.h"
#include "game/ui/SpriteRendererChangeController.h"
#include "game/ui/iPhoneXUIAlignController.h"

namespace brisvane {
namespace {

using engine::UiBuilder;
using engine::UiRect;
using engine::Vec2;

class LayoutComponents : public ::testing::Test {
protected:
    // Insets, profile, device model and screen size are set through static calls and outlive a
    // test, so they are put back here for whichever test runs next.
    ~LayoutComponents() override {
        engine::Platform::SetSafeAreaInsets({});
        engine::Platform::SetProfile(engine::PlatformProfile::Android);
        engine::Platform::SetDeviceModel("");
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    // Makes a new canvas on each call rather than finding an existing one, so call it once for
    // each element tree wanted.
    engine::SceneObject* Canvas() { return UiBuilder::CreateCanvas(app.ActiveScene(), "Canvas")->Owner(); }
    engine::test::HeadlessApp app;
};

TEST_F(LayoutComponents, SafeAreaHelperAnchorsTheElementToTheSafeAreaOnceStarted) {
    struct Case {
        // Insets are in pixels, in the order left, top, right, bottom, while anchors are fractions
        // of the screen with y pointing up. On 1080x1920 with 192 at the top and 96 at the bottom,
        // the lower anchor is 96/1920 = 0.05 and the upper one 1 - 192/1920 = 0.9.
        int w, h;
        engine::SafeInsets notch;
        Vec2 min, max;
    } cases[] = {
        {1080, 1920, {}, {0, 0}, {1, 1}},                      // no cut-outs
        {1080, 1920, {0, 192, 0, 96}, {0, 0.05f}, {1, 0.9f}},  // a notch and a home bar
        {540, 960, {0, 48, 0, 0}, {0, 0}, {1, 0.95f}},
        {1920, 1080, {96, 0, 192, 54}, {0.05f, 0.05f}, {0.9f, 1}},  // landscape
    };
    for (const Case& c : cases) {
        // Size and insets have to be in place before the frame below, since the helper reads them
        // when it starts.
        engine::Screen::SetSize(c.w, c.h);
        engine::Platform::SetSafeAreaInsets(c.notch);
        UiRect* safe = UiBuilder::CreateElement(Canvas(), "SafeArea", Vec2(0), Vec2(0));
        // Gives the element full-parent anchors, the known state that the check before the first
        // frame relies on.
        safe->StretchToParent();
        auto* helper = safe->Owner()->AddComponent<SafeAreaHelper>();
        EXPECT_EQ(safe->AnchorMax(), Vec2(1, 1)) << "nothing before it starts";
        app.Step(1);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(safe->AnchorMin().x, c.min.x, 1e-5f) << at;
        EXPECT_NEAR(safe->AnchorMin().y, c.min.y, 1e-5f) << at;
        EXPECT_NEAR(safe->AnchorMax().x, c.max.x, 1e-5f) << at;
        EXPECT_NEAR(safe->AnchorMax().y, c.max.y, 1e-5f) << at;
        // Applied once: a later change of the safe area (a rotation) is not followed.
        engine::Platform::SetSafeAreaInsets({});
        app.Step(1);
        EXPECT_NEAR(safe->AnchorMin().y, c.min.y, 1e-5f) << at;
        (void)helper;
        // The element's parent is the canvas made in this pass; it is removed so that the next
        // case starts without it.
        engine::Destroy(safe->Owner()->GetTransform().Parent()->Owner());
        app.Step(1);
    }
}

TEST_F(LayoutComponents, TheNotchNudgeMovesOnlyTheTwoModelsOnIos) {
    struct Case {
        // The bar starts at y = 100 and the component is given 40, so a match ends at 140 and
        // everything else stays at 100. A match takes both the iOS profile and the exact model
        // string: the entry with a trailing space is not moved, nor is a listed model under
        // another profile.
        engine::PlatformProfile profile;
        const char* model;
        float y;
    } cases[] = {
        {engine::PlatformProfile::IOS, "iPhone10,3", 140},
        {engine::PlatformProfile::IOS, "iPhone10,6", 140},
        {engine::PlatformProfile::IOS, "iPhone10,4", 100},
        {engine::PlatformProfile::IOS, "iPhone11,2", 100},
        {engine::PlatformProfile::IOS, "iPhone10,3 ", 100},
        {engine::PlatformProfile::Android, "iPhone10,3", 100},
        {engine::PlatformProfile::Other, "iPhone10,6", 100},
    };
    for (const Case& c : cases) {
        // Profile and model come before AddComponent because the nudge is applied while the
        // component is being added; the first check runs with no frame in between.
        engine::Platform::SetProfile(c.profile);
        engine::Platform::SetDeviceModel(c.model);
        UiRect* bar = UiBuilder::CreateElement(Canvas(), "TopBar", Vec2(30, 100), Vec2(200, 80));
        bar->Owner()->AddComponent<iPhoneXUIAlignController>(40.0f);
        EXPECT_EQ(bar->AnchoredPosition(), Vec2(30, c.y)) << c.model;
        app.Step(1);
        // A nudge repeated on the frame would show here as 180 instead of 140.
        EXPECT_EQ(bar->AnchoredPosition(), Vec2(30, c.y)) << c.model << ": once, when created";
    }
}

TEST_F(LayoutComponents, SpriteSwapsByIndexWithAndWithoutTheNativeSize) {
    // Four bytes a pixel: 16 x 8 x 4 = 512 for the small picture. The two sizes differ from each
    // other and from the image's initial 50x50, so the rectangle tells which size was applied.
    auto small = std::make_shared<engine::Texture>(16, 8, std::vector<uint8_t>(16 * 8 * 4, 255));
    auto large = std::make_shared<engine::Texture>(120, 60, std::vector<uint8_t>(120 * 60 * 4, 255));
    engine::Image* image = UiBuilder::CreateImage(Canvas(), "Icon", engine::Vec4(1), Vec2(0), Vec2(50, 50));
    auto* swap = image->Owner()->AddComponent<SpriteChangeController>(
        std::vector<std::shared_ptr<engine::Texture>>{small, large});
    UiRect* rect = image->Owner()->GetComponent<UiRect>();
    // The steps build on one another, so their order matters. The last one shows the 16x8 picture
    // without its native size and therefore keeps the 120x60 left by the step before it.
    struct Step {
        int index;
        bool nativeSize;
        const std::shared_ptr<engine::Texture>* shown;
        Vec2 size;
    } steps[] = {
        {1, false, &large, {50, 50}},
        {0, true, &small, {16, 8}},
        {1, true, &large, {120, 60}},
        {0, false, &small, {120, 60}},  // keeps the size it had
    };
    for (const Step& s : steps) {
        swap->SetSprite(s.index, s.nativeSize);
        EXPECT_EQ(image->GetTexture(), *s.shown) << s.index << (s.nativeSize ? " native" : "");
        EXPECT_EQ(swap->GetSpriteIndex(), s.index);
        EXPECT_EQ(rect->Size(), s.size) << s.index << (s.nativeSize ? " native" : "");
    }
    // Outside the list: a log line, nothing changes.
    for (int bad : {-1, 2}) {
        // These are the indices just outside the valid 0 and 1. Native size is requested so that a
        // wrongly accepted call would also alter the rectangle, which must stay at 120x60 from the
        // last step.
        swap->SetSprite(bad, true);
        EXPECT_EQ(image->GetTexture(), small);
        EXPECT_EQ(swap->GetSpriteIndex(), 0);
        EXPECT_EQ(rect->Size(), Vec2(120, 60));
    }
    EXPECT_TRUE(app.Log().Contains("SpriteChangeController on \"Icon\": no picture 2 among 2"));

    // The scene's sprite: its own material takes the picture, the shared one keeps its own.
    auto shared = engine::Material::Create("Unlit/Texture");
    shared->SetMainTexture(small);
    engine::SceneObject* a = app.ActiveScene().CreateObject("SignA");
    engine::SceneObject* b = app.ActiveScene().CreateObject("SignB");
    // Both renderers are given the same material object, so a picture written straight into it
    // would appear on SignB as well.
    a->AddComponent<engine::MeshRenderer>(engine::MeshKind::Quad, shared);
    b->AddComponent<engine::MeshRenderer>(engine::MeshKind::Quad, shared);
    auto* sprite = a->AddComponent<SpriteRendererChangeController>(
        std::vector<std::shared_ptr<engine::Texture>>{small, large});
    sprite->SetSprite(1);
    EXPECT_EQ(a->GetComponent<engine::MeshRenderer>()->GetMaterial()->MainTexture(), large);
    // SignB still showing the small picture proves that the swap on SignA did not go through the
    // shared material.
    EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->GetMaterial()->MainTexture(), small);
    // An index past the end leaves the large picture from the previous call in place and only
    // logs.
    sprite->SetSprite(5);
    EXPECT_EQ(a->GetComponent<engine::MeshRenderer>()->GetMaterial()->MainTexture(), large);
    EXPECT_TRUE(app.Log().Contains("SpriteRendererChangeController on \"SignA\": no picture 5 among 2"));
}

}  // namespace
}  // namespace brisvane
