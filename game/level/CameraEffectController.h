#pragma once
// The main camera's blur and colour grading on behalf of the screens over the game. Requests nest:
// the effect stays on until as many releases as requests have come.

#include "engine/core/Component.h"

namespace brisvane {

class CameraEffectController : public engine::Component {
public:
    // The controller, made on first use on an object "CameraEffectController" that outlives scenes.
    static CameraEffectController* Instance();

    ~CameraEffectController() override;

    void BlurOn();
    void BlurOff();
    void ColorGradingOn();
    void ColorGradingOff();

    // Open requests (tests and the dump).
    static int BlurDepth() { return isBlur; }
    static int ColorGradingDepth() { return isColorGrading; }

private:
    static CameraEffectController* instance;
    // Only the depths of the two request stacks matter, so they are counts.
    static int isBlur;
    static int isColorGrading;
};

}  // namespace brisvane
