#pragma once
// The cloud copy of the player record ("BrisvaneData"): on Android a saved game of the game-services
// platform, on iOS a text in the key-value cloud store (KeyValueCloudStore). The facade keeps the last bytes
// read or written and one pending pair of completions for saving and one for loading; a new save (load)
// replaces the pending save (load) completions, so only the latest caller of each kind is told, exactly once.
// Completions arrive on the main loop a frame or more after the call.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ServicesStore.h"

namespace brisvane {

// Process-wide cloud save facade (static operations only).
class PlatformCloudSave {
public:
    using Callback = std::function<void()>;

    PlatformCloudSave() = delete;

    // Writes the cloud copy fileName: byteArr as the saved game on Android, dataStr (its Base64) on iOS.
    // Signed out without autoLogin, an Android save ends after its start callback.
    static void SaveToCloud(const std::string& fileName, const std::vector<std::uint8_t>& byteArr,
                            const std::string& dataStr, bool autoLogin, Callback onSaveStart = {},
                            Callback onSaveSuccess = {}, Callback onSaveFailed = {});
    // Reads the cloud copy fileName into gameData; success only when it holds data.
    static void LoadFromCloud(const std::string& fileName, bool autoLogin, Callback onLoadStart = {},
                              Callback onLoadSuccess = {}, Callback onLoadFailed = {});
    // Reports whether the saved game fileName can be opened (it was written before).
    static void GetIsGameData(const std::string& fileName, Callback loadStart = {}, Callback loadSuccess = {},
                              Callback loadFailed = {});

    // The played time a commit on base writes when the wall clock reads nowMs: milliseconds since the Unix
    // epoch, and always more than the played time of base. So among diverging versions the latest save has
    // the longest played time, across midnight too, and a clock set back never makes a save lose to the
    // one it was made on (the opened version has the longest played time of every version before it).
    static std::int64_t PlayedTimeFor(std::int64_t nowMs, const engine::SavedGame& base);

    // On save the bytes being written; on load the bytes read, which GameData::CloudLoadSuccess adopts.
    static std::vector<std::uint8_t> gameData;

private:
    static void OpenedForSave(std::uint64_t save, const engine::SavedGame& game);
    static void OpenedForLoad(std::uint64_t load, const engine::SavedGame& game);
    static void SaveFailed();
    static void LoadFailed();

    static Callback onSaveSuccess;
    static Callback onSaveFailed;
    static Callback onLoadSuccess;
    static Callback onLoadFailed;
};

}  // namespace brisvane
