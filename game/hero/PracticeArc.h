#pragma once
// The practice arc: a player setting that shows the hero's predicted flight (the samples DrawPath fills)
// as a dotted line over the course while charging. A run in which the arc was shown is a practice run,
// and a practice run never books a best score (nor, through it, the leaderboard).

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace brisvane {

class PlayerController;

class PracticeArc : public engine::Component {
public:
    // The preference key of the setting (an int, 0 off, 1 on; off unless set).
    static constexpr std::string_view kPreferenceKey = "PracticeArc";
    // The setting, read from and written (and saved) to the shared preferences.
    static bool Enabled();
    static void SetEnabled(bool on);

    // The run in progress showed the arc at some point: it is a practice run.
    static bool RunIsPractice();
    // Whether the run in progress may book a best score (the booking code asks before writing it).
    static bool MayBookBestScore() { return !RunIsPractice(); }
    // Forgets the practice mark (a new run with the setting off; tests).
    static void ClearPracticeMark();

    // The number of dots drawn along the arc (one per DrawPath sample).
    static constexpr int kDots = 30;

    // Needs the hero on the same object; makes the dots, hidden, in the hero's scene.
    void Start() override;
    // After the hero's charge for this frame: shows the dots at the arc's samples while charging with the
    // setting on, hides them otherwise; marks and unmarks the run.
    void LateUpdate() override;
    void OnDestroy() override;

    // The dots, for tests and the renderer: shown only while the arc is.
    const std::array<engine::Ref<engine::SceneObject>, kDots>& Dots() const { return _dots; }
    bool Showing() const { return _showing; }

private:
    void Show(bool on);

    engine::Ref<engine::Component> _hero;
    std::array<engine::Ref<engine::SceneObject>, kDots> _dots;
    bool _showing = false;
};

}  // namespace brisvane
