/*
 * Packs the strings of a share into one request for the platform's share layer and returns that
 * layer's result; the installed-app check likewise passes on the platform's answer and logs its
 * error text.
 */
#include "game/ui/ShareActionController.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace brisvane {

engine::Share::Result ShareActionController::ShareActionWithScreenShot(const std::string& titleText,
                                                                       const std::string& linkUrl,
                                                                       const std::string& filePath,
                                                                       const std::string& savedName) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, and a folder
    // is not a regular file, so it counts as missing too.
    const bool exists = !filePath.empty() && std::filesystem::is_regular_file(filePath, ec);
    engine::Log::Info(std::string("File exist : ") + (exists ? "True" : "False"));
    engine::Share::Request request;
    request.title = titleText;
    request.text = linkUrl;
    // Otherwise the request's filePath keeps its default, and the request is still sent.
    if (exists) request.filePath = filePath;
    request.savedName = savedName;
    return engine::Share::ShareImage(request);
}

bool PlatformUtil::IsAppInstanlled(const std::string& bundleID) {
    std::string error;
    const bool installed = engine::Share::IsAppInstalled(bundleID, error);
    if (!error.empty()) engine::Log::Warning("exception " + error);
    return installed;
}

}  // namespace brisvane
