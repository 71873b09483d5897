#pragma once
// The game's popup situations, each filling the scene's popup with its keys and actions: quitting,
// sign-in failure, the store review, a conditional costume gained, a network error, the cloud-data prompt
// and its failure. Also seeds the game scene's back-key stack with the quit prompt.

#include <string>

namespace brisvane {

// Static operations only.
class PopupFunctionController {
public:
    PopupFunctionController() = delete;

    // Clears the back-key stack and pushes the quit prompt (ExitGame) as the scene's bottom entry. Needs
    // the scene's popup.
    static void Initialize();

    // The back key's default: the pause screen during a run, else the quit prompt.
    static void ExitGame();
    // The sign-in failure notice (iOS and Android texts); nothing on other platforms.
    static void SignInFailed();
    // The store-review request while the record asks for one: the review popup on Android, the platform's
    // request on iOS.
    static void RequestReview();
    // The review popup: OK opens the store page, either answer settles the review timing.
    static void Review();
    static void GetConditionalCostume();
    static void Network();
    // The cloud-data prompt after a sign-in: Yes loads the cloud copy, No writes the local record over it.
    // It has no close button: the player must answer.
    static void DataCheck();
    static void DataLoadFailed();
    // The notice that a page or mail link could not be opened on this device.
    static void LinkFailed();

    // Loads the platform's cloud copy with the loading overlay; success adopts it, failure tells so.
    static void CloudSaveDataRenewal();
    // Adopts the loaded copy and restarts from the intro scene; an unreadable copy changes nothing.
    static void CloudLoadSuccess();
    // Writes the local record over the cloud copy.
    static void LocalDataRenewal();

    // The platform's cloud save name ("" on platforms without one).
    static std::string CloudFileName();
};

}  // namespace brisvane
