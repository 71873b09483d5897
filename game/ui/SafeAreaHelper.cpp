/*
 * Turns the safe area into anchors relative to the enclosing canvas, using the references Awake
 * looked up.
 */
#include "game/ui/SafeAreaHelper.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiRect.h"

namespace brisvane {

void SafeAreaHelper::Awake() {
    canvas = Owner()->GetComponentInParent<engine::Canvas>();
    ownRect = Owner()->GetComponent<engine::UiRect>();
}

void SafeAreaHelper::Start() {
    ApplySafeArea();
}

void SafeAreaHelper::ApplySafeArea() {
    engine::UiRect* rect = ownRect.Get();
    engine::Canvas* c = canvas.Get();
    if (!rect || !c) {
        engine::Log::Warning("SafeAreaHelper on \"" + Owner()->Name() +
                             "\": no rectangle or canvas, left as it is");
        return;
    }
    const engine::UiBox safe = engine::SafeArea::Rect();
    const engine::UiBox whole = c->PixelRect();
    const engine::Vec2 size = whole.Size();
    // The size is the divisor below, so zero must not get through.
    if (size.x <= 0 || size.y <= 0) {
        engine::Log::Warning("SafeAreaHelper on \"" + Owner()->Name() + "\": the canvas has no size yet");
        return;
    }
    // Subtracting whole.min measures from the canvas corner. On a 1000 by 2000 canvas at the
    // origin, a safe area from (0, 100) to (1000, 1900) gives anchors (0, 0.05) and (1, 0.95).
    rect->SetAnchors((safe.min - whole.min) / size, (safe.max - whole.min) / size);
}

}  // namespace brisvane
