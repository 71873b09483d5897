/*
 * Completes the process's first trip into the game scene from Start, and stands aside when the
 * first load is done or SceneLoader is already running a change.
 */
#include "game/app/LoadingSceneController.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/BrisvaneManager.h"
#include "game/app/LoadingUIController.h"
#include "game/app/SceneLoader.h"

namespace brisvane {

LoadingSceneController* LoadingSceneController::instance = nullptr;

void LoadingSceneController::Awake() {
    if (instance && instance != this) {
        _duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    instance = this;
}

void LoadingSceneController::Start() {
    if (_duplicate) return;
    SceneLoader::RecordScene("LoadingScene");
    BrisvaneManager* manager = BrisvaneManager::Instance();
    if (manager && manager->GetFirstLoadDone()) return;
    // The loader's routine will load its own target after its wait, so loading the game scene here
    // would compete with it. The first load stays unmarked in that case.
    if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->Changing()) return;
    if (LoadingUIController* overlay = LoadingUIController::Instance()) overlay->SetOnOffUI(false);
    // CISceneController reads this mark to choose its later route.
    if (manager) manager->SetFirstLoadDone(true);
    if (engine::App* app = engine::App::Instance()) app->LoadScene("GameScene");
}

void LoadingSceneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace brisvane
