#pragma once
// Routes the back key (Escape on the desktop) to the screen on top: screens push a back action when
// they open and remove it when they close; the bottom entry of a scene is its default.

#include <vector>

#include "engine/core/Component.h"
#include "game/ui/BackAction.h"

namespace brisvane {

class AndroidBackButtonManager : public engine::Component {
public:
    // The manager, made on first use on an object "AndroidBackButtonManager" that outlives scenes.
    static AndroidBackButtonManager* GetSharedInstance();

    ~AndroidBackButtonManager() override;

    // Pushes the action on top of the stack.
    void SetBackButtonEvent(BackAction backButtonEvent);
    // Removes the first (lowest) entry equal to the action; nothing when there is none.
    void RemoveBackButtonEvent(const BackAction& backButtonEvent);
    void ClearBackButtonEvent();
    const std::vector<BackAction>& GetBackButtonEvents() const { return _backButtonEventList; }

    // Once a frame: a back press runs the top action, removing it unless it is the last one.
    void Update() override;

private:
    static AndroidBackButtonManager* _sharedInstance;
    std::vector<BackAction> _backButtonEventList;
};

}  // namespace brisvane
