/*
 * Registers the music once and turns two events, regained focus and the pause key, into a request
 * for the pause screen. Both go through PauseARunWithNoScreenOpen, which drops the request unless
 * a run is in progress with nothing open over it.
 */
#include "game/app/GameManager.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/audio/AudioManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PanelController.h"
#include "game/ui/PauseUIController.h"

namespace brisvane {

GameManager* GameManager::instance = nullptr;

namespace {

// Whether a screen other than the in-game display is open (result, reward, settings, costume, revive,
// gacha, share, popup or pause): every one of them is a panel.
bool AnyScreenOpen(const engine::Scene& scene) {
    // The visitor can't end the walk over the objects, so once a panel is found this flag makes
    // the remaining visits return at once.
    bool open = false;
    scene.ForEachObject([&](engine::SceneObject& o) {
        if (open) return;
        for (const auto& c : o.Components()) {
            auto* panel = dynamic_cast<const PanelController*>(c.get());
            if (!panel || !panel->IsPanelOpen()) continue;
            // The in-game display is a panel too. Counted as a screen, it would block pausing for
            // as long as it is open.
            if (panel->TypeName() == "GameSceneUIController") continue;
            open = true;
            return;
        }
    });
    return open;
}

}  // namespace

GameManager* GameManager::GetSharedInstance() {
    // The result is null when no manager exists and there is no current scene to create one in, so
    // callers must check it.
    if (instance) return instance;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* o = scene->CreateObject("GameManager");
    engine::DontDestroyOnLoad(o);
    return o->AddComponent<GameManager>();
}

void GameManager::Awake() {
    if (instance && instance != this) {
        engine::Destroy(Owner());
        return;
    }
    instance = this;
    AudioManager* audio = AudioManager::GetSharedInstance();
    // Tracks are added only to an empty sound manager, so a game manager created again doesn't
    // register them twice.
    if (!audio || audio->TrackCount() > 0) return;
    for (const char* track : AudioManager::kBgmTracks) audio->AddBgmAudioClip(track, true);
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::OnApplicationFocus(bool focused) {
    if (focused) PauseARunWithNoScreenOpen();
}

void GameManager::Update() {
    // A game pad's Start pauses as the pause button does.
    if (engine::Input::KeyPressedThisFrame(engine::Key::Pause)) PauseARunWithNoScreenOpen();
}

void GameManager::PauseARunWithNoScreenOpen() {
    if (instance != this) return;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene || scene->Name() != "GameScene") return;
    MainUIController* menu = MainUIController::Instance();
    // A true status means no run is under way, so there is nothing to pause.
    if (!menu || menu->GetStartTouchStatus()) return;
    PauseUIController* pause = PauseUIController::instance;
    // The pause screen is itself a panel, so a second press while it is open does nothing.
    if (!pause || AnyScreenOpen(*scene)) return;
    pause->SetOnPopUI();
}

}  // namespace brisvane
