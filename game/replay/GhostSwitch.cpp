/*
 * Connects a button to the stored ghost setting and shows that setting by the button's colour and
 * one of two texts. Start registers the click and draws the first state; later Toggle and OnEnable
 * both go through Refresh. Refresh reads the preference again each time, so no copy of the setting
 * is kept here.
 */
#include "game/replay/GhostSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "game/audio/AudioManager.h"
#include "game/replay/GhostRunner.h"

namespace brisvane {

GhostSwitch::GhostSwitch(engine::Button* button, engine::Label* onText, engine::Label* offText)
    : _button(button), _on(onText), _off(offText) {}

void GhostSwitch::Start() {
    if (engine::Button* b = _button.Get()) b->OnClick().AddListener(this, [this] { Toggle(); });
    // Set before Refresh so that later enables redraw the switch; an enable that comes before
    // Start changes nothing.
    _started = true;
    Refresh();
}

void GhostSwitch::OnEnable() {
    // Not before the start: the texts take their words from the table when they start, shown.
    if (_started) Refresh();
}

void GhostSwitch::Toggle() {
    GhostRunner::SetEnabled(!GhostRunner::Enabled());
    Refresh();
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound("Sounds/SFX/sfx_button", 1, false);
}

void GhostSwitch::Refresh() {
    const bool on = GhostRunner::Enabled();
    if (engine::Button* b = _button.Get())
        if (auto* image = b->Owner()->GetComponent<engine::Image>())
            image->SetColor(on ? engine::UiStyle::ButtonBlue() : engine::UiStyle::ButtonGrey());
    // The two texts get opposite states, so one shows at a time.
    if (engine::Label* t = _on.Get()) t->Owner()->SetActive(on);
    if (engine::Label* t = _off.Get()) t->Owner()->SetActive(!on);
}

}  // namespace brisvane
