/*
 * Routes a few application-level requests through one process-wide set of replaceable callbacks,
 * built on first use. Each wrapper tests its callback first: a filled one takes over the whole
 * call, an empty one leads to a log line or a direct engine call, so callers need no checks of
 * their own.
 */
#include "game/ui/MenuLinks.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/localisation/LocalizationParsingManager.h"

namespace brisvane {

MenuLinks& MenuLinks::Current() {
    static MenuLinks links;
    return links;
}

void MenuLinks::Reset() {
    // Assigns an empty set over the existing object, so references already taken from Current()
    // stay valid and see the emptied callbacks.
    Current() = MenuLinks();
}

void MenuLinks::SetLoadingOverlay(bool on) {
    if (Current().setLoadingOverlay) {
        Current().setLoadingOverlay(on);
    } else {
        engine::Log::Info(std::string("No loading overlay to ") + (on ? "show" : "hide"));
    }
}

void MenuLinks::ChangeCIScene() {
    if (Current().changeCIScene) return Current().changeCIScene();
    LoadIntroDirectly();
}

void MenuLinks::LoadIntroDirectly() {
    engine::App* app = engine::App::Instance();
    if (!app) return;
    // As the scene loader would: no refresh action may outlive its scene.
    if (LocalizationParsingManager* lang = LocalizationParsingManager::instance()) lang->ClearLocalization();
    const char* target = engine::SceneLoader::Has("CIScene") ? "CIScene" : "GameScene";
    engine::Log::Info(std::string("No scene loader: loading ") + target + " directly");
    app->LoadScene(target);
}

void MenuLinks::AndroidQuit() {
    if (Current().androidQuit) return Current().androidQuit();
    engine::Platform::Quit();
}

void MenuLinks::IosReviewRequest() {
    if (Current().iosReviewRequest) return Current().iosReviewRequest();
    engine::Log::Info("In-app review requested");
}

}  // namespace brisvane
