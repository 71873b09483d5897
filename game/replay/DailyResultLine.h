#pragma once
// The daily challenge's line on the result screen: the day's best and the streak of days played, shown
// only after a daily-challenge run.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisvane {

class LocalizationTextSetting;

class DailyResultLine : public engine::Component {
public:
    // best and streak: labels whose keys hold "{0}" for the number; the line's object is this one.
    DailyResultLine(LocalizationTextSetting* best, LocalizationTextSetting* streak);

    // Shows the line while the result screen follows a daily run, with that run's standing.
    void Update() override;
    bool Showing() const { return _showing; }

private:
    void Show(bool on);

    engine::Ref<LocalizationTextSetting> _best, _streak;
    bool _showing = true;
    int _shownBest = -1, _shownStreak = -1;
};

}  // namespace brisvane
