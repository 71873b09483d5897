#pragma once
// The store of the one player record: builds it fresh at start, replaces it with the stored one, writes it
// back after every change (locally, and to the cloud copy while signed in), and offers typed accessors for
// the loose progress values kept directly in the preferences.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/progress/PlayerStatistics.h"

namespace brisvane {

// Process-wide record store. All state is static; as a scene component it registers itself as the single
// instance (a second one destroys its object) and survives scene changes.
class GameData : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Preference keys of this store.
    static constexpr std::string_view kGameDataKey = "GameData";
    static constexpr std::string_view kOpeningWatchedKey = "OpeningWatched";
    static constexpr std::string_view kComboCountKey = "ComboCount";
    static constexpr std::string_view kBonusPlayedKey = "BonusPlayed";
    static constexpr std::string_view kDifficultyLevelKey = "DifficultyLevel";
    static constexpr std::string_view kPlayCountKey = "PlayCount";
    static constexpr std::string_view kScoreTotalKey = "ScoreTotal";
    // Where a stored "GameData" that could not be read, or had to be mended, is kept before any save can
    // overwrite it: the newest under "GameDataBackup" (where builds that keep only one look), the ones before
    // it under "GameDataBackup1" (the next newest) to "GameDataBackup4" (the oldest kept).
    static constexpr std::string_view kGameDataBackupKey = "GameDataBackup";
    static constexpr int kBackupCount = 5;
    // A stored record text longer than this is refused unread (a record takes a few kilobytes).
    static constexpr std::size_t kMaxRecordText = 1 << 20;

    // Registers the instance, or destroys this object when one is registered already.
    void Awake() override;
    // Clears the registration.
    void OnDestroy() override;
    // The registered component, or null.
    static GameData* Instance();

    // The shared record; every Part reads and changes it in place.
    static PlayerStatistics& PlayerStat();

    // A fresh record (new record, costume table, scalar defaults), unless a component has registered.
    static void Initialize();
    // Empties the costume table if it has entries and fills it with the 33 initial entries.
    static void CostumeInitialize();
    // Resets the scalar fields to their defaults; the costume table is left alone.
    static void NoDataInitilaize();

    // Serialises the record, stores its Base64 under "GameData" and flushes; with isCloud also CloudSave
    // (whatever became of the local write). Without isCloud no callback is ever called. True when the record
    // reached the disk. When it did not, the failure is logged and the record is written again at the next
    // save and at the next change made through this store.
    static bool SaveData(bool isCloud, bool withLogin, Callback onSaveStart = {}, Callback onSaveSuccess = {},
                         Callback onSaveFailed = {});
    // The standard save: SaveData(signed in, no login, no callbacks).
    static bool StandardSave();
    // True while the last save of the record did not reach the disk.
    static bool SavePending();
    // Replaces the record with the stored one, if any (start-up). A stored text that cannot be read (not
    // Base64, not a record, longer than kMaxRecordText, or a "GameData" stored as an int) leaves the record
    // as it is, is kept aside (see kGameDataBackupKey), and nothing is saved. A record read with mends (see
    // PlayerStatisticsFormat::Read) has its original text kept aside first, then is adopted and saved.
    static void LoadData();
    // Sends the record to the cloud copy named for the platform; elsewhere logs "Not Supported in editor".
    static void CloudSave(const std::vector<std::uint8_t>& bytes, const std::string& text, bool withLogin,
                          Callback onSaveStart = {}, Callback onSaveSuccess = {}, Callback onSaveFailed = {});
    // Reads the cloud copy fileName (see PlatformCloudSave::LoadFromCloud).
    static void CloudLoad(const std::string& fileName, bool withLogin, Callback onLoadStart = {},
                          Callback onLoadSuccess = {}, Callback onLoadFailed = {});
    // Adopts the bytes the cloud save last loaded as the record, then makes the standard save; when the
    // bytes needed mending their Base64 is kept aside first. Unreadable bytes leave the record as it is and
    // save nothing. True when the record was adopted and reached the disk; false when the bytes were
    // unreadable or the save did not reach the disk (the adopted record is then written again as SaveData
    // says).
    static bool CloudLoadSuccess();

    // The record's stored form.
    static std::vector<std::uint8_t> ObjectToByteArray(const PlayerStatistics& record);
    // The record in bytes; throws engine::serial::SerialError for anything but a PlayerStatistics. Values
    // outside their enumerations are mended (see PlayerStatisticsFormat::Read), each mend logged as a warning
    // and, when repairs is given, listed there.
    static PlayerStatistics ByteArrayToObject(std::span<const std::uint8_t> bytes,
                                              std::vector<std::string>* repairs = nullptr);
    // The preference key of backup slot i (0: the newest).
    static std::string BackupKey(int slot);

    // The coin balance; setting it makes the standard save.
    static std::int32_t PlayerStatCoin();
    static void SetPlayerStatCoin(std::int32_t coin);

    // Loose progress values in the preferences; every setter flushes at once.
    static bool GetOpeningWatched();
    static void SetOpeningWatched(bool watched);
    static std::int32_t GetBestComboCount();
    static void SetBestComboCount(std::int32_t count);
    static bool GetBonusPlayed();
    static void SetBonusPlayed(bool played);
    static std::int32_t GetDifficultyLevel();
    static void SetDifficultyLevel(std::int32_t level);
    static std::int32_t GetPlayCount();
    static void SetPlayCount(std::int32_t count);
    static std::int32_t GetScoreTotal();
    static void SetScoreTotal(std::int32_t total);

private:
    // Marks the three costumes owned from the start as unlocked.
    static void UnlockStartingCostumes(PlayerStatistics& record);
    // Keeps text in the newest backup slot, moving the older ones down (the oldest falls off); nothing when
    // the newest slot holds it already. True when it reached the disk.
    static bool KeepAside(const std::string& text);
    // Writes the record again if its last save did not reach the disk.
    static void RetryPendingSave();
    // Writes a loose progress value and flushes; a change, so a pending record save is retried with it.
    static void SetIntAndFlush(std::string_view key, std::int32_t value);

    static GameData* _instance;
};

}  // namespace brisvane
