/*
 * Takes the single manager slot in Awake and prepares the stored keys, the player record and the
 * services there. Start then picks a path by platform and stored log-in value: either the record
 * loads at once, or the load waits in the callback of a sign-in. Service calls go through one
 * replaceable table of functions, so the same flow can run against other services. After start-up,
 * Update only looks for a request to close the window.
 */
#include "game/app/BrisvaneManager.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/SettingUIController.h"

namespace brisvane {

BrisvaneManager* BrisvaneManager::instance = nullptr;

namespace {

BrisvaneManager::Services DefaultServices() {
    BrisvaneManager::Services s;
    s.init = [] { GameServiceManager::Init(); };
    s.isSignedIn = [] { return GameServiceManager::GetIsSignIn(); };
    s.signIn = [](std::function<void(bool)> done) {
        // The services answer nothing to a sign-in that is already in place; the record still loads.
        if (GameServiceManager::GetIsSignIn()) {
            // The callback runs before signIn returns here, so a caller must have finished its own
            // bookkeeping first. Start counts the attempt ahead of the call for this reason.
            done(true);
            return;
        }
        GameServiceManager::SignIn(std::move(done));
    };
    s.signOut = [] { GameServiceManager::SignOut(); };
    s.signInOutcome = [](bool isSignIn) {
        if (SettingUIController* settings = SettingUIController::Instance())
            settings->CheckGooglePlaySignIn(isSignIn);
    };
    return s;
}

// The table is built on the first call, so it is ready however early SetServices or Awake asks for
// it.
BrisvaneManager::Services& Current() {
    static BrisvaneManager::Services services = DefaultServices();
    return services;
}

void EnsureText(std::string_view key, std::string_view value) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    // The test is for the key, not its value: a key that holds an empty text counts as present and
    // is left alone.
    if (prefs.HasKey(key)) return;
    prefs.SetString(key, value);
    prefs.Save();
}

}  // namespace

// Fills each empty function from the defaults, because calling an empty std::function throws. A
// caller that sets only isSignedIn keeps the default for the other four. The table is replaced as
// a whole, so functions from an earlier call don't carry over.
void BrisvaneManager::SetServices(Services services) {
    Services d = DefaultServices();
    if (!services.init) services.init = d.init;
    if (!services.isSignedIn) services.isSignedIn = d.isSignedIn;
    if (!services.signIn) services.signIn = d.signIn;
    if (!services.signOut) services.signOut = d.signOut;
    if (!services.signInOutcome) services.signInOutcome = d.signInOutcome;
    Current() = std::move(services);
}

void BrisvaneManager::ResetServices() {
    Current() = DefaultServices();
}

void BrisvaneManager::Awake() {
    if (instance && instance != this) {
        // Start and Update test this flag, so a second copy does no start-up work even if they
        // still run before it is gone.
        _duplicate = true;
        engine::Destroy(Owner());
        return;
    }
    instance = this;
    // Only a root object is kept across scenes by this call; a child depends on its parent being
    // kept.
    if (!Owner()->Parent()) engine::DontDestroyOnLoad(Owner());
    EnsureText(Constants::PlayerPrefAdGiftTimeKey, "");
    EnsureText(Constants::PlayerPrefDailyGiftTimeKey, "");
    GameData::Initialize();
    Current().init();
}

void BrisvaneManager::Start() {
    if (_duplicate) return;
    // A first launch is stored as logged out, so no sign-in is tried until something stores the
    // log-in value.
    EnsureText(Constants::PlayerPrefLogInKey, Constants::PlayerPrefLogOutValue);
    engine::Preferences& prefs = engine::Preferences::Shared();
    const bool wantsLogIn = prefs.GetString(Constants::PlayerPrefLogInKey) == Constants::PlayerPrefLogInValue;
    // The sign-in may answer after this component has gone. The Ref then yields null and the load
    // is skipped, while the outcome is still reported.
    engine::Ref<BrisvaneManager> self(this);
    auto loadAfter = [self](bool signedIn) {
        // The outcome goes out before the load, and a failed sign-in loads the record just as a
        // successful one does.
        Current().signInOutcome(signedIn);
        if (BrisvaneManager* m = self.Get()) m->LoadData();
    };
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::IOS:
            if (wantsLogIn && !Current().isSignedIn()) {
                ++_signInAttempts;
                Current().signIn(loadAfter);
            } else {
                LoadData();
            }
            break;
        case engine::PlatformProfile::Android: {
            // Until the terms are accepted the player is never signed in.
            const bool termsAccepted = prefs.GetString("NewUser") == "False";
            // Three cases: "NewUser" at "False" with the log-in value tries a sign-in; "False"
            // without it signs out and reports false; any other "NewUser" value only loads. Unlike
            // iOS, an existing sign-in isn't tested here, as the default signIn answers true for
            // it at once.
            if (termsAccepted && wantsLogIn) {
                ++_signInAttempts;
                Current().signIn(loadAfter);
            } else if (termsAccepted) {
                Current().signOut();
                Current().signInOutcome(false);
                LoadData();
            } else {
                LoadData();
            }
            break;
        }
        case engine::PlatformProfile::Other:
            LoadData();
            break;
    }
}

void BrisvaneManager::LoadData() {
    ++_loads;
    GameData::LoadData();
}

void BrisvaneManager::Update() {
    if (_duplicate) return;
    // The window's close button asks as the back key does on the title screen: the bottom back action
    // of the scene (the quit prompt). With none to ask, the window simply closes.
    for (const engine::InputEvent& e : engine::Input::Events()) {
        if (e.type != engine::InputEventType::Quit) continue;
        AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance();
        // Returning without ClearQuit leaves the request pending, which is what lets the window
        // close.
        if (!back || back->GetBackButtonEvents().empty()) return;
        // The request is withdrawn before the prompt opens, so the program keeps running while the
        // player decides.
        engine::Platform::ClearQuit();
        // A copy is called, so the action stays valid if running it changes the list it came from.
        const BackAction ask = back->GetBackButtonEvents().front();
        ask();
        return;
    }
}

void BrisvaneManager::OnDestroy() {
    // The test keeps a destroyed duplicate from clearing the slot of the manager in use.
    if (instance == this) instance = nullptr;
}

void BrisvaneManager::AndroidQuit() {
    // The desktop has no quit plug-in: ending the main loop lets the program commit the preferences and
    // leave with exit code 0.
    engine::Log::Info("Quit");
    engine::Platform::Quit();
}

}  // namespace brisvane
