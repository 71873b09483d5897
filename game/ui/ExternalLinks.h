#pragma once
// The addresses the menus open, all configured (Constants): the terms-of-service and privacy-policy pages,
// the game's store page and the support mail. They open through the platform's opener; when the device
// cannot open one the player is told in a popup.

#include <string>

namespace brisvane {

// Static operations only.
class ExternalLinks {
public:
    ExternalLinks() = delete;

    static void OpenTermsOfService();
    static void OpenPrivacyPolicy();
    static void OpenStorePage();
    // A mail to the support address with the device's model and system in its body.
    static void OpenSupportMail();

    // "mailto:" + the support address + "?subject=" + E("Brisvane") + "&body=" + E(the device text), E
    // percent-encoding every byte outside the unreserved characters (a space is "%20").
    static std::string SupportMailLink(const std::string& deviceModel, const std::string& operatingSystem);

private:
    // Opens a configured address; true when it went to the handler.
    static bool Open(const std::string& address, const char* what);
};

}  // namespace brisvane
