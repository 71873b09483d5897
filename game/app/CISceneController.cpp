/*
 * Decides how the player leaves the intro. Awake fills in missing keys, then Start reads "NewUser"
 * and either goes on or opens the terms after a short wait. Both ways meet in ChangeGameScene,
 * which runs once per controller and picks the route by whether this process has already been
 * through its first load.
 */
#include "game/app/CISceneController.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "game/app/BrisvaneManager.h"
#include "game/app/LoadingUIController.h"
#include "game/app/SceneLoader.h"
#include "game/common/Constants.h"
#include "game/localisation/LocalizationParsingManager.h"

namespace brisvane {

CISceneController* CISceneController::instance = nullptr;
float CISceneController::_waitScale = 1.0f;

namespace {
constexpr std::string_view kNewUserKey = "NewUser";
constexpr std::string_view kAchievementFlags[] = {
    Constants::PlayerprefAchievement_FirstTravel, Constants::PlayerprefAchievement_FirstSeed,
    Constants::PlayerprefAchievement_CoinRoad,    Constants::PlayerprefAchievement_CollectMaster,
    Constants::PlayerprefAchievement_Toad,        Constants::PlayerprefAchievement_Beetle,
    Constants::PlayerprefAchievement_Spider,
};
}  // namespace

void CISceneController::Awake() {
    if (instance && instance != this) {
        _duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    instance = this;
    engine::Preferences& prefs = engine::Preferences::Shared();
    // "True" stands until AgreeTerms stores "False". BrisvaneManager reads the same key on Android
    // before it tries a sign-in.
    if (!prefs.HasKey(kNewUserKey)) {
        prefs.SetString(kNewUserKey, "True");
        prefs.Save();
    }
    // The first flag stands for all seven: they are written together, so its presence means the
    // set has been created.
    if (!prefs.HasKey(Constants::PlayerprefAchievement_FirstTravel)) {
        for (std::string_view key : kAchievementFlags) prefs.SetInt(key, 0);
        prefs.Save();
    }
}

void CISceneController::Start() {
    if (_duplicate) return;
    SceneLoader::RecordScene("CIScene");
    engine::Preferences& prefs = engine::Preferences::Shared();
    if (prefs.GetString(kNewUserKey) == "False") {
        ChangeGameScene();
        return;
    }
    const LocalizationParsingManager* lang = LocalizationParsingManager::instance();
    if (lang && lang->currentLanguage() == LocalizationParsingManager::LanguageType::Korean) {
        StartRoutine(OpenTermsLater());
        return;
    }
    ChangeGameScene();
    prefs.SetString(kNewUserKey, "True");
    prefs.Save();
}

engine::Routine CISceneController::OpenTermsLater() {
    // With a time scale of 2 and a wait scale of 1 this asks for 0.5 * 2 * 1 = 1 second; a wait
    // scale of 0 asks for none.
    co_await engine::Wait(kTermsWait * engine::Time::TimeScale() * _waitScale);
    _termsShown = true;
    if (_links.openTerms) {
        _links.openTerms();
    } else {
        // A scene without a terms screen cannot ask; going on is the only way out of the intro.
        engine::Log::Warning("Intro scene: no terms screen to show; going on to the game");
        AgreeTerms();
    }
}

void CISceneController::AgreeTerms() {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetString(kNewUserKey, "False");
    // Saved before the scene change begins, so the acceptance is kept even if the program ends
    // during the wait.
    prefs.Save();
    ChangeGameScene();
}

void CISceneController::ChangeGameScene() {
    // The flag is not reset, so a second press of the agree button can't start another scene
    // change beside the first.
    if (_leaving) return;
    _leaving = true;
    BrisvaneManager* manager = BrisvaneManager::Instance();
    // LoadingSceneController sets this flag on its first pass. Until then the route is the 4
    // second wait and the bare loading scene; afterwards it is 2 seconds and the scene loader.
    if (manager && manager->GetFirstLoadDone()) {
        StartRoutine(LaterLoad());
        return;
    }
    // Needed on this route only: on the later one SceneLoader clears the list itself.
    if (LocalizationParsingManager* lang = LocalizationParsingManager::instance()) lang->ClearLocalization();
    StartRoutine(FirstLoad());
}

engine::Routine CISceneController::FirstLoad() {
    co_await engine::Wait(kFirstLoadWait * _waitScale);
    if (engine::App* app = engine::App::Instance()) app->LoadScene("LoadingScene");
    // LoadingSceneController hides the overlay again when it brings up the game scene.
    if (LoadingUIController* overlay = LoadingUIController::Instance()) overlay->SetOnOffUI(true);
}

engine::Routine CISceneController::LaterLoad() {
    co_await engine::Wait(kLaterLoadWait * _waitScale);
    if (SceneLoader* loader = SceneLoader::Instance()) {
        // The loader adds its own pass through the loading scene, while the fallback below goes
        // straight to the game scene.
        loader->ChangeGameScene();
    } else if (engine::App* app = engine::App::Instance()) {
        app->LoadScene("GameScene");
    }
}

void CISceneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace brisvane
