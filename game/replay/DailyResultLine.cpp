/*
 * Checks the result screen each frame, switches two labels on or off and fills in their numbers
 * from the last daily standing. Update decides the visibility through Show, then rewrites a label
 * only when its number has changed since it was last written.
 */
#include "game/replay/DailyResultLine.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/localisation/LocalizationTextSetting.h"
#include "game/replay/DailyChallenge.h"
#include "game/rewards/ResultUIController.h"

namespace brisvane {

DailyResultLine::DailyResultLine(LocalizationTextSetting* best, LocalizationTextSetting* streak)
    : _best(best), _streak(streak) {}

void DailyResultLine::Show(bool on) {
    // _showing starts true, so the first Show(false) does switch the labels off; later calls with
    // an unchanged state stop here.
    if (_showing == on) return;
    _showing = on;
    for (LocalizationTextSetting* label : {_best.Get(), _streak.Get()})
        if (label) label->Owner()->SetActive(on);
}

void DailyResultLine::Update() {
    const ResultUIController* result = ResultUIController::Instance();
    const DailyChallenge::Standing* standing = DailyChallenge::LastStanding();
    Show(result && result->IsPanelOpen() && standing);
    if (!_showing || !standing) return;
    // The texts change only with the standing, so the frames in between make no strings.
    if (standing->best != _shownBest) {
        // The remembered number starts at -1, so a first best of 0 still counts as a change.
        _shownBest = standing->best;
        if (LocalizationTextSetting* best = _best.Get())
            best->ReplaceLocalizationText("{0}", std::to_string(standing->best));
    }
    if (standing->streak != _shownStreak) {
        _shownStreak = standing->streak;
        if (LocalizationTextSetting* streak = _streak.Get())
            streak->ReplaceLocalizationText("{0}", std::to_string(standing->streak));
    }
}

}  // namespace brisvane
