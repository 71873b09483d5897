#include "game/progress/PlatformCloudSave.h"

namespace brisvane {

std::vector<std::uint8_t> PlatformCloudSave::gameData;
PlatformCloudSave::Callback PlatformCloudSave::onSaveSuccess;
PlatformCloudSave::Callback PlatformCloudSave::onSaveFailed;
PlatformCloudSave::Callback PlatformCloudSave::onLoadSuccess;
PlatformCloudSave::Callback PlatformCloudSave::onLoadFailed;

void PlatformCloudSave::SaveToCloud(const std::string&, const std::vector<std::uint8_t>& byteArr,
                                    const std::string&, bool, Callback onSaveStart, Callback success,
                                    Callback failed) {
    onSaveSuccess = nullptr;
    onSaveFailed = nullptr;
    gameData = byteArr;
    onSaveSuccess = std::move(success);
    onSaveFailed = std::move(failed);
    if (onSaveStart) onSaveStart();
    // Signed out without a platform to sign in to: the save stops here.
}

void PlatformCloudSave::LoadFromCloud(const std::string&, bool, Callback onLoadStart, Callback success,
                                      Callback failed) {
    onLoadSuccess = nullptr;
    onLoadFailed = nullptr;
    onLoadSuccess = std::move(success);
    onLoadFailed = std::move(failed);
    if (onLoadStart) onLoadStart();
}

}  // namespace brisvane
