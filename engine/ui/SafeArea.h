#pragma once
// The part of the window not covered by notches and rounded corners, in window pixels (origin
// bottom-left): the window less the platform profile's cut-outs (none on a desktop window), unless a
// rectangle was set.

#include "engine/ui/UiFrame.h"

namespace engine {

class SafeArea {
public:
    // The safe area now: the set one, else the window less the profile's cut-outs (never inside out).
    static UiBox Rect();
    static void Set(const UiBox& pixels);
    // Back to the whole window.
    static void Reset();
};

}  // namespace engine
