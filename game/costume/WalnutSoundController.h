#pragma once
// The walnut's sounds, called by the events of its animations, and only while the gacha screen is open.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace brisvane {

class WalnutSoundController : public engine::Component {
public:
    static constexpr const char* kIdleEvent = "WalnutIdleSound";
    static constexpr const char* kOpenEvent = "WalnutOpenSound";
    static constexpr const char* kIdleSound = "Sounds/SFX/sfx_get_costume2";
    static constexpr const char* kOpenSound = "Sounds/SFX/sfx_get_costume3";

    explicit WalnutSoundController(engine::Ref<engine::Animator> walnut) : _walnut(walnut) {}

    // Listens to the walnut's two sound events.
    void Start() override;

    void WalnutIdleSound();
    void WalnutOpenSound();

private:
    engine::Ref<engine::Animator> _walnut;
};

}  // namespace brisvane
