/*
 * Fills the scene's single popup for each situation and supplies the actions its buttons run. The
 * longest path is the cloud copy: DataCheck offers loading it or overwriting it, a load ends in
 * CloudLoadSuccess or DataLoadFailed, and a readable copy is adopted before the scene restarts. In
 * a scene without a popup a prompt is dropped with a warning and none of its actions run. The
 * platform profile picks the branch in several operations.
 */
#include "game/ui/PopupFunctionController.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/serial/SerialError.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/progress/PlatformCloudSave.h"
#include "game/ui/AndroidBackButtonManager.h"
#include "game/ui/ExternalLinks.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuLinks.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/PopupUIController.h"

namespace brisvane {

namespace {

using REVIEW_TIMING = Enums::REVIEW_TIMING;

// The popup, or nullptr with a line saying which message could not be shown.
PopupUIController* Popup(const char* situation) {
    PopupUIController* popup = PopupUIController::instance();
    if (!popup) engine::Log::Warning(std::string("No popup in this scene for ") + situation);
    return popup;
}

void Quit() {
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::Android:
            MenuLinks::AndroidQuit();
            break;
        case engine::PlatformProfile::IOS:
            engine::Platform::Quit();
            break;
        // Confirming the prompt here merely closes the popup.
        case engine::PlatformProfile::Other:
            break;
    }
}

}  // namespace

void PopupFunctionController::Initialize() {
    AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance();
    if (!back) return;
    back->ClearBackButtonEvent();
    PopupUIController* popup = Popup("the quit prompt");
    // The entry is bound to the popup, whose ExitGameEvent leads back to ExitGame. Without a popup
    // the stack stays empty after the clear above.
    if (popup) back->SetBackButtonEvent(BackAction::Of(popup, &PopupUIController::ExitGameEvent));
}

void PopupFunctionController::ExitGame() {
    const MainUIController* menu = MainUIController::Instance();
    // A false start-touch status counts as a run in progress. Then the pause screen opens if there
    // is one; with no menu, or a true status, control goes straight to the quit prompt.
    if (menu && !menu->GetStartTouchStatus()) {
        if (PauseUIController* pause = PauseUIController::instance) return pause->SetOnPopUI();
        engine::Log::Info("No pause screen: the back key shows the quit prompt during the run");
    }
    // The order of the chain matters: SetOnUI_ChangeKey resets the popup to one button with the
    // close button shown, so the negative button and the close setting must come after it. The
    // empty action makes No simply close the popup.
    if (PopupUIController* popup = Popup("the quit prompt"))
        popup->SetOnUI_ChangeKey("Pop_Quit_Title", "Pop_Quit_Text", "Button_Yes", Quit)
            ->SetNegativeButton_ChangeKey("Button_No", nullptr)
            ->SetIsCloseButtuon(true);
}

void PopupFunctionController::SignInFailed() {
    const char* text = nullptr;
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::IOS:
            text = "Pop_Notice_Text1";
            break;
        case engine::PlatformProfile::Android:
            text = "Pop_Notice_Text2";
            break;
        case engine::PlatformProfile::Other:
            // Returns before the popup is looked up, so no missing-popup warning is logged for a
            // notice that has no text here.
            return;
    }
    if (PopupUIController* popup = Popup("the sign-in failure"))
        popup->SetOnUI_ChangeKey("Pop_Notice_Title", text, "Button_Ok", nullptr)->SetIsCloseButtuon(true);
}

void PopupFunctionController::RequestReview() {
    PlayerStatistics& record = GameData::PlayerStat();
    // Later timings do not ask from here, so a player who has declined once is not asked again by
    // this call.
    if (record._reviewTiming != REVIEW_TIMING::FIRST_GACHA_PLAY) return;
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::Android:
            Review();
            break;
        case engine::PlatformProfile::IOS:
            MenuLinks::IosReviewRequest();
            // The link returns no answer, so the timing is settled right after asking. On Android
            // the popup's actions settle it instead.
            record._reviewTiming = REVIEW_TIMING::NONE;
            break;
        case engine::PlatformProfile::Other:
            break;
    }
}

void PopupFunctionController::Review() {
    // Only the record in memory changes; the next standard save keeps it.
    auto ok = [] {
        ExternalLinks::OpenStorePage();
        GameData::PlayerStat()._reviewTiming = REVIEW_TIMING::NONE;
    };
    // The first refusal moves FIRST_GACHA_PLAY to BEST_SCORE; a refusal at BEST_SCORE gives NONE
    // and ends the requests. The record is fetched again when the button is pressed rather than
    // captured.
    auto cancel = [] {
        PlayerStatistics& record = GameData::PlayerStat();
        record._reviewTiming = record._reviewTiming == REVIEW_TIMING::FIRST_GACHA_PLAY
                                   ? REVIEW_TIMING::BEST_SCORE
                                   : REVIEW_TIMING::NONE;
    };
    // The close button runs neither action and leaves the timing unchanged, while the back key
    // counts as Cancel.
    if (PopupUIController* popup = Popup("the review request"))
        popup->SetOnUI_ChangeKey("Pop_Review_Title", "Pop_Review_Text", "Button_Ok", ok)
            ->SetNegativeButton_ChangeKey("Button_Cancel", cancel)
            ->SetIsCloseButtuon(true);
}

void PopupFunctionController::GetConditionalCostume() {
    if (PopupUIController* popup = Popup("the costume gained"))
        popup->SetOnUI_ChangeKey("Costume_Word_09", "Costume_Word_10", "Button_Ok", nullptr)
            ->SetIsCloseButtuon(true);
}

void PopupFunctionController::Network() {
    if (PopupUIController* popup = Popup("the network error"))
        popup->SetOnUI_ChangeKey("Pop_Error_Title", "Pop_Error_Network", "Button_Ok", nullptr)
            ->SetIsCloseButtuon(true);
}

// Hiding the close button does not disable the back key: it runs the negative action, so pressing
// it here counts as No and saves the local record.
void PopupFunctionController::DataCheck() {
    if (PopupUIController* popup = Popup("the cloud-data prompt"))
        popup->SetOnUI_ChangeKey("Pop_Caution_Title", "Pop_Caution_Data", "Button_Yes", CloudSaveDataRenewal)
            ->SetNegativeButton_ChangeKey("Button_No", LocalDataRenewal)
            ->SetIsCloseButtuon(false);
}

// OK and the back key only close this notice; nothing is retried from here.
void PopupFunctionController::DataLoadFailed() {
    if (PopupUIController* popup = Popup("the cloud-data failure"))
        popup->SetOnUI_ChangeKey("Pop_Caution_Title", "Pop_Caution_Data_Fail", "Button_Ok", nullptr)
            ->SetIsCloseButtuon(false);
}

void PopupFunctionController::LinkFailed() {
    if (PopupUIController* popup = Popup("the link failure"))
        popup->SetOnUI_ChangeKey("Pop_Notice_Title", "Pop_Link_Fail", "Button_Ok", nullptr)
            ->SetIsCloseButtuon(true);
}

// The empty name is how callers learn that the platform has no cloud save; CloudSaveDataRenewal
// then returns before it touches the overlay.
std::string PopupFunctionController::CloudFileName() {
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::Android:
            return std::string(Constants::AOS_CloudFileName);
        case engine::PlatformProfile::IOS:
            return std::string(Constants::IOS_CloudFileName);
        case engine::PlatformProfile::Other:
            break;
    }
    return {};
}

void PopupFunctionController::CloudSaveDataRenewal() {
    const std::string name = CloudFileName();
    if (name.empty()) return;
    // Signed out, the load would end after its start and leave the overlay up; the prompt follows a
    // sign-in, so this is an account lost in between.
    if (engine::Platform::Profile() == engine::PlatformProfile::Android &&
        !GameServiceManager::GetIsSignIn()) {
        engine::Log::Warning("Cloud copy not loaded: signed out since the prompt");
        DataLoadFailed();
        return;
    }
    // The first callback raises the overlay and both endings lower it before going on, so neither
    // the failure notice nor the scene restart happens with it still up.
    GameData::CloudLoad(
        name, false, [] { MenuLinks::SetLoadingOverlay(true); },
        [] {
            MenuLinks::SetLoadingOverlay(false);
            CloudLoadSuccess();
        },
        [] {
            MenuLinks::SetLoadingOverlay(false);
            DataLoadFailed();
        });
}

void PopupFunctionController::CloudLoadSuccess() {
    // An unreadable copy is refused before anything is adopted: the record and the scene stay.
    try {
        // This call can throw, so it runs before the adoption and the restart. Only SerialError is
        // handled; an exception of another type leaves the function.
        GameData::ByteArrayToObject(PlatformCloudSave::gameData);
    } catch (const engine::serial::SerialError& e) {
        engine::Log::Error(std::string("Cloud copy not adopted: ") + e.what());
        DataLoadFailed();
        return;
    }
    // A copy adopted whose save did not reach the disk is written again at the next save; the restart
    // goes ahead with it.
    GameData::CloudLoadSuccess();
    // Comes last, so the restarted scene starts with the adopted record.
    MenuLinks::ChangeCIScene();
}

void PopupFunctionController::LocalDataRenewal() {
    GameData::SaveData(true, false);
}

}  // namespace brisvane
