/*
 * Carries the player record to and from the cloud: as bytes in a saved game on Android, as text in
 * the key-value store on iOS. An Android save or load signs in if allowed, opens the saved game,
 * then commits or reads it; an iOS one works through a synchronisation. Either way a successful
 * load leaves its bytes in gameData before the success callback runs. The completions are kept in
 * static members, and a running number per direction decides whether an answer may still use them.
 */
#include "game/progress/PlatformCloudSave.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/serial/Base64.h"
#include "engine/serial/SerialError.h"
#include "game/progress/GameServiceManager.h"
#include "game/progress/KeyValueCloudStore.h"

namespace brisvane {

// Serves both directions: an Android save puts its bytes here for the commit, and a load leaves
// the fetched bytes here for its success callback to pick up.
std::vector<std::uint8_t> PlatformCloudSave::gameData;
PlatformCloudSave::Callback PlatformCloudSave::onSaveSuccess;
PlatformCloudSave::Callback PlatformCloudSave::onSaveFailed;
PlatformCloudSave::Callback PlatformCloudSave::onLoadSuccess;
PlatformCloudSave::Callback PlatformCloudSave::onLoadFailed;

namespace {

// Each save and load counts up; a completion of an earlier one finds its number outdated and does nothing,
// so the kept completions are called once, for the latest caller.
std::uint64_t gSave = 0;
// Counted apart from saves, so starting a save does not outdate a load that is still waiting.
std::uint64_t gLoad = 0;

engine::GameServices& Services() {
    GameServiceManager::Init();
    return engine::GameServices::Shared();
}

void Call(const PlatformCloudSave::Callback& c) {
    if (c) c();
}

// A record text in a log line: its start and its length, not the whole player record.
std::string Excerpt(const std::string& text) {
    // A text of 24 characters is shown whole; one of 3000 becomes its first 24 followed by "...
    // (3000 characters)".
    constexpr std::size_t kShown = 24;
    if (text.size() <= kShown) return text;
    return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

// The result is later than the played time of the save being replaced, even if the device clock
// was set back. With a base of 7000, a clock at 9000 gives 9000, while a clock at 5000 gives 7001.
std::int64_t PlatformCloudSave::PlayedTimeFor(std::int64_t nowMs, const engine::SavedGame& base) {
    return std::max(nowMs, base.playedTimeMs + 1);
}

void PlatformCloudSave::SaveFailed() {
    Call(onSaveFailed);
}

void PlatformCloudSave::LoadFailed() {
    Call(onLoadFailed);
}

void PlatformCloudSave::SaveToCloud(const std::string& fileName, const std::vector<std::uint8_t>& byteArr,
                                    const std::string& dataStr, bool autoLogin, Callback onSaveStart,
                                    Callback success, Callback failed) {
    // The completions arrive by value, so the repeated call after sign-in can pass these very
    // members: its parameters are copied before the members are cleared here.
    onSaveSuccess = nullptr;
    onSaveFailed = nullptr;
    // If save 3 is waiting and another starts, gSave becomes 4; when the answer to 3 arrives, 3 !=
    // 4 and it is dropped without calling anyone.
    const std::uint64_t save = ++gSave;
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::Android: {
            // Kept for OpenedForSave, which is reached through the open callback and receives only
            // the number and the game.
            gameData = byteArr;
            onSaveSuccess = std::move(success);
            onSaveFailed = std::move(failed);
            Call(onSaveStart);
            if (!GameServiceManager::GetIsSignIn()) {
                if (!autoLogin) return;
                // The lambda owns copies of the name, bytes and text, because the parameters are
                // references that may be gone when sign-in answers. The repeated call finds the
                // player signed in and goes on to open the file; it passes no start callback, so
                // the start is not announced twice.
                GameServiceManager::SignIn(
                    [save, fileName, bytes = byteArr, dataStr, autoLogin](bool signedIn) {
                        if (save != gSave) return;
                        if (signedIn)
                            SaveToCloud(fileName, bytes, dataStr, autoLogin, nullptr, onSaveSuccess,
                                        onSaveFailed);
                        else
                            SaveFailed();
                    });
                return;
            }
            Services().OpenSavedGame(fileName, true,
                                     [save](engine::ServiceStatus status, const engine::SavedGame& game) {
                                         if (save != gSave) return;
                                         if (status == engine::ServiceStatus::Success) {
                                             OpenedForSave(save, game);
                                         } else {
                                             SaveFailed();
                                             engine::Log::Info("Failed file opened");
                                         }
                                     });
            return;
        }
        case engine::PlatformProfile::IOS:
            onSaveSuccess = std::move(success);
            onSaveFailed = std::move(failed);
            Call(onSaveStart);
            // The text has to be set before the synchronisation that sends it. iOS stores dataStr
            // and leaves byteArr unused.
            KeyValueCloudStore::SaveData(fileName, dataStr);
            // The store answers once the text has been sent, on a later frame.
            KeyValueCloudStore::Synchronize([save](bool sent) {
                if (save != gSave) return;
                Call(sent ? onSaveSuccess : onSaveFailed);
            });
            return;
        // Other profiles store nothing and call none of the callbacks.
        default:
            return;
    }
}

// Second step of an Android save. It carries on the number of the save that opened the file, so a
// newer save also silences the answer to this commit.
void PlatformCloudSave::OpenedForSave(std::uint64_t save, const engine::SavedGame& game) {
    // Read once, so the played time and the date in the description come from the same moment.
    const std::int64_t now = engine::WallClock::NowMs();
    const std::int64_t played = PlayedTimeFor(now, game);
    Services().CommitSavedGame(game, played, "Saved game at " + engine::WallClock::LocalDateTime(now),
                               gameData, [save](engine::ServiceStatus status, const engine::SavedGame&) {
                                   if (save != gSave) return;
                                   if (status == engine::ServiceStatus::Success) {
                                       Call(onSaveSuccess);
                                       engine::Log::Info("Succss Data Saved");
                                   } else {
                                       SaveFailed();
                                       engine::Log::Info("Failed Data Saved");
                                   }
                               });
    engine::Log::Info("Success file opened");
}

void PlatformCloudSave::LoadFromCloud(const std::string& fileName, bool autoLogin, Callback onLoadStart,
                                      Callback success, Callback failed) {
    // Works as in SaveToCloud: the by-value parameters already hold their copies when the members
    // are cleared, which the repeated call after sign-in relies on.
    onLoadSuccess = nullptr;
    onLoadFailed = nullptr;
    const std::uint64_t load = ++gLoad;
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::Android:
            onLoadSuccess = std::move(success);
            onLoadFailed = std::move(failed);
            Call(onLoadStart);
            if (!GameServiceManager::GetIsSignIn()) {
                if (!autoLogin) return;
                // The repeated call takes a new number of its own, so this lambda compares with
                // the old one before making it and not afterwards.
                GameServiceManager::SignIn([load, fileName, autoLogin](bool signedIn) {
                    if (load != gLoad) return;
                    if (signedIn)
                        LoadFromCloud(fileName, autoLogin, nullptr, onLoadSuccess, onLoadFailed);
                    else
                        LoadFailed();
                });
                return;
            }
            Services().OpenSavedGame(fileName, false,
                                     [load](engine::ServiceStatus status, const engine::SavedGame& game) {
                                         if (load != gLoad) return;
                                         if (status == engine::ServiceStatus::Success) {
                                             OpenedForLoad(load, game);
                                         } else {
                                             LoadFailed();
                                             engine::Log::Info("Failed File Opened");
                                         }
                                     });
            return;
        case engine::PlatformProfile::IOS:
            onLoadSuccess = std::move(success);
            onLoadFailed = std::move(failed);
            // The store's entries first; without the store, what this device holds.
            KeyValueCloudStore::Synchronize([load, fileName](bool) {
                if (load != gLoad) return;
                const std::string text = KeyValueCloudStore::LoadData(fileName);
                engine::Log::Info("PLATFORMCLOUDSAVE : " + Excerpt(text));
                // A key with no entry reads as empty text, so a player without a cloud copy ends
                // in the failed callback and gameData keeps what it held.
                if (text.empty()) {
                    LoadFailed();
                    return;
                }
                // Decode throws before the assignment happens, so malformed text also leaves
                // gameData as it was. Catching here turns the error into the failed callback
                // instead of letting it escape into the services' callback.
                try {
                    gameData = engine::serial::Base64::Decode(text);
                } catch (const engine::serial::SerialError& e) {
                    engine::Log::Error(std::string("PLATFORMCLOUDSAVE : the cloud text is not Base64: ") +
                                       e.what());
                    LoadFailed();
                    return;
                }
                engine::Log::Info("PLATFORMCLOUDSAVE : onLoadSuccess");
                Call(onLoadSuccess);
            });
            return;
        default:
            return;
    }
}

// Second step of an Android load. An unsuccessful read and an empty file both count as failed, so
// the success callback never finds empty bytes from here.
void PlatformCloudSave::OpenedForLoad(std::uint64_t load, const engine::SavedGame& game) {
    Services().ReadSavedGame(game,
                             [load](engine::ServiceStatus status, const std::vector<std::uint8_t>& data) {
                                 if (load != gLoad) return;
                                 if (status != engine::ServiceStatus::Success) {
                                     LoadFailed();
                                     engine::Log::Info("Failed Data Load");
                                 } else if (data.empty()) {
                                     LoadFailed();
                                 } else {
                                     // Stored before the callback runs, because the callback takes
                                     // no arguments and finds the bytes through this member.
                                     gameData = data;
                                     Call(onLoadSuccess);
                                 }
                             });
    engine::Log::Info("Success File Opened");
    engine::Log::Info("Load Gamed Data");
}

// Only probes for the saved game: it does not read the contents. The completions travel inside the
// lambda rather than in the static members and no number is taken, so a save or load in progress
// keeps its own callbacks.
void PlatformCloudSave::GetIsGameData(const std::string& fileName, Callback loadStart, Callback loadSuccess,
                                      Callback loadFailed) {
    Call(loadStart);
    Services().OpenSavedGame(fileName, false,
                             [loadSuccess = std::move(loadSuccess), loadFailed = std::move(loadFailed)](
                                 engine::ServiceStatus status, const engine::SavedGame&) {
                                 if (status == engine::ServiceStatus::Success) {
                                     engine::Log::Info("Android Cloud Save File Alive");
                                     Call(loadSuccess);
                                 } else {
                                     engine::Log::Info("Android Cloud Save File Empty");
                                     Call(loadFailed);
                                 }
                             });
}

}  // namespace brisvane
