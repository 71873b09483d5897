#pragma once
// The cloud copy of the player record ("BrisvaneData"). The facade keeps the last bytes read or written and
// one pending pair of completions for saving and one for loading. Until the cloud layer is in place every
// save and load ends as one does while signed out: after its start callback, with nothing sent.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brisvane {

// Process-wide cloud save facade (static operations only).
class PlatformCloudSave {
public:
    using Callback = std::function<void()>;

    PlatformCloudSave() = delete;

    // Writes the cloud copy fileName: byteArr on Android, dataStr (its Base64) on iOS.
    static void SaveToCloud(const std::string& fileName, const std::vector<std::uint8_t>& byteArr,
                            const std::string& dataStr, bool autoLogin, Callback onSaveStart,
                            Callback onSaveSuccess, Callback onSaveFailed);
    // Reads the cloud copy fileName into gameData.
    static void LoadFromCloud(const std::string& fileName, bool autoLogin, Callback onLoadStart,
                              Callback onLoadSuccess, Callback onLoadFailed);

    // On save the bytes being written; on load the bytes read, which GameData::CloudLoadSuccess adopts.
    static std::vector<std::uint8_t> gameData;

private:
    static Callback onSaveSuccess;
    static Callback onSaveFailed;
    static Callback onLoadSuccess;
    static Callback onLoadFailed;
};

}  // namespace brisvane
