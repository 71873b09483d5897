#include "game/costume/GachaWalnutAnimationController.h"

#include "engine/anim/Animator.h"
#include "game/costume/GachaUIController.h"

namespace brisvane {

void GachaWalnutAnimationController::Start() {
    engine::Animator* walnut = _walnut.Get();
    if (!walnut) return;
    engine::Ref<GachaWalnutAnimationController> self(this);
    // Armed on entering the opening, not only on leaving it: a walnut switched off with its screen while
    // open goes back to idle without leaving the opening, and the next visit's draw must still reveal.
    walnut->OnStateEnter(_openState, [self](engine::Animator&, const engine::AnimatorStateInfo&) {
        if (GachaWalnutAnimationController* watcher = self.Get()) watcher->OnOpeningEnter();
    });
    walnut->OnStateUpdate(_openState, [self](engine::Animator&, const engine::AnimatorStateInfo& info) {
        if (GachaWalnutAnimationController* watcher = self.Get())
            watcher->OnOpeningUpdate(info.normalizedTime);
    });
    walnut->OnStateExit(_openState, [self](engine::Animator&, const engine::AnimatorStateInfo&) {
        if (GachaWalnutAnimationController* watcher = self.Get()) watcher->OnOpeningExit();
    });
}

void GachaWalnutAnimationController::OnOpeningUpdate(float normalizedTime) {
    // The walnut runs on real time, so the moment is the same share of the opening at any time scale.
    if (isLength || normalizedTime < kRevealTime) return;
    isLength = true;
    if (GachaUIController* gacha = GachaUIController::Instance()) gacha->ResultCostume();
}

}  // namespace brisvane
