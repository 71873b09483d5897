/*
 * Runs each scene change as one routine that can be replaced while it waits. The public calls
 * differ only in target and wait, and meet in Change, which keeps the routine handle and the flag
 * that LoadingSceneController reads to leave the loading to this class.
 */
#include "game/app/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/LoadingUIController.h"
#include "game/common/RunLog.h"
#include "game/localisation/LocalizationParsingManager.h"

namespace brisvane {

SceneLoader* SceneLoader::instance = nullptr;

void SceneLoader::Awake() {
    if (instance && instance != this) {
        _duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    instance = this;
    if (!Owner()->Parent()) engine::DontDestroyOnLoad(Owner());
}

void SceneLoader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SceneLoader::ChangeGameScene() {
    Change("GameScene", kGameSceneWait);
}
void SceneLoader::ChangeBonusScene() {
    Change("BonusScene", kBonusSceneWait);
}
void SceneLoader::ChangeCIScene() {
    Change("CIScene", kCISceneWait);
}

void SceneLoader::RecordScene(const std::string& name) {
    if (RunLog::Active()) RunLog::Record({{"type", "scene"}, {"name", name}});
}

void SceneLoader::Change(const char* target, float wait) {
    if (_duplicate) return;
    // A second request while one runs replaces it: the last asked-for scene is the one that comes up.
    if (_changing) StopRoutine(_routine);
    // Set before the routine starts, because the routine clears it when there is no App; setting
    // it afterwards could leave it stuck at true.
    _changing = true;
    _routine = StartRoutine(ChangeRoutine(target, wait));
}

// The target is taken by value so that the routine owns the text across its wait.
engine::Routine SceneLoader::ChangeRoutine(std::string target, float wait) {
    if (LocalizationParsingManager* lang = LocalizationParsingManager::instance()) lang->ClearLocalization();
    engine::App* app = engine::App::Instance();
    if (!app) {
        _changing = false;
        co_return;
    }
    // The flag is still true while this scene comes up, which stops its controller from loading
    // the game scene itself.
    app->LoadScene("LoadingScene");
    if (LoadingUIController* overlay = LoadingUIController::Instance()) overlay->SetOnOffUI(true);
    co_await engine::Wait(wait);
    // Looked up again, as the overlay found before the wait may be gone by now.
    if (LoadingUIController* overlay = LoadingUIController::Instance()) overlay->SetOnOffUI(false);
    // Cleared before the target loads, so a request made from the new scene doesn't try to stop
    // this routine.
    _changing = false;
    app->LoadScene(target);
}

}  // namespace brisvane
