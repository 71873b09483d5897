/*
 * Passes the menus' requests on to the hero, the level, the camera and the screens, looking each
 * one up at the moment of the call. A missing target turns a command into no action or a simpler
 * fallback, and a query into a fixed answer. Its own state is the last heart count shown and which
 * camera effects it has switched on.
 */
#include "game/app/RunLinks.h"

#include "engine/core/Log.h"
#include "game/app/SceneLoader.h"
#include "game/audio/AudioManager.h"
#include "game/hero/PlayerController.h"
#include "game/level/CameraEffectController.h"
#include "game/level/GameController.h"
#include "game/level/GameSceneUIController.h"
#include "game/progress/GameData.h"
#include "game/rewards/CoinUIDataController.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"

namespace brisvane {

namespace {
// Read anew for each call, so a hero created, replaced or removed during the scene is never held
// here as an old pointer.
PlayerController* Hero() {
    return PlayerController::_sharedInstance;
}
}  // namespace

void RunLinks::Awake() {
    // The latest RunLinks to wake takes over the registration. OnDestroy clears it only if it is
    // still its own, so an old scene going away late can't unregister the new one.
    RunHooks::_current = this;
    SceneLoader::RecordScene("GameScene");
}

void RunLinks::OnDestroy() {
    // Effects still on are switched off here, so the camera isn't left blurred or graded with
    // nobody to undo it.
    if (_blur) SetBlur(false);
    if (_colorGrading) SetColorGrading(false);
    if (RunHooks::_current == this) RunHooks::_current = nullptr;
}

bool RunLinks::GetRestarted() const {
    const PlayerController* hero = Hero();
    return hero && hero->GetRestarted();
}

bool RunLinks::InFirstChapter() const {
    const GameController* level = GameController::_sharedInstance;
    // With no level present the answer is the first chapter.
    return !level || level->GetChapter() == Enums::CHAPTER::Chapter1;
}

int RunLinks::GetHeartCount() const {
    const PlayerController* hero = Hero();
    return hero ? hero->GetHeartCount() : 0;
}

void RunLinks::SetHeartCount(int count) {
    if (PlayerController* hero = Hero()) hero->SetHeartCount(count);
}

void RunLinks::ShowHearts(int count) {
    // Recorded even when there is no display to show it; -1 means nothing has been shown yet.
    _shownHearts = count;
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) ui->SetPlayerHeart(count);
}

void RunLinks::PauseHero() {
    if (PlayerController* hero = Hero()) hero->OnPauseHero();
}

void RunLinks::ResumeHero() {
    if (PlayerController* hero = Hero()) hero->OnResumeHero();
}

void RunLinks::RestartRun() {
    // The in-game display's restart does all of it, and more (the boss warning and music, the block).
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) {
        ui->Restart();
        return;
    }
    // The fallback recreates the hero in the current costume first, and then returns the menu to
    // the title.
    if (PlayerController* hero = Hero())
        hero->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    // A restart brings the title back, as the in-game display's restart does.
    if (MainUIController* menu = MainUIController::Instance()) menu->RestartGame();
}

void RunLinks::HideCoinCounter(bool hide) {
    if (CoinUIDataController* coins = CoinUIDataController::Instance()) coins->HideCoinAnchor(hide);
}

void RunLinks::SetBlur(bool on) {
    CameraEffectController* camera = CameraEffectController::Instance();
    // Without a camera the flag is left as it was, so it records only what the camera was told. It
    // is a switch, not a counter: two calls with true are undone by one with false.
    if (!camera || on == _blur) return;
    _blur = on;
    if (on) {
        camera->BlurOn();
    } else {
        camera->BlurOff();
    }
}

void RunLinks::SetColorGrading(bool on) {
    CameraEffectController* camera = CameraEffectController::Instance();
    // Same rule as SetBlur with a flag of its own, so either effect can be on without the other.
    if (!camera || on == _colorGrading) return;
    _colorGrading = on;
    if (on) {
        camera->ColorGradingOn();
    } else {
        camera->ColorGradingOff();
    }
}

void RunLinks::RespawnHero() {
    if (PlayerController* hero = Hero()) hero->RespawnPlayer();
}

void RunLinks::BookRun() {
    if (PlayerController* hero = Hero()) hero->GameOver();
}

void RunLinks::OpenResultScreen() {
    if (ResultUIController* result = ResultUIController::instance) {
        result->SetOnPopUI();
        return;
    }
    engine::Log::Info("No result screen in this scene: the next run starts at once");
    // Recreates the hero as RestartRun's fallback does, but leaves the title closed so that play
    // continues directly.
    if (PlayerController* hero = Hero())
        hero->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
}

void RunLinks::StopMusic() {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->StopBGM();
}

}  // namespace brisvane
