// The language screen: the current language's button cannot be pressed, and another one switches every
// label of every screen, and its font, at once.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/storage/Preferences.h"
#include "game/localisation/LocalizationTextSetting.h"

namespace brisvane::test {
namespace {

class LanguageTest : public ScreensTest {
protected:
    void SetUp() override { BuildGameScreens(); }

    // Every label that follows the language, under the screens' canvases, with its text and font.
    struct Shown {
        std::string text;
        std::string font;
    };
    std::map<std::string, Shown> Labels() {
        std::map<std::string, Shown> out;
        app.ActiveScene().ForEachObject([&](engine::SceneObject& o) {
            engine::Label* l = o.GetComponent<engine::Label>();
            if (l && o.GetComponent<LocalizationTextSetting>()) out[Path(&o)] = {l->Text(), l->Font()};
        });
        return out;
    }
    static std::string Path(engine::SceneObject* o) {
        std::string p = o->Name();
        for (engine::SceneObject* up = o->Parent(); up; up = up->Parent()) p = up->Name() + "/" + p;
        return p;
    }
    engine::Button* ButtonOf(LanguageType l) { return Language().LanguageButton(l); }
};

// A game that starts in Japanese, chosen in an earlier session.
class JapaneseLanguageTest : public LanguageTest {
protected:
    void SetUp() override {
        engine::Preferences::Shared().SetInt("LocalizationIndex", 2);
        BuildGameScreens();
    }
};

TEST_F(JapaneseLanguageTest, OnlyTheCurrentLanguagesButtonCannotBePressed) {
    ASSERT_EQ(Languages().currentLanguage(), LanguageType::Japanese);
    Language().SetOnPopUI();
    Frames(1);
    for (int i = 0; i < LocalizationParsingManager::kLanguageCount; ++i) {
        const auto l = static_cast<LanguageType>(i);
        EXPECT_EQ(ButtonOf(l)->Interactable(), l != LanguageType::Japanese) << i;
    }
    // Tapping it does nothing: no refresh, no change.
    const auto before = Labels();
    Tap(ButtonOf(LanguageType::Japanese));
    EXPECT_EQ(Languages().currentLanguage(), LanguageType::Japanese);
    EXPECT_EQ(Labels().size(), before.size());
    EXPECT_EQ(TextOf("titleText"), T("Language_Jpn"));
}

TEST_F(LanguageTest, ASwitchChangesEveryLabelAndItsFontAtOnce) {
    Setting().SetOnPopUI();
    Frames(1);
    Tap(Find("localizationButton"));
    ASSERT_TRUE(Language().IsPanelOpen());
    EXPECT_EQ(BackEntries(), 3u);
    const auto english = Labels();
    ASSERT_GE(english.size(), 20u);

    Tap(ButtonOf(LanguageType::Korean));
    EXPECT_EQ(Languages().currentLanguage(), LanguageType::Korean);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("LocalizationIndex", -1), 1);
    const auto korean = Labels();
    // The language buttons name their own languages in their own faces; every other label changed.
    const std::map<std::string, std::string> ownFonts = {
        {"eng_button", "Font/Roboto-Black"},    {"kr_button", "Font/BMDOHYEON_ttf"},
        {"jp_button", "Font/NotoSansJP-Black"}, {"ch_s_button", "Arial.ttf"},
        {"ch_t_button", "Arial.ttf"},
    };
    for (const auto& [path, shown] : korean) {
        SCOPED_TRACE(path);
        bool languageButton = false;
        for (const auto& [button, font] : ownFonts)
            if (path.find("/" + button + "/") != std::string::npos) {
                languageButton = true;
                EXPECT_EQ(shown.font, font);
                EXPECT_EQ(shown.text, english.at(path).text);
            }
        if (languageButton) continue;
        EXPECT_EQ(shown.font, "Font/BMDOHYEON_ttf");
        // A few words are the same in both tables (none among these screens' labels).
        EXPECT_NE(shown.text, english.at(path).text);
    }
    EXPECT_EQ(TextOf("titleText"), "한국어");
    EXPECT_EQ(TextOf("settingLanguageText"), "한국어");
    for (int i = 0; i < LocalizationParsingManager::kLanguageCount; ++i) {
        const auto l = static_cast<LanguageType>(i);
        EXPECT_EQ(ButtonOf(l)->Interactable(), l != LanguageType::Korean) << i;
    }

    // Chinese switches the labels to the built-in font, in the face of the chosen script.
    Tap(ButtonOf(LanguageType::Chinese_Traditional));
    EXPECT_EQ(TextOf("SettingTitle"), T("Setting_Title"));
    EXPECT_EQ(Find("SettingTitle")->GetComponent<engine::Label>()->Font(), "Arial.ttf");
    Frames(1);
    EXPECT_EQ(Find("SettingTitle")->GetComponent<engine::Label>()->Face().family, "Noto Sans CJK TC");
    EXPECT_EQ(Find("kr_button")->Find("Text")->GetComponent<engine::Label>()->Face().family,
              "Noto Sans CJK KR");

    // Back closes the language screen, then settings.
    PressBack();
    EXPECT_FALSE(Language().IsPanelOpen());
    EXPECT_TRUE(Setting().IsPanelOpen());
    PressBack();
    EXPECT_FALSE(Setting().IsPanelOpen());
    EXPECT_EQ(BackEntries(), 1u);
}

TEST_F(LanguageTest, APopupOpenedAfterASwitchIsInTheNewLanguage) {
    Languages().ChangeLanguage(LanguageType::Japanese);
    PressBack();  // the quit prompt
    EXPECT_EQ(Popup().TitleLabel()->Text(), T("Pop_Quit_Title"));
    EXPECT_EQ(Popup().TitleLabel()->Font(), "Font/NotoSansJP-Black");
    EXPECT_EQ(CaptionOf(Popup().OkButton()), T("Button_Yes"));
}

}  // namespace
}  // namespace brisvane::test
