#pragma once
// The settings screen's switch for the ghost of the best run: blue with "On" while shown, grey with "Off".

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace brisvane {

class GhostSwitch : public engine::Component {
public:
    // The button's own image is the switch's colour; one of the two texts is shown.
    GhostSwitch(engine::Button* button, engine::Label* onText, engine::Label* offText);

    void Start() override;
    // The screen opens: the switch shows the stored setting.
    void OnEnable() override;
    // Flips the setting (the button's click).
    void Toggle();

private:
    void Refresh();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Label> _on, _off;
    bool _started = false;
};

}  // namespace brisvane
