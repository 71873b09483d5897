/*
 * Hands the configured addresses to the platform's opener and tells the player in a popup when
 * that fails. The four menu operations all go through Open and ignore its result, because Open has
 * already reported the failure. The support mail is the one address that is built first, from the
 * device's details.
 */
#include "game/ui/ExternalLinks.h"

#include "engine/core/Log.h"
#include "engine/platform/Opener.h"
#include "engine/platform/Platform.h"
#include "game/common/Constants.h"
#include "game/ui/PopupFunctionController.h"

namespace brisvane {

// An empty address never reaches the opener. Only that case is logged, with what naming the
// missing entry; both failures show the same popup.
bool ExternalLinks::Open(const std::string& address, const char* what) {
    if (address.empty()) {
        engine::Log::Warning(std::string("No address configured for the ") + what);
        PopupFunctionController::LinkFailed();
        return false;
    }
    if (engine::Opener::Open(address) != engine::Opener::Result::Opened) {
        PopupFunctionController::LinkFailed();
        return false;
    }
    return true;
}

void ExternalLinks::OpenTermsOfService() {
    Open(Constants::TermsOfServiceURL, "terms of service");
}

void ExternalLinks::OpenPrivacyPolicy() {
    Open(Constants::PrivacyPolicyURL, "privacy policy");
}

void ExternalLinks::OpenStorePage() {
    Open(Constants::StorePageURL, "store page");
}

void ExternalLinks::OpenSupportMail() {
    const std::string& address = Constants::SupportMailAddress;
    // A built link starts with "mailto:" and so is never empty. The address is therefore tested
    // here, and an empty string makes Open report the missing configuration.
    Open(address.empty()
             ? std::string()
             : SupportMailLink(engine::Platform::DeviceModel(), engine::Platform::OperatingSystem()),
         "support mail");
}

std::string ExternalLinks::SupportMailLink(const std::string& deviceModel,
                                           const std::string& operatingSystem) {
    const std::string body = "\n\n\n\n\n*********\nDevice Model : " + deviceModel +
                             "\n\nDevice OS : " + operatingSystem + "\n\n*********";
    return engine::Opener::MailLink(Constants::SupportMailAddress.Value(), "Brisvane", body);
}

}  // namespace brisvane
