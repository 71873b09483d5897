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
#include "game/progress/PlatformCloudSave.h"
#include "game/progress/PlayerStatisticsFormat.h"

namespace brisvane {

namespace {

using COSTUME = Enums::COSTUME;
using TYPE = Enums::COSTUME_TYPE;

struct InitialCostume {
    TYPE type;
    bool unlocked;
    bool conditional;
};

// The costume table of a new record, by costume value.
constexpr InitialCostume kInitialCostumes[] = {
    {TYPE::Normal, true, false},   // 0 Normal
    {TYPE::Normal, false, false},  // 1 Elf
    {TYPE::Rare, true, false},     // 2 Escort
    {TYPE::Epic, true, false},     // 3 Mermaid
    {TYPE::Rare, false, false},    // 4 Mermaid_Sis
    {TYPE::Normal, false, false},  // 5 Prince
    {TYPE::Epic, false, false},    // 6 Witch
    {TYPE::Rare, true, false},     // 7 King
    {TYPE::Normal, false, false},  // 8 Tailor
    {TYPE::Normal, false, false},  // 9 Princess_Eliza
    {TYPE::Rare, false, false},    // 10 Prince_Swan
    {TYPE::Normal, false, false},  // 11 Archbishop
    {TYPE::Rare, false, false},    // 12 LittleSwan
    {TYPE::Normal, false, false},  // 13 Duckling
    {TYPE::Normal, false, false},  // 14 Duck
    {TYPE::Epic, false, false},    // 15 RedShoes
    {TYPE::Normal, false, false},  // 16 Gerda
    {TYPE::Rare, false, false},    // 17 Kay
    {TYPE::Epic, false, false},    // 18 SnowQueen
    {TYPE::Normal, false, false},  // 19 LittleMatchgirl
    {TYPE::Epic, false, false},    // 20 Matches
    {TYPE::Normal, false, false},  // 21 Snowman
    {TYPE::Rare, false, false},    // 22 Cupid
    {TYPE::Normal, false, false},  // 23 Rabbit
    {TYPE::Normal, false, false},  // 24 Turtle
    {TYPE::Rare, false, false},    // 25 Shepherboy
    {TYPE::Normal, false, false},  // 26 Sheep
    {TYPE::Normal, false, false},  // 27 Wolf
    {TYPE::Normal, false, false},  // 28 Ant
    {TYPE::Rare, false, false},    // 29 Grasshopper
    {TYPE::Normal, false, true},   // 30 Talvorn
    {TYPE::Normal, false, true},   // 31 Dolmen
    {TYPE::Epic, false, true},     // 32 PipwenPrincess
};
static_assert(std::size(kInitialCostumes) == static_cast<std::size_t>(COSTUME::Count));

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

void SetIntAndFlush(std::string_view key, std::int32_t value) {
    Prefs().SetInt(key, value);
    Prefs().Save();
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
    if (_instance == this) _instance = nullptr;
}

GameData* GameData::Instance() {
    return _instance;
}

PlayerStatistics& GameData::PlayerStat() {
    return Record();
}

void GameData::Initialize() {
    if (_instance) return;
    Record() = PlayerStatistics();
    CostumeInitialize();
    NoDataInitilaize();
}

void GameData::CostumeInitialize() {
    auto& table = Record()._costume;
    if (table.Count() > 0) table.Clear();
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

void GameData::SaveData(bool isCloud, bool withLogin, Callback onSaveStart, Callback onSaveSuccess,
                        Callback onSaveFailed) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ObjectToByteArray(Record());
    } catch (const engine::serial::SerialError& e) {
        engine::Log::Error(std::string("GameData save failed: ") + e.what());
        return;
    }
    const std::string text = engine::serial::Base64::Encode(bytes);
    Prefs().SetString(kGameDataKey, text);
    Prefs().Save();
    if (isCloud)
        CloudSave(bytes, text, withLogin, std::move(onSaveStart), std::move(onSaveSuccess),
                  std::move(onSaveFailed));
}

void GameData::StandardSave() {
    SaveData(GameServiceManager::GetIsSignIn(), false);
}

void GameData::LoadData() {
    const std::string text = Prefs().GetString(kGameDataKey, "");
    if (text.empty()) {
        engine::Log::Info("No Data");
        NoDataInitilaize();
        return;
    }
    engine::Log::Info("Data Exist");
    PlayerStatistics loaded;
    try {
        loaded = ByteArrayToObject(engine::serial::Base64::Decode(text));
    } catch (const engine::serial::SerialError& e) {
        // The next save would overwrite the only copy of the player's progress: keep it first.
        engine::Log::Error(std::string("GameData could not be read: ") + e.what());
        Prefs().SetString(kGameDataBackupKey, text);
        Prefs().Save();
        engine::Log::Warning("Unreadable GameData kept under " + std::string(kGameDataBackupKey));
        return;
    }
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
        default:
            engine::Log::Info("Not Supported in editor");
            return;
    }
    PlatformCloudSave::SaveToCloud(name, bytes, text, withLogin, std::move(onSaveStart),
                                   std::move(onSaveSuccess), std::move(onSaveFailed));
}

void GameData::CloudLoad(const std::string& fileName, bool withLogin, Callback onLoadStart,
                         Callback onLoadSuccess, Callback onLoadFailed) {
    PlatformCloudSave::LoadFromCloud(fileName, withLogin, std::move(onLoadStart), std::move(onLoadSuccess),
                                     std::move(onLoadFailed));
}

bool GameData::CloudLoadSuccess() {
    PlayerStatistics loaded;
    try {
        loaded = ByteArrayToObject(PlatformCloudSave::gameData);
    } catch (const engine::serial::SerialError& e) {
        engine::Log::Error(std::string("Cloud GameData could not be read: ") + e.what());
        return false;
    }
    Record() = std::move(loaded);
    UnlockStartingCostumes(Record());
    StandardSave();
    return true;
}

std::vector<std::uint8_t> GameData::ObjectToByteArray(const PlayerStatistics& record) {
    std::vector<std::uint8_t> bytes;
    Format().Write(record, bytes);
    return bytes;
}

PlayerStatistics GameData::ByteArrayToObject(std::span<const std::uint8_t> bytes) {
    return PlayerStatisticsFormat::Read(bytes);
}

void GameData::UnlockStartingCostumes(PlayerStatistics& record) {
    for (const COSTUME c : {COSTUME::Escort, COSTUME::Mermaid, COSTUME::King})
        record._costume[c].isUnlockCostume = true;
}

std::int32_t GameData::PlayerStatCoin() {
    return Record()._coin;
}

void GameData::SetPlayerStatCoin(std::int32_t coin) {
    Record()._coin = coin;
    StandardSave();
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
