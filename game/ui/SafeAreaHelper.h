#pragma once
// Fits a screen element to the screen's safe area (the part no notch, cut-out or rounded corner covers):
// its anchors become the safe area's share of its canvas, once, when it first starts. Later changes of the
// safe area (a rotation) are not followed.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
class UiRect;
}  // namespace engine

namespace brisvane {

class SafeAreaHelper : public engine::Component {
public:
    // Finds the enclosing canvas and the element's own rectangle.
    void Awake() override;
    // Every component of the layout exists; applies the safe area.
    void Start() override;

    // Anchors from the safe area: (P / canvas size) to ((P + S) / canvas size). Leaves the element as it
    // is, with a log line, when it has no rectangle or canvas or the canvas has no size yet.
    void ApplySafeArea();

private:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::UiRect> ownRect;
};

}  // namespace brisvane
