/*
 * Turns a death into a declined revive offer: SetOnPopUI counts the offer and starts Decline,
 * which after a short wait has the hero book the run and then opens the result screen or, without
 * one, starts the next run.
 */
#include "game/hero/ReviveUIController.h"

#include "engine/core/Log.h"
#include "game/hero/PlayerController.h"
#include "game/progress/GameData.h"
#include "game/rewards/ResultUIController.h"

namespace brisvane {

ReviveUIController* ReviveUIController::instance = nullptr;

ReviveUIController::ReviveUIController() {
    instance = this;
}

ReviveUIController::~ReviveUIController() {
    // A newer controller may have taken the slot already, and its pointer must survive this one's
    // end.
    if (instance == this) instance = nullptr;
}

void ReviveUIController::SetOnPopUI() {
    ++_offers;
    StartRoutine(Decline());
}

engine::Routine ReviveUIController::Decline() {
    // The death that opened the screen finishes its own frame first.
    co_await engine::Wait(0);
    // Booked before the result screen opens, the same order as in the hero's Die.
    if (PlayerController* hero = PlayerController::_sharedInstance) hero->GameOver();
    if (ResultUIController* result = ResultUIController::instance) {
        result->SetOnPopUI();
    } else if (PlayerController* hero = PlayerController::_sharedInstance) {
        engine::Log::Info("No result screen in this scene: the next run starts at once");
        hero->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    }
}

}  // namespace brisvane
