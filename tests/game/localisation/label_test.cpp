// Localised labels: default refresh, replacing and chaining operations, language changes.

#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/platform/Platform.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/localisation/LocalizationTextSetting.h"

using namespace brisvane;
using Lang = LocalizationParsingManager::LanguageType;

namespace {

// Gives each test an app and one manager. The device language is set before the manager is added,
// because the manager picks its language and table as it is created.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetDeviceLanguage("en");
        manager = app.ActiveScene().CreateObject("Localization")->AddComponent<LocalizationParsingManager>();
    }
    // A label object with its text control and the localisation component, started.
    std::pair<engine::Label*, LocalizationTextSetting*> MakeLabel(const std::string& name,
                                                                  const std::string& key,
                                                                  const std::string& designText = "design") {
        // The design text is set before the first start, so a test can tell a label that was
        // refreshed from one that was left alone. The localisation component shows nothing until
        // app.Step() starts it.
        engine::SceneObject* o = app.ActiveScene().CreateObject(name);
        auto* label = o->AddComponent<engine::Label>();
        label->SetText(designText);
        auto* setting = o->AddComponent<LocalizationTextSetting>(key);
        return {label, setting};
    }
    engine::test::HeadlessApp app;
    // Owned by the scene object it was added to, so the fixture never deletes it.
    LocalizationParsingManager* manager = nullptr;
};

}  // namespace

// Step() starts both components. The found key replaces text and font, while the missing one is
// logged with its object's name and leaves the text as designed. The later language changes reach
// the label at once, with no further Step().
TEST_F(LabelTest, ShowsItsKeyOnStartAndKeepsDesignTextForAMissingKey) {
    auto [yes, yesSetting] = MakeLabel("YesLabel", "Button_Yes");
    auto [odd, oddSetting] = MakeLabel("OddLabel", "No_Such_Key");
    EXPECT_EQ(yes->Text(), "design");  // nothing before the first start
    app.Step();
    EXPECT_EQ(yes->Text(), "Yes");
    EXPECT_EQ(yes->Font(), "Font/Roboto-Black");
    EXPECT_EQ(odd->Text(), "design");
    EXPECT_TRUE(app.Log().Contains("GameObject : OddLabel || key : No_Such_Key"));

    manager->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(yes->Text(), "예");
    EXPECT_EQ(yes->Font(), "Font/BMDOHYEON_ttf");
    manager->ChangeLanguage(Lang::Chinese_Simplified);
    EXPECT_EQ(yes->Font(), "Arial.ttf");
}

// A chain is a list of steps that is run again on each language change, not a finished string.
// TextConnect looks its key up anew every time, so both halves of "CH1 - Boss" appear in Japanese
// after the change.
TEST_F(LabelTest, ChainsRebuildAfterALanguageChange) {
    auto [label, setting] = MakeLabel("Banner", "Game_CH1");
    app.Step();
    setting->TextConnect("Game_Boss_01", " - ");
    const std::string ch1 = *manager->LocalizationText("Game_CH1");
    const std::string boss1 = *manager->LocalizationText("Game_Boss_01");
    EXPECT_EQ(label->Text(), ch1 + " - " + boss1);

    manager->ChangeLanguage(Lang::Japanese);
    EXPECT_EQ(label->Text(),
              *manager->LocalizationText("Game_CH1") + " - " + *manager->LocalizationText("Game_Boss_01"));

    // Chaining twice adds the step twice.
    setting->AddWordBehind("!");
    setting->AddWordBehind("!");
    EXPECT_EQ(label->Text().substr(label->Text().size() - 2), "!!");
    setting->AddWordFront("> ");
    EXPECT_EQ(label->Text().substr(0, 2), "> ");
    EXPECT_EQ(manager->RefreshActionCount(), 1u);  // one entry per label, however long its chain
}

// Follows one label through operations that each take the place of what it showed before.
// ReplaceLocalizationText swaps the placeholder "{0}" for "20", and ChangeKey then drops that text
// for the one of the new key.
TEST_F(LabelTest, ReplacingOperations) {
    auto [label, setting] = MakeLabel("Reward", "Gacha_Owned_Reward");
    app.Step();
    setting->ReplaceLocalizationText("{0}", "20");
    EXPECT_NE(label->Text().find("20"), std::string::npos);
    EXPECT_EQ(label->Text().find("{0}"), std::string::npos);

    setting->ChangeKey("Button_Ok");
    EXPECT_EQ(label->Text(), "OK");
    // The captured text comes back with the new language's font.
    manager->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(label->Text(), "OK");
    EXPECT_EQ(label->Font(), "Font/BMDOHYEON_ttf");

    // ChangeFont takes either a bare font name, which comes back with "Font/" in front, or a
    // language, whose font is then used even though the current language here is Korean.
    setting->ChangeFont("NotoSansJP-Black");
    EXPECT_EQ(label->Font(), "Font/NotoSansJP-Black");
    setting->ChangeFont(Lang::English);
    EXPECT_EQ(label->Font(), "Font/Roboto-Black");

    int custom = 0;
    // ChangeAction runs the new action immediately, which makes the count 1, and the language
    // change runs it again, which makes it 2.
    setting->ChangeAction([&] { ++custom; });
    EXPECT_EQ(custom, 1);
    manager->ChangeLanguage(Lang::English);
    EXPECT_EQ(custom, 2);
}

// The index counts pieces from zero: splitting "a b c" at spaces with index 1 shows "b". An index
// past the last piece, such as 99, leaves the label as it was.
TEST_F(LabelTest, TextSplitPicksAPiece) {
    auto [label, setting] = MakeLabel("Split", "Button_Yes");
    app.Step();
    setting->ChangeAction([] {});
    // Assigning the field only changes which key later operations look up. ChangeKey would also
    // have shown the whole text and registered its own action in place of the empty one.
    setting->key = "Pop_Quit_Text";
    setting->TextSplit(' ', 1);
    const std::string& full = *manager->LocalizationText("Pop_Quit_Text");
    // Works out the expected piece by hand: drop everything up to the first space, then cut at the
    // next one. If there is no second space, find returns npos and the rest of the text is taken.
    std::string second = full.substr(full.find(' ') + 1);
    second = second.substr(0, second.find(' '));
    EXPECT_EQ(label->Text(), second);
    std::string before = label->Text();
    setting->TextSplit(' ', 99);
    EXPECT_EQ(label->Text(), before);
}

// Follows the number of refresh actions down from 2 to 0. The missing key takes Title out of the
// list, and destroying Gone takes out the other entry, which is complete once Step() has run.
TEST_F(LabelTest, MissingKeyAndDestroyedLabelsLeaveTheLanguageChanges) {
    auto [label, setting] = MakeLabel("Title", "Button_Yes");
    auto [gone, goneSetting] = MakeLabel("Gone", "Button_No");
    app.Step();
    EXPECT_EQ(manager->RefreshActionCount(), 2u);

    setting->ChangeKey("Missing_Key");
    EXPECT_TRUE(app.Log().Contains("GameObject : Title || key : Missing_Key"));
    EXPECT_EQ(label->Text(), "Yes");
    manager->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(label->Text(), "Yes");  // no longer refreshed

    engine::Destroy(gone->Owner());
    app.Step();
    EXPECT_EQ(manager->RefreshActionCount(), 0u);
    manager->ChangeLanguage(Lang::English);  // reaches no freed label (the sanitiser would say so)
}

// The key changed before the start must survive it: starting may neither show Button_Yes again nor
// add a second entry for the same label.
TEST_F(LabelTest, AnActionGivenBeforeStartIsKept) {
    auto [label, setting] = MakeLabel("Early", "Button_Yes");
    setting->ChangeKey("Button_No");
    app.Step();
    EXPECT_EQ(label->Text(), "No");
    EXPECT_EQ(manager->RefreshActionCount(), 1u);
}

// ChangeKey captures the text in the language current at the call. A later language change brings
// back that captured text, and only another ChangeKey, even with the same key, fetches the text in
// the new language.
TEST_F(LabelTest, ChangingToTheSameKeyAgainShowsItsTextInTheLanguageOfTheChange) {
    auto [label, setting] = MakeLabel("Theme", "Game_CH2");
    app.Step();
    const std::string english = *manager->LocalizationText("Game_CH1");
    setting->ChangeKey("Game_CH1");
    // Overwrites the label from outside, so the next ChangeKey has to write the text again and
    // cannot skip the work because its key is unchanged.
    label->SetText("covered");
    setting->ChangeKey("Game_CH1");  // the same key and text again: shown again
    EXPECT_EQ(label->Text(), english);

    manager->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(label->Text(), english);  // the captured text stays over a language change
    setting->ChangeKey("Game_CH1");     // the same key, now captured in Korean
    const std::string korean = *manager->LocalizationText("Game_CH1");
    // If the two languages shared this text, the checks around it could not tell a fresh capture
    // from the old one, so the test stops here.
    ASSERT_NE(korean, english);
    EXPECT_EQ(label->Text(), korean);
    manager->ChangeLanguage(Lang::Japanese);
    EXPECT_EQ(label->Text(), korean);

    // Another action in between: the key's action comes back in place of it.
    int custom = 0;
    // The count becomes 1 as the action is set. It must still be 1 after the change to English,
    // which shows that ChangeKey took the custom action out and did not add a second entry beside
    // it.
    setting->ChangeAction([&] { ++custom; });
    setting->ChangeKey("Game_CH1");
    EXPECT_EQ(label->Text(), *manager->LocalizationText("Game_CH1"));
    manager->ChangeLanguage(Lang::English);
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(manager->RefreshActionCount(), 1u);
}

TEST_F(LabelTest, KeysShownInTurnAndAMissingKeyBetweenKeepTheLabelRefreshed) {
    auto [label, setting] = MakeLabel("Theme", "Game_CH1");
    app.Step();
    // The list returns to Game_CH1 and Game_CH2 after other keys, so going back to an earlier key
    // is covered as well as moving to a new one. The single entry is replaced each time and never
    // piles up.
    for (const char* k : {"Game_CH1", "Game_CH2", "Game_CH3", "Game_CH1", "Game_CH2"}) {
        setting->ChangeKey(k);
        EXPECT_EQ(label->Text(), *manager->LocalizationText(k)) << k;
        EXPECT_EQ(setting->GetKey(), k);
    }
    EXPECT_EQ(manager->RefreshActionCount(), 1u);

    // A missing key leaves the language changes; the key shown before it comes back with them.
    setting->ChangeKey("Missing_Key");
    EXPECT_EQ(manager->RefreshActionCount(), 0u);
    setting->ChangeKey("Game_CH2");
    EXPECT_EQ(manager->RefreshActionCount(), 1u);
    const std::string english = *manager->LocalizationText("Game_CH2");
    // With the text covered, only a registered action can bring it back. That it returns in
    // English with the Korean font shows that the captured text was kept and the font was taken
    // from the new language.
    label->SetText("covered");
    manager->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(label->Text(), english);
    EXPECT_EQ(label->Font(), "Font/BMDOHYEON_ttf");
}
