/*
 * Draws a two-state mute button and flips the matching AudioManager setting. No state is kept
 * here: the setting is read from the manager, and a toggle writes its inverse back and redraws
 * with that same value.
 */
#include "game/ui/MuteSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"

namespace brisvane {

void MuteSwitch::Show(bool muted) const {
    if (button) {
        using engine::UiStyle;
        const engine::Vec4 pressed = muted ? UiStyle::ButtonGrey() * 0.85f : UiStyle::ButtonBluePressed();
        button->SetColors(muted ? UiStyle::ButtonGrey() : UiStyle::ButtonBlue(), pressed,
                          UiStyle::ButtonGrey());
    }
    if (mutedMark) mutedMark->SetActive(muted);
}

void MuteSwitch::ShowBgm() const {
    const AudioManager* audio = AudioManager::GetSharedInstance();
    // Without a manager the condition is false, so the switch is drawn as on; the toggles do
    // nothing in that case.
    Show(audio && audio->IsBgmMute());
}

void MuteSwitch::ShowSfx() const {
    const AudioManager* audio = AudioManager::GetSharedInstance();
    Show(audio && audio->IsSfxMute());
}

void MuteSwitch::ToggleBgm() const {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        const bool muted = !audio->IsBgmMute();
        audio->SetMute(muted);
        Show(muted);
    }
}

void MuteSwitch::ToggleSfx() const {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) {
        const bool muted = !audio->IsSfxMute();
        audio->SetSfxMute(muted);
        Show(muted);
    }
}

}  // namespace brisvane
