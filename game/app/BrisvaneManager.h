#pragma once
// The application manager, made in the first scene and kept for the whole process: it makes sure the
// reward-time keys exist, creates a fresh player record, initialises the game services, signs the player
// in where the stored sign-in state asks for it, loads the stored record, and handles the window's close
// button the way the back key does on the title screen.

#include <functional>

#include "engine/core/Component.h"

namespace brisvane {

class BrisvaneManager : public engine::Component {
public:
    // What the manager asks of the game-services platform. The defaults reach GameServiceManager and tell
    // the settings screen the start-up sign-in's outcome.
    struct Services {
        std::function<void()> init;
        std::function<bool()> isSignedIn;
        std::function<void(std::function<void(bool)>)> signIn;
        std::function<void()> signOut;
        // Told the outcome of the start-up sign-in (the settings screen, where one exists).
        std::function<void(bool)> signInOutcome;
    };
    static void SetServices(Services services);
    static void ResetServices();

    // The manager, or nullptr.
    static BrisvaneManager* Instance() { return instance; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Quits on Android through the system's quit call; the desktop ends its main loop.
    static void AndroidQuit();

    bool GetFirstLoadDone() const { return _firstLoadDone; }
    void SetFirstLoadDone(bool done) { _firstLoadDone = done; }
    // Start-up figures: sign-in attempts and stored-record loads made by this manager.
    int GetSignInAttempts() const { return _signInAttempts; }
    int GetLoadCount() const { return _loads; }

private:
    void LoadData();
    static BrisvaneManager* instance;
    bool _duplicate = false;
    bool _firstLoadDone = false;
    int _signInAttempts = 0;
    int _loads = 0;
};

}  // namespace brisvane
