// Every label of every menu screen, in every language and at both phone resolutions, fits its box: long
// texts shrink (not below their floor) or wrap between words; every label stays inside its window and
// clear of the buttons it is not on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/ui/PopupFunctionController.h"
#include "game/ui/TermsUIController.h"

namespace brisvane::test {
namespace {

// Screen size in pixels handed to the fixture as the test parameter; portrait, so width is the
// smaller number.
struct Resolution {
    int width, height;
};

// Builds all the menu screens once per test, then Check opens one view at a time and
// CheckShownLabels walks the scene for what is visible. Since the whole scene is walked, a panel
// left open would have its labels counted and checked under the next view's name.
class TextFitTest : public ScreensTest, public ::testing::WithParamInterface<Resolution> {
protected:
    // GetParam is static in GoogleTest, so it can be read here although the ScreensTest base is
    // constructed before the WithParamInterface one.
    TextFitTest() : ScreensTest(engine::PlatformProfile::Android, GetParam().width, GetParam().height) {}

    void SetUp() override {
        BuildGameScreens();
        // The callback is empty because no check here agrees to the terms.
        content::BuildTermsScreen(app.ActiveScene(), [] {});
        Frames(2);
    }

    // Slash-separated names from the root down to o, so that a failure points to one object even
    // where several share a name.
    static std::string Path(const engine::SceneObject* o) {
        std::string p = o->Name();
        for (const engine::SceneObject* up = o->Parent(); up; up = up->Parent()) p = up->Name() + "/" + p;
        return p;
    }
    // The nearest object named "Window", starting with o itself, or null when there is none. Both
    // the labels and the buttons are filtered by it, so renaming a screen's window would silently
    // drop its labels from the checks.
    static const engine::SceneObject* WindowOf(const engine::SceneObject* o) {
        for (; o; o = o->Parent())
            if (o->Name() == "Window") return o;
        return nullptr;
    }

    // True also when o is the ancestor itself, which covers a label on the same object as its
    // button.
    static bool Inside(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
        for (; o; o = o->Parent())
            if (o == ancestor) return true;
        return false;
    }
    // Boxes must intrude by more than half a unit on both axes, so touching edges and rounding do
    // not count. With a ending at x = 100, b starting at 99.6 is clear (99.6 < 99.5 fails), while
    // b starting at 99 overlaps.
    static bool Overlap(const engine::UiBox& a, const engine::UiBox& b) {
        return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f &&
               b.min.y < a.max.y - 0.5f;
    }

    // Checks every shown label; returns how many it looked at.
    int CheckShownLabels(const std::string& view) {
        // Gathered in a pass of its own, since a label may be visited before the button that
        // covers it.
        std::vector<engine::SceneObject*> buttons;
        app.ActiveScene().ForEachObject([&](engine::SceneObject& o) {
            if (o.ActiveInHierarchy() && o.GetComponent<engine::Button>() && WindowOf(&o))
                buttons.push_back(&o);
        });
        int checked = 0;
        app.ActiveScene().ForEachObject([&](engine::SceneObject& o) {
            engine::Label* l = o.GetComponent<engine::Label>();
            if (!l || !o.ActiveInHierarchy()) return;
            const engine::SceneObject* window = WindowOf(&o);
            if (!window) return;  // not a menu screen's label
            ++checked;
            // Lasts until the end of this visit, so each failure below names the view, the label
            // and its text.
            SCOPED_TRACE(view + ": " + Path(&o) + " \"" + l->Text() + "\"");
            // A key missing from the table would leave the label empty.
            EXPECT_FALSE(l->Text().empty());
            EXPECT_TRUE(l->FitsRect()) << "shown at " << l->ShownFontSize() << " of " << l->FontSize();
            // Legible: 26 canvas units is 13 pixels on the smaller screen.
            EXPECT_GE(l->ShownFontSize(), 26.0f);
            // A label without the localisation component would keep its text when the language
            // changes; only the version text may do so.
            EXPECT_TRUE(o.GetComponent<LocalizationTextSetting>() || o.Name() == "versionText");
            const engine::UiBox box = o.GetComponent<engine::UiRect>()->CanvasRect();
            const engine::UiBox frame = window->GetComponent<engine::UiRect>()->CanvasRect();
            EXPECT_GE(box.min.x, frame.min.x - 0.5f);
            EXPECT_GE(box.min.y, frame.min.y - 0.5f);
            EXPECT_LE(box.max.x, frame.max.x + 0.5f);
            EXPECT_LE(box.max.y, frame.max.y + 0.5f);
            // No other button lies over the label.
            for (const engine::SceneObject* b : buttons)
                if (!Inside(&o, b) && WindowOf(b) == window) {
                    // Skipped for a button the label sits in, and for buttons of other windows,
                    // which may share the same canvas area.
                    EXPECT_FALSE(Overlap(box, b->GetComponent<engine::UiRect>()->CanvasRect())) << b->Name();
                }
        });
        return checked;
    }

    // Shows a view, lets its panel settle, checks it and closes what it opened.
    void Check(const std::string& view, const std::function<void()>& open, int atLeast) {
        open();
        StepSeconds(0.4f);
        // The minimum count keeps a view that failed to open from passing with no labels looked
        // at.
        EXPECT_GE(CheckShownLabels(view), atLeast) << view;
        for (PanelController* p : {static_cast<PanelController*>(PopupUIController::instance()),
                                   static_cast<PanelController*>(SettingUIController::Instance()),
                                   static_cast<PanelController*>(LanguageUIController::Instance()),
                                   static_cast<PanelController*>(TermsUIController::Instance())})
            if (p->IsPanelOpen()) p->ClosePanel();
        // Lets the closing panels go before the next view is opened and its labels are counted.
        StepSeconds(0.4f);
    }
};

// Runs 13 views per language: three of the settings, the language list, eight popups and the
// terms.
TEST_P(TextFitTest, EveryLabelOfEveryScreenFitsInEveryLanguage) {
    const std::vector<std::pair<const char*, void (*)()>> popups = {
        {"quit", PopupFunctionController::ExitGame},
        {"sign-in failed", PopupFunctionController::SignInFailed},
        {"review", PopupFunctionController::Review},
        {"costume gained", PopupFunctionController::GetConditionalCostume},
        {"network", PopupFunctionController::Network},
        {"cloud prompt", PopupFunctionController::DataCheck},
        {"cloud failure", PopupFunctionController::DataLoadFailed},
        {"link failure", PopupFunctionController::LinkFailed},
    };
    for (int i = 0; i < LocalizationParsingManager::kLanguageCount; ++i) {
        const auto language = static_cast<LanguageType>(i);
        const std::string code = LocalizationParsingManager::kLanguageCodes[static_cast<size_t>(i)];
        Languages().ChangeLanguage(language);
        // Stops the test here, as every later check would otherwise measure the wrong language's
        // texts.
        ASSERT_EQ(Languages().currentLanguage(), language);
        Check(
            code + " settings signed out", [] { Setting().SetOnPopUI(); }, 8);
        Check(
            code + " settings signed in",
            [] {
                Setting().SetOnPopUI();
                Setting().CheckGooglePlaySignIn(true);
            },
            8);
        Check(
            code + " settings on iOS",
            [] {
                // The iOS profile holds only while the panel opens; the frames that settle and
                // measure it run under Android again.
                engine::Platform::SetProfile(engine::PlatformProfile::IOS);
                Setting().SetOnPopUI();
                engine::Platform::SetProfile(engine::PlatformProfile::Android);
            },
            8);
        Check(
            code + " language", [] { Language().SetOnPopUI(); }, 7);
        for (const auto& [name, open] : popups) Check(code + " popup " + name, open, 3);
        Check(
            code + " terms", [] { TermsUIController::Instance()->SetOnPopUI(); }, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TextFitTest, ::testing::Values(Resolution{540, 960}, Resolution{1080, 1920}),
                         [](const ::testing::TestParamInfo<Resolution>& info) {
                             // Gives test names such as 540x960, valid because GoogleTest accepts
                             // only letters, digits and underscores there.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace brisvane::test
