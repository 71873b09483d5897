#pragma once
// Moves one coin picture onto the coin counter and hides it there. Nothing in the game's code calls
// SetUp; the scene that holds it binds it to an animation or interface event.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UiRect;
}

namespace brisvane {

class InGameCoinEffectController : public engine::Component {
public:
    InGameCoinEffectController() = default;
    explicit InGameCoinEffectController(engine::Ref<engine::UiRect> coinObject) : coinObject(coinObject) {}

    // Where the coin goes: its anchored position is tweened to this rectangle's local position.
    engine::Ref<engine::UiRect> coinObject;

    // Tweens this element there over half a second of real time, then switches its object off.
    void SetUp();
};

}  // namespace brisvane
