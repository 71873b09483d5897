#pragma once
// The main menu's title overlay. So far it only answers whether the touch-to-start screen is up; with no
// overlay built it never is, and the run can be played at once.

#include "engine/core/Component.h"

namespace brisvane {

class MainUIController : public engine::Component {
public:
    MainUIController();
    ~MainUIController() override;

    // The main menu of the game scene, or nullptr.
    static MainUIController* Instance();

    // True while the touch-to-start screen is shown; the hero ignores presses then.
    bool GetStartTouchStatus() const { return _touchUIOn; }

private:
    static MainUIController* _instance;
    bool _touchUIOn = false;
};

}  // namespace brisvane
