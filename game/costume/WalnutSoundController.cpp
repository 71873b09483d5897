/*
 * Plays a sound for each of the walnut's two animation events. Start binds the events to the
 * handlers, and both handlers go through one helper, which stays silent unless a gacha screen
 * exists and reports its popup open.
 */
#include "game/costume/WalnutSoundController.h"

#include "engine/anim/Animator.h"
#include "game/audio/AudioManager.h"
#include "game/costume/GachaUIController.h"

namespace brisvane {

namespace {

void PlayWhileOpen(const char* path) {
    const GachaUIController* gacha = GachaUIController::Instance();
    if (!gacha || !gacha->GetIsGachaPopupOpen()) return;
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

}  // namespace

void WalnutSoundController::Start() {
    engine::Animator* walnut = _walnut.Get();
    if (!walnut) return;
    // The animator keeps these callbacks, so they hold a Ref and check it at every event.
    engine::Ref<WalnutSoundController> self(this);
    walnut->OnEvent(kIdleEvent, [self] {
        if (WalnutSoundController* s = self.Get()) s->WalnutIdleSound();
    });
    walnut->OnEvent(kOpenEvent, [self] {
        if (WalnutSoundController* s = self.Get()) s->WalnutOpenSound();
    });
}

void WalnutSoundController::WalnutIdleSound() {
    PlayWhileOpen(kIdleSound);
}

void WalnutSoundController::WalnutOpenSound() {
    PlayWhileOpen(kOpenSound);
}

}  // namespace brisvane
