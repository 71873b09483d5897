#pragma once
// The base of every screen and popup: it opens with a pop-up clip and sound and closes with a shrink
// clip, after which it is switched off, parked at (0, 5000, 0) and its enclosing canvas disabled.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

namespace brisvane {

class PanelController : public engine::Component {
public:
    // Where a closed panel waits.
    static constexpr float kClosedY = 5000.0f;
    // Clip and sound names the screens' content provides.
    static constexpr const char* kAppearClip = "Popup_Appear";
    static constexpr const char* kDisappearClip = "Popup_Disappear";
    static constexpr const char* kPopupSound = "Sounds/SFX/UI_popup";

    // Finds the enclosing canvas.
    void Awake() override;

    // Opens the panel: the sound when asked, any pending switch-off cancelled, the canvas on, the
    // appear clip, the object on at (0, 0, 0).
    void SetOnPanel(bool isPopupSound);
    // Plays the disappear clip and switches the panel off a quarter of a second of real time later
    // (the next frame while time is stopped).
    void ClosePanel();
    // Open from SetOnPanel until the switch-off after ClosePanel.
    bool IsPanelOpen() const;

protected:
    engine::Canvas* LocalCanvas();

private:
    void SwitchOff();

    engine::Ref<engine::Canvas> localCanvas;
};

}  // namespace brisvane
