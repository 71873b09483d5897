#pragma once
// The part of the window not covered by notches and rounded corners, in window pixels (origin
// bottom-left). A desktop window has none, so it is the whole window unless set (tests, device profiles).

#include "engine/ui/UiFrame.h"

namespace engine {

class SafeArea {
public:
    // The safe area now: the set one, else the whole window.
    static UiBox Rect();
    static void Set(const UiBox& pixels);
    // Back to the whole window.
    static void Reset();
};

}  // namespace engine
