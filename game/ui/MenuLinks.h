#pragma once
// What the popups and the settings screen reach in the application library, which links this one: the
// loading overlay, the scene flow, quitting and the store review. The content that builds
// the scenes fills them in. An operation left empty is skipped with a log line or takes a plain fallback.

#include <functional>

namespace brisvane {

struct MenuLinks {
    using Callback = std::function<void()>;

    // Shows or hides the loading overlay while the platform works.
    std::function<void(bool)> setLoadingOverlay;
    // Restarts from the intro scene through the loading scene (after a cloud load). Empty: the intro scene
    // (or, without one, the game scene) is loaded directly.
    Callback changeCIScene;
    // Quits on Android. Empty: the main loop ends.
    Callback androidQuit;
    // The platform's in-app review request (iOS).
    Callback iosReviewRequest;

    // The links in use, process-wide.
    static MenuLinks& Current();
    // Empties every link (tests, and content before it fills them in).
    static void Reset();

    // Calls through the links with their fallbacks.
    static void SetLoadingOverlay(bool on);
    static void ChangeCIScene();
    // The fallback of ChangeCIScene: the intro scene (or, without one, the game scene) loads at the end of
    // the frame, without the loading scene.
    static void LoadIntroDirectly();
    static void AndroidQuit();
    static void IosReviewRequest();
};

}  // namespace brisvane
