/*
 * Keeps the player's record in memory and moves it between there, the local preferences and the
 * cloud. A save serialises the record to bytes, stores them as Base64 text and, when asked, hands
 * both forms to the cloud save. A load goes the other way, and copies a text that is unreadable or
 * needed mending to a backup slot before a later save can replace it. A save that misses the disk
 * sets a flag, and later changes try it again. Initialize has to run before a load, because a load
 * without usable data does not fill the costume table.
 */
#include "game/progress/GameData.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/serial/Base64.h"
#include "engine/serial/SerialError.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameServiceManager.h"
#include "game/progress/InitialCostumes.h"
#include "game/progress/PlatformCloudSave.h"
#include "game/progress/PlayerStatisticsFormat.h"

namespace brisvane {

namespace {

using COSTUME = Enums::COSTUME;

// One record for the whole process, separate from the GameData component, so it can be used before
// Awake and outlives the component.
PlayerStatistics& Record() {
    static PlayerStatistics record;
    return record;
}

PlayerStatisticsFormat& Format() {
    static PlayerStatisticsFormat format;
    return format;
}

engine::Preferences& Prefs() {
    return engine::Preferences::Shared();
}

// The last save of the record did not reach the disk.
bool gSavePending = false;

// A key holding an int: an int read gives its value whatever the default.
bool StoredAsInt(std::string_view key) {
    // Comparing two defaults also recognises a stored 0, which a single read with default 0 could
    // not tell from a missing value.
    return Prefs().HasKey(key) && Prefs().GetInt(key, 0) == Prefs().GetInt(key, 1);
}

}  // namespace

GameData* GameData::_instance = nullptr;

void GameData::Awake() {
    if (_instance && _instance != this) {
        engine::Destroy(Owner());
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(Owner());
}

void GameData::OnDestroy() {
    // The duplicate that Awake removes also comes through here; without the test it would clear
    // the pointer to the copy that stays.
    if (_instance == this) _instance = nullptr;
}

GameData* GameData::Instance() {
    return _instance;
}

PlayerStatistics& GameData::PlayerStat() {
    return Record();
}

void GameData::Initialize() {
    // Does nothing once a component has registered itself, so the defaults must be set before the
    // first Awake, and a later call does not wipe the progress in memory.
    if (_instance) return;
    Record() = PlayerStatistics();
    CostumeInitialize();
    NoDataInitilaize();
}

void GameData::CostumeInitialize() {
    auto& table = Record()._costume;
    if (table.Count() > 0) table.Clear();
    // The row number becomes the COSTUME value, so the rows of kInitialCostumes must follow the
    // order of that enum; a row put in the middle would shift the settings of those after it.
    for (std::size_t i = 0; i < std::size(kInitialCostumes); ++i) {
        const InitialCostume& c = kInitialCostumes[i];
        table.Add(static_cast<COSTUME>(i), PlayerStatistics::CostumeInfo(c.type, c.unlocked, c.conditional));
    }
}

void GameData::NoDataInitilaize() {
    PlayerStatistics& r = Record();
    r._currentCostume = COSTUME::Normal;
    r._reviewTiming = Enums::REVIEW_TIMING::FIRST_GACHA_PLAY;
    r._coin = 0;
    r._bestScore = 0;
    r._bonusLevel = 0;
    r._bonusScore = 0;
    r.SetCostumeNum(1);
    r._isCH1Clear = false;
    r._isCH2Clear = false;
    r._isCH3Clear = false;
}

// The result speaks of the local store only. The cloud save is started even when the disk write
// failed. A record that cannot be serialised returns false before the stored text, the pending
// flag or the cloud is touched.
bool GameData::SaveData(bool isCloud, bool withLogin, Callback onSaveStart, Callback onSaveSuccess,
                        Callback onSaveFailed) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ObjectToByteArray(Record());
    } catch (const engine::serial::SerialError& e) {
        engine::Log::Error(std::string("GameData save failed: ") + e.what());
        return false;
    }
    const std::string text = engine::serial::Base64::Encode(bytes);
    // Both run: the commit also carries whatever else was written since the last one.
    const bool written = Prefs().SetString(kGameDataKey, text);
    const bool stored = Prefs().Save() && written;
    if (!stored)
        engine::Log::Error("GameData save did not reach the disk; it is written again at the next change");
    else if (gSavePending)
        engine::Log::Info("GameData save reached the disk again");
    gSavePending = !stored;
    if (isCloud)
        CloudSave(bytes, text, withLogin, std::move(onSaveStart), std::move(onSaveSuccess),
                  std::move(onSaveFailed));
    return stored;
}

bool GameData::StandardSave() {
    return SaveData(GameServiceManager::GetIsSignIn(), false);
}

bool GameData::SavePending() {
    return gSavePending;
}

// Writes the record as it stands now, not the text that failed, and leaves the cloud out.
void GameData::RetryPendingSave() {
    if (gSavePending) SaveData(false, false);
}

std::string GameData::BackupKey(int slot) {
    std::string key(kGameDataBackupKey);
    if (slot > 0) key += std::to_string(slot);
    return key;
}

bool GameData::KeepAside(const std::string& text) {
    const std::string newest = BackupKey(0);
    // The same text met again at the next start is not stored twice; otherwise repeated loads
    // would push the older backups out.
    if (Prefs().HasKey(newest) && Prefs().GetString(newest) == text) return true;
    bool written = true;
    // Works from the oldest slot down, so each text is copied before its slot is overwritten. With
    // three slots, 1 goes to 2, 0 goes to 1 and the new text takes 0; what was in 2 is lost. Going
    // upwards would spread slot 0 over the others.
    for (int slot = kBackupCount - 1; slot > 0; --slot) {
        const std::string newer = BackupKey(slot - 1);
        if (!Prefs().HasKey(newer)) continue;
        const std::string moved = Prefs().GetString(newer);
        written = Prefs().SetString(BackupKey(slot), moved) && written;
    }
    // The write stands before the && so that it runs even after an earlier one has failed.
    written = Prefs().SetString(newest, text) && written;
    const bool stored = Prefs().Save() && written;
    if (!stored)
        engine::Log::Error("GameData could not be kept under " + newest +
                           ": the write did not reach the disk");
    return stored;
}

void GameData::LoadData() {
    const std::string unreadable = "Unreadable GameData kept under " + BackupKey(0);
    if (StoredAsInt(kGameDataKey)) {
        // Some other code wrote the key with the wrong kind; its number is kept as text all the same.
        const std::int32_t number = Prefs().GetInt(kGameDataKey);
        engine::Log::Error("GameData could not be read: it is stored as the int " + std::to_string(number) +
                           ", not as a record text");
        if (KeepAside(std::to_string(number))) engine::Log::Warning(unreadable);
        return;
    }
    const std::string text = Prefs().GetString(kGameDataKey, "");
    if (text.empty()) {
        engine::Log::Info("No Data");
        NoDataInitilaize();
        return;
    }
    engine::Log::Info("Data Exist");
    // Filled apart from the live record, so a read that fails part way leaves the progress in
    // memory unchanged.
    PlayerStatistics loaded;
    std::vector<std::string> repairs;
    try {
        // Checked before decoding, and thrown so that an oversized text goes the same way as a
        // malformed one, backup included.
        if (text.size() > kMaxRecordText)
            throw engine::serial::SerialError(std::to_string(text.size()) +
                                              " characters is more text than any record takes (at most " +
                                              std::to_string(kMaxRecordText) + ")");
        loaded = ByteArrayToObject(engine::serial::Base64::Decode(text), &repairs);
    } catch (const engine::serial::SerialError& e) {
        // The next save would overwrite the only copy of the player's progress: keep it first.
        engine::Log::Error(std::string("GameData could not be read: ") + e.what());
        if (KeepAside(text)) engine::Log::Warning(unreadable);
        return;
    }
    // A backup that did not reach the disk stays pending in the store and is committed with the save that
    // replaces the text, never after it.
    if (!repairs.empty() && KeepAside(text))
        engine::Log::Warning("GameData as stored before mending kept under " + BackupKey(0));
    Record() = std::move(loaded);
    UnlockStartingCostumes(Record());
    StandardSave();
}

void GameData::CloudSave(const std::vector<std::uint8_t>& bytes, const std::string& text, bool withLogin,
                         Callback onSaveStart, Callback onSaveSuccess, Callback onSaveFailed) {
    std::string name;
    switch (engine::Platform::Profile()) {
        case engine::PlatformProfile::Android:
            name = Constants::AOS_CloudFileName;
            break;
        case engine::PlatformProfile::IOS:
            name = Constants::IOS_CloudFileName;
            break;
        // On other profiles none of the three callbacks is called, so a caller must not wait for
        // one.
        default:
            engine::Log::Info("Not Supported in editor");
            return;
    }
    PlatformCloudSave::SaveToCloud(name, bytes, text, withLogin, std::move(onSaveStart),
                                   std::move(onSaveSuccess), std::move(onSaveFailed));
}

// Leaves the record alone. CloudLoadSuccess takes the bytes over from PlatformCloudSave::gameData,
// so it must run after they have arrived there.
void GameData::CloudLoad(const std::string& fileName, bool withLogin, Callback onLoadStart,
                         Callback onLoadSuccess, Callback onLoadFailed) {
    PlatformCloudSave::LoadFromCloud(fileName, withLogin, std::move(onLoadStart), std::move(onLoadSuccess),
                                     std::move(onLoadFailed));
}

// False has two meanings: the cloud bytes were unreadable and the record is unchanged, or the new
// record is in place but did not reach the disk.
bool GameData::CloudLoadSuccess() {
    PlayerStatistics loaded;
    std::vector<std::string> repairs;
    try {
        loaded = ByteArrayToObject(PlatformCloudSave::gameData, &repairs);
    } catch (const engine::serial::SerialError& e) {
        engine::Log::Error(std::string("Cloud GameData could not be read: ") + e.what());
        return false;
    }
    // The save below replaces the cloud copy as well: keep what it held when it needed mending.
    if (!repairs.empty() && KeepAside(engine::serial::Base64::Encode(PlatformCloudSave::gameData)))
        engine::Log::Warning("Cloud GameData as loaded before mending kept under " + BackupKey(0));
    Record() = std::move(loaded);
    UnlockStartingCostumes(Record());
    return StandardSave();
}

std::vector<std::uint8_t> GameData::ObjectToByteArray(const PlayerStatistics& record) {
    std::vector<std::uint8_t> bytes;
    Format().Write(record, bytes);
    return bytes;
}

PlayerStatistics GameData::ByteArrayToObject(std::span<const std::uint8_t> bytes,
                                             std::vector<std::string>* repairs) {
    // Collected locally so that each repair is logged even when the caller passes null. A list
    // that is passed gets overwritten, but stays as it was when Read throws.
    std::vector<std::string> mended;
    PlayerStatistics record = PlayerStatisticsFormat::Read(bytes, &mended);
    for (const std::string& m : mended) engine::Log::Warning("GameData mended: " + m);
    if (repairs) *repairs = std::move(mended);
    return record;
}

void GameData::UnlockStartingCostumes(PlayerStatistics& record) {
    for (const COSTUME c : {COSTUME::Escort, COSTUME::Mermaid, COSTUME::King})
        record._costume[c].isUnlockCostume = true;
}

std::int32_t GameData::PlayerStatCoin() {
    return Record()._coin;
}

// Each call saves the whole record, to the cloud too when signed in. Changes made through
// PlayerStat() stay in memory until a save runs.
void GameData::SetPlayerStatCoin(std::int32_t coin) {
    Record()._coin = coin;
    StandardSave();
}

// The numbers set through here have their own keys outside the record, so the cloud copy does not
// carry them and loading a record does not change them. A failed write is logged, not returned.
// The retry at the end makes each such change another chance for a record save that failed
// earlier.
void GameData::SetIntAndFlush(std::string_view key, std::int32_t value) {
    const bool written = Prefs().SetInt(key, value);
    if (!(Prefs().Save() && written))
        engine::Log::Error("GameData: " + std::string(key) + " did not reach the disk");
    RetryPendingSave();
}

bool GameData::GetOpeningWatched() {
    return Prefs().GetInt(kOpeningWatchedKey, 0) != 0;
}
void GameData::SetOpeningWatched(bool watched) {
    SetIntAndFlush(kOpeningWatchedKey, watched ? 1 : 0);
}
std::int32_t GameData::GetBestComboCount() {
    return Prefs().GetInt(kComboCountKey, 0);
}
void GameData::SetBestComboCount(std::int32_t count) {
    SetIntAndFlush(kComboCountKey, count);
}
bool GameData::GetBonusPlayed() {
    return Prefs().GetInt(kBonusPlayedKey, 0) != 0;
}
void GameData::SetBonusPlayed(bool played) {
    SetIntAndFlush(kBonusPlayedKey, played ? 1 : 0);
}
std::int32_t GameData::GetDifficultyLevel() {
    return Prefs().GetInt(kDifficultyLevelKey, 0);
}
void GameData::SetDifficultyLevel(std::int32_t level) {
    SetIntAndFlush(kDifficultyLevelKey, level);
}
std::int32_t GameData::GetPlayCount() {
    return Prefs().GetInt(kPlayCountKey, 0);
}
void GameData::SetPlayCount(std::int32_t count) {
    SetIntAndFlush(kPlayCountKey, count);
}
std::int32_t GameData::GetScoreTotal() {
    return Prefs().GetInt(kScoreTotalKey, 0);
}
void GameData::SetScoreTotal(std::int32_t total) {
    SetIntAndFlush(kScoreTotalKey, total);
}

}  // namespace brisvane
