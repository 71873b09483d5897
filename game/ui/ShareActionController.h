#pragma once
// Sends an image share request to the device: the platform's share layer, which on the desktop keeps a
// copy in the pictures folder and opens it with the desktop's handler.

#include <string>

#include "engine/platform/Share.h"

namespace brisvane {

class ShareActionController {
public:
    // Logs "File exist : True" or "File exist : False"; the picture goes with the request only when its
    // file exists. savedName names the kept copy.
    static engine::Share::Result ShareActionWithScreenShot(const std::string& titleText,
                                                           const std::string& linkUrl,
                                                           const std::string& filePath,
                                                           const std::string& savedName = "");
};

// The installed-app check of the platform.
class PlatformUtil {
public:
    // Whether the device can launch the app with that identifier; an error of the platform (an identifier
    // it cannot look up) logs "exception" with the reason and counts as not installed.
    static bool IsAppInstanlled(const std::string& bundleID);
};

}  // namespace brisvane
