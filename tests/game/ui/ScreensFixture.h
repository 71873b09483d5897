#pragma once
// The game scene's menu screens, headless, with the input and UI modules in frame order: taps go through
// the pointer routing to the element under the finger, the back key through the back-key stack. The game
// services are the desktop layer in a folder of the test's own (account "ana"); the application's links
// are counted and opened links recorded, not opened.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "ServicesTestSupport.h"
#include "content/MenuScreens.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Opener.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/progress/PlatformCloudSave.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/LanguageUIController.h"
#include "game/ui/MenuLinks.h"
#include "game/ui/PopupUIController.h"
#include "game/ui/SettingUIController.h"

namespace brisvane::test {

class ScreensTest : public ::testing::Test {
protected:
    using LanguageType = LocalizationParsingManager::LanguageType;

    explicit ScreensTest(engine::PlatformProfile profile = engine::PlatformProfile::Android, int width = 540,
                         int height = 960) {
        engine::Screen::SetSize(width, height);
        engine::Platform::SetProfile(profile);
        engine::Input::Reset();
        app.GetApp().AddModule(&input);
        app.GetApp().AddModule(&ui);
        MenuLinks::Reset();
        InstallServices();
        GameData::PlayerStat() = PlayerStatistics();
        PlatformCloudSave::gameData.clear();
        engine::Opener::SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return openerPresent;
        });
    }
    ~ScreensTest() override {
        engine::GameServices::CloseShared();
        GameServiceManager::Reset();
        engine::Opener::ResetHandler();
        MenuLinks::Reset();
        app.GetApp().RemoveModule(&ui);
        app.GetApp().RemoveModule(&input);
        engine::Input::Reset();
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        engine::Platform::SetProfile(engine::PlatformProfile::Android);
        engine::Time::SetTimeScale(1);
    }

    // Builds the game scene's screens and lets them start (closed); the application's links count.
    void BuildGameScreens() {
        content::BuildMenuScreens(app.ActiveScene());
        MenuLinks& links = MenuLinks::Current();
        links.setLoadingOverlay = [this](bool on) { overlay.push_back(on); };
        links.changeCIScene = [this] { ++introRestarts; };
        links.androidQuit = [this] { ++quits; };
        Frames(2);
        StepSeconds(0.5f);
    }

    // The services of this installation: a folder of the test's own unless another is named.
    void InstallServices(const std::string& folder = "") {
        engine::GameServices::CloseShared();
        auto settings = GameServiceManager::PlatformSettings();
        settings.dataFolder = app.DataFolder();
        settings.folder = folder.empty() ? services.Folder() : folder;
        settings.account = "ana";
        GameServiceManager::Configure(settings);
    }
    // Frames until the services have answered everything asked.
    void Settle() { engine::test::SettleServices(app, {&engine::GameServices::Shared()}); }
    bool SignIn() {
        int result = -1;
        GameServiceManager::SignIn([&](bool ok) { result = ok; });
        Settle();
        return result == 1;
    }
    // Writes bytes as the cloud copy (signed in), as another device's save would.
    void WriteCloudCopy(const std::vector<std::uint8_t>& bytes) {
        PlatformCloudSave::SaveToCloud("BrisvaneData", bytes, "", false);
        Settle();
    }
    // The bytes the cloud copy holds now (signed in); empty when there is none.
    std::vector<std::uint8_t> CloudCopy() {
        PlatformCloudSave::gameData.clear();
        GameData::CloudLoad("BrisvaneData", false);
        Settle();
        return PlatformCloudSave::gameData;
    }

    void Frames(int n) { app.Step(n); }
    void StepSeconds(float s) { app.StepSeconds(s); }

    // A finger down and up on the middle of the element, a frame each, through the pointer routing.
    void Tap(engine::SceneObject* element) {
        ASSERT_NE(element, nullptr);
        const engine::Vec2 c = element->GetComponent<engine::UiRect>()->WindowRect().Center();
        engine::Input::InjectPress(c.x, c.y);
        Frames(1);
        engine::Input::InjectRelease(c.x, c.y);
        Frames(1);
    }
    void Tap(engine::Component* button) { Tap(button ? button->Owner() : nullptr); }
    // Taps and then lets a closing screen switch off.
    void TapAndSettle(engine::Component* button) {
        Tap(button);
        StepSeconds(0.4f);
    }
    void PressBack() {
        engine::Input::InjectKey(engine::Key::Escape);
        Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        Frames(1);
        StepSeconds(0.4f);
    }

    static PopupUIController& Popup() { return *PopupUIController::instance(); }
    static SettingUIController& Setting() { return *SettingUIController::Instance(); }
    static LanguageUIController& Language() { return *LanguageUIController::Instance(); }
    static LocalizationParsingManager& Languages() { return *LocalizationParsingManager::instance(); }
    static size_t BackEntries() {
        return AndroidBackButtonManager::GetSharedInstance()->GetBackButtonEvents().size();
    }
    static bool Shown(const engine::Component* c) { return c && c->Owner()->ActiveInHierarchy(); }
    // The first object of that name, shown or not.
    engine::SceneObject* Find(const std::string& name) {
        engine::SceneObject* found = nullptr;
        app.ActiveScene().ForEachObject([&](engine::SceneObject& o) {
            if (!found && o.Name() == name) found = &o;
        });
        return found;
    }
    std::string TextOf(const std::string& name) {
        engine::SceneObject* o = Find(name);
        return o ? o->GetComponent<engine::Label>()->Text() : std::string("<none>");
    }
    static std::string CaptionOf(const engine::Component* button) {
        return button->Owner()->Find("Text")->GetComponent<engine::Label>()->Text();
    }
    // The table's text of a key in the current language.
    static std::string T(const char* key) {
        const std::string* t = LocalizationParsingManager::instance()->LocalizationText(key);
        return t ? *t : std::string("<missing ") + key + ">";
    }

    engine::test::HeadlessApp app;
    engine::test::ServicesHarness services{app};
    engine::InputModule input{false};
    engine::UiModule ui;
    std::vector<bool> overlay;
    int introRestarts = 0;
    int quits = 0;
    bool openerPresent = true;
    std::vector<std::string> opened;
};

}  // namespace brisvane::test
