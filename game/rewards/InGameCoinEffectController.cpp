/*
 * Plays one linear flight of this element to the target's local position and switches its object
 * off on arrival; without its own rectangle or a target it logs a warning and nothing moves.
 */
#include "game/rewards/InGameCoinEffectController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"

namespace brisvane {

namespace {
constexpr float kFlightSeconds = 0.5f;
}

void InGameCoinEffectController::SetUp() {
    auto* own = Owner()->GetComponent<engine::UiRect>();
    const engine::UiRect* target = coinObject.Get();
    if (!own || !target) {
        engine::Log::Warning("Coin effect \"" + Owner()->Name() + "\": no rectangle to move or to reach");
        return;
    }
    // The completion holds a Ref and checks it, since the object may be gone before the flight
    // ends.
    const engine::Ref<engine::SceneObject> self(Owner());
    engine::UiTweens::AnchoredPosition(own, engine::Vec2(target->LocalPosition()),
                                       kFlightSeconds * engine::Time::TimeScale())
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (engine::SceneObject* o = self.Get()) o->SetActive(false);
        });
}

}  // namespace brisvane
