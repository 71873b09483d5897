// The language manager: choice of language, tables, fonts, refresh actions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HeadlessApp.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/localisation/LocalizationParsingManager.h"

using namespace brisvane;
using Lang = LocalizationParsingManager::LanguageType;

namespace {

// The manager is ready as soon as it is added, with no Step() needed. The scene owns it, so the
// pointer must not be used once its object has been destroyed.
LocalizationParsingManager* MakeManager(engine::test::HeadlessApp& app) {
    return app.ActiveScene().CreateObject("LocalizationManager")->AddComponent<LocalizationParsingManager>();
}

std::string Text(const LocalizationParsingManager* m, const char* key) {
    const std::string* t = m->LocalizationText(key);
    return t ? *t : "<none>";
}

}  // namespace

// Checks the mapping first as a plain static function over a table of codes, then once through a
// real manager.
TEST(LocalizationManagerTest, DeviceLanguageChoosesTheTable) {
    struct Case {
        const char* device;
        Lang expected;
    };
    // The rules the table pins down: case does not matter, "-" and "_" both separate subtags, and
    // anything from ".", "@" or ":" on is ignored. Chinese needs a script or a known region, so
    // "zh" alone falls back to English, as does any code that is not recognised.
    const Case cases[] = {
        {"ko", Lang::Korean},
        {"ko-kr", Lang::Korean},
        {"ko_KR", Lang::Korean},
        {"ko-KR.UTF-8", Lang::Korean},
        {"KO", Lang::Korean},
        {"ko@euro", Lang::Korean},
        {"ko:en", Lang::Korean},
        {"kok", Lang::English},  // Konkani: the whole code counts, not its first letters
        {"kok_IN", Lang::English},
        {"kok-IN.UTF-8", Lang::English},
        {"kor", Lang::English},
        {"k", Lang::English},
        {"ja", Lang::Japanese},
        {"ja_JP.UTF-8", Lang::Japanese},
        {"jam", Lang::English},  // Jamaican Creole
        {"jv", Lang::English},
        {"fr-fr", Lang::English},
        {"en-us", Lang::English},
        {"", Lang::English},
        {"zh", Lang::English},
        {"zh-", Lang::English},
        {"zh.UTF-8", Lang::English},
        {"zh-cn", Lang::Chinese_Simplified},
        {"zh_CN.UTF-8", Lang::Chinese_Simplified},
        {"zh-hans", Lang::Chinese_Simplified},
        {"zh-Hans-HK", Lang::Chinese_Simplified},  // the script decides before the region
        {"zh_SG", Lang::Chinese_Simplified},
        {"zh-my", Lang::Chinese_Simplified},
        {"zh-tw", Lang::Chinese_Traditional},
        {"zh_TW.Big5", Lang::Chinese_Traditional},
        {"zh-hant-hk", Lang::Chinese_Traditional},
        {"zh-HK", Lang::Chinese_Traditional},
        {"zh_MO", Lang::Chinese_Traditional},
        {"zh-hantx", Lang::English},  // whole subtags here too
        {"zh-cnx", Lang::English},
        {"zhx-cn", Lang::English},
        {"yue-hk", Lang::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(LocalizationParsingManager::LanguageFromDevice(c.device), c.expected);
    }

    engine::test::HeadlessApp app;
    // Must come before MakeManager, since the device language is read while the manager is being
    // created.
    engine::Platform::SetDeviceLanguage("ko_KR.UTF-8");
    auto* m = MakeManager(app);
    EXPECT_EQ(m->currentLanguage(), Lang::Korean);
    EXPECT_EQ(m->GetCurrentFont(), "Font/BMDOHYEON_ttf");
    EXPECT_EQ(Text(m, "Button_Yes"), "예");
    EXPECT_FALSE(
        engine::Preferences::Shared().HasKey("LocalizationIndex"));  // the mapped choice is not stored
    EXPECT_EQ(m->LocalizationText("No_Such_Key"), nullptr);
}

// A choice made by the player is stored as the number of the language, 2 for Japanese, and takes
// precedence over the device language at the next start.
TEST(LocalizationManagerTest, StoredChoiceWinsOverTheDevice) {
    engine::test::HeadlessApp app;
    engine::Platform::SetDeviceLanguage("en");
    auto* m = MakeManager(app);
    m->ChangeLanguage(Lang::Japanese);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("LocalizationIndex", -1), 2);
    EXPECT_EQ(m->GetCurrentFont(), "Font/NotoSansJP-Black");
    m->ChangeLanguage(Lang::Chinese_Traditional);
    EXPECT_EQ(m->GetCurrentFont(), "Arial.ttf");
    EXPECT_EQ(m->GetLocalFont(Lang::English), "Font/Roboto-Black");
    // The first manager has to be gone before another is made, because a second one next to it
    // would destroy itself. Destroy is complete only after the Step(), which also clears
    // instance().
    engine::Destroy(m->Owner());
    app.Step();
    EXPECT_EQ(LocalizationParsingManager::instance(), nullptr);

    // Puts Japanese back in the store, as the last choice above was Traditional Chinese. The
    // device says Korean, so a Japanese manager can only come from the stored number.
    engine::Preferences::Shared().SetInt("LocalizationIndex", 2);
    engine::Platform::SetDeviceLanguage("ko");
    auto* next = MakeManager(app);  // the next start
    EXPECT_EQ(next->currentLanguage(), Lang::Japanese);
}

TEST(LocalizationManagerTest, SecondManagerDestroysItself) {
    engine::test::HeadlessApp app;
    auto* first = MakeManager(app);
    engine::SceneObject* second = app.ActiveScene().CreateObject("Another");
    second->AddComponent<LocalizationParsingManager>();
    // The reference turns false when its object is destroyed, which a raw pointer could not show.
    // It is the whole second object that goes, not just the component on it.
    engine::Ref<engine::SceneObject> ref(second);
    app.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(LocalizationParsingManager::instance(), first);
}

// Each action adds its letter when it runs, so the string records both order and number of calls:
// "ab" after the first change, "abb" once a is removed, and no more after the list is cleared.
TEST(LocalizationManagerTest, RefreshActionsRunInOrderAndAreDropped) {
    engine::test::HeadlessApp app;
    auto* m = MakeManager(app);
    std::string order;
    // The actions are kept in variables because DeleteOnLocalization is given the same action that
    // was added to find the one to remove.
    auto a = LocalizationParsingManager::MakeAction([&] { order += "a"; });
    auto b = LocalizationParsingManager::MakeAction([&] { order += "b"; });
    m->AddOnLocalization(a);
    m->AddOnLocalization(b);
    m->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(order, "ab");
    m->DeleteOnLocalization(a);
    m->ChangeLanguage(Lang::English);
    EXPECT_EQ(order, "abb");
    m->ClearLocalization();  // what a scene change does
    m->ChangeLanguage(Lang::Japanese);
    EXPECT_EQ(order, "abb");
}

// Three failing tables are loaded in turn through the usual ChangeLanguage. The refresh counter is
// registered once and must still be 0 at the end, so none of the failures ran the refresh actions.
TEST(LocalizationManagerTest, BrokenTablesKeepTheGameRunning) {
    std::string root = engine::test::MakeTempFolder("brisvane-loc");
    std::filesystem::create_directories(root + "/Localization");
    // The B element is closed by the tag of its parent, which makes the document ill-formed even
    // though the A entry before it is complete.
    std::ofstream(root + "/Localization/BRV_broken.xml")
        << "<?xml version=\"1.0\"?><L><T><A>1</A><B>oops</T></L>";
    std::ofstream(root + "/Localization/BRV_dup.xml")
        << "<?xml version=\"1.0\"?>\n<L><T><A>first</A><B>second</B><A>again</A><C>never</C></T></L>";
    engine::Assets::AddRoot(root);

    engine::test::HeadlessApp app;
    engine::Platform::SetDeviceLanguage("en");
    auto* m = MakeManager(app);
    int refreshed = 0;
    m->AddOnLocalization(LocalizationParsingManager::MakeAction([&] { ++refreshed; }));

    // Not well-formed: logged, and the English table stays.
    m->localCode[2] = "broken";
    m->ChangeLanguage(Lang::Japanese);
    EXPECT_TRUE(app.Log().ContainsFragment("Localization/BRV_broken"));
    EXPECT_EQ(Text(m, "Button_Yes"), "Yes");
    EXPECT_EQ(m->currentLanguage(), Lang::English);
    m->localCode[2] = "missing";
    m->ChangeLanguage(Lang::Japanese);
    EXPECT_TRUE(app.Log().ContainsFragment("Localization/BRV_missing\" is missing"));
    EXPECT_EQ(Text(m, "Button_Yes"), "Yes");

    // A duplicate key: entries before it stay, the font is kept, no refresh runs.
    m->localCode[1] = "dup";
    // Unlike the two failures before, this one does replace entries: A and B are read, the second
    // A stops the reading, and C after it is never reached.
    m->ChangeLanguage(Lang::Korean);
    EXPECT_EQ(Text(m, "A"), "first");
    EXPECT_EQ(Text(m, "B"), "second");
    EXPECT_EQ(m->LocalizationText("C"), nullptr);
    EXPECT_EQ(m->GetCurrentFont(), "Font/Roboto-Black");
    EXPECT_EQ(refreshed, 0);
    std::filesystem::remove_all(root);
}
