#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/serial/Base64.h"
#include "engine/serial/NrbfWriter.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"
#include "game/progress/PlatformCloudSave.h"

namespace brisvane {
namespace {

using engine::serial::Base64;
using COSTUME = Enums::COSTUME;

class GameDataTest : public ::testing::Test {
protected:
    GameDataTest() { engine::Platform::SetProfile(engine::PlatformProfile::Android); }
    ~GameDataTest() override { engine::Platform::SetProfile(engine::PlatformProfile::Android); }

    engine::Preferences& Prefs() { return engine::Preferences::Shared(); }
    std::string StoredText() { return Prefs().GetString(GameData::kGameDataKey, ""); }
    PlayerStatistics Stored() { return GameData::ByteArrayToObject(Base64::Decode(StoredText())); }
    // A fresh record as Initialize builds it, taken out of the store.
    PlayerStatistics Fresh() {
        GameData::Initialize();
        return GameData::PlayerStat();
    }
    void Store(const PlayerStatistics& r) {
        Prefs().SetString(GameData::kGameDataKey, Base64::Encode(GameData::ObjectToByteArray(r)));
        Prefs().Save();
    }

    engine::test::HeadlessApp app;
};

TEST_F(GameDataTest, FirstLaunchKeepsTheFreshRecordAndWritesNothing) {
    GameData::Initialize();
    GameData::LoadData();
    EXPECT_TRUE(app.Log().Contains("No Data"));
    const PlayerStatistics& r = GameData::PlayerStat();
    for (const auto& [costume, info] : r._costume) {
        const bool owned = costume == COSTUME::Normal || costume == COSTUME::Escort ||
                           costume == COSTUME::Mermaid || costume == COSTUME::King;
        EXPECT_EQ(info.isUnlockCostume, owned) << static_cast<int>(costume);
    }
    EXPECT_EQ(r._costume.Count(), 33);
    EXPECT_EQ(r.CostumeNum(), 1);
    EXPECT_EQ(r._coin, 0);
    EXPECT_EQ(r._reviewTiming, Enums::REVIEW_TIMING::FIRST_GACHA_PLAY);
    EXPECT_FALSE(Prefs().HasKey(GameData::kGameDataKey));
}

TEST_F(GameDataTest, InitialTableHasThePoolsOfTheGacha) {
    const PlayerStatistics r = Fresh();
    int pool[3] = {0, 0, 0};
    for (const auto& [costume, info] : r._costume) {
        if (costume == COSTUME::Normal || info.isUnlockCostume || info.isConditionalCostume) continue;
        ++pool[static_cast<int>(info.costumeType)];
    }
    EXPECT_EQ(pool[0], 15);
    EXPECT_EQ(pool[1], 7);
    EXPECT_EQ(pool[2], 4);
    EXPECT_TRUE(r._costume[COSTUME::PipwenPrincess].isConditionalCostume);
    EXPECT_EQ(r._costume[COSTUME::Mermaid].costumeType, Enums::COSTUME_TYPE::Epic);
}

TEST_F(GameDataTest, LoadingUnlocksTheStartingCostumesAndWritesTheRecordBack) {
    PlayerStatistics stored = Fresh();
    stored._costume[COSTUME::Escort].isUnlockCostume = false;
    stored._costume[COSTUME::King].isUnlockCostume = false;
    stored._coin = 4321;
    stored._costume[COSTUME::Wolf].isUnlockCostume = true;
    Store(stored);
    const std::string before = StoredText();

    GameData::Initialize();
    GameData::LoadData();
    EXPECT_TRUE(app.Log().Contains("Data Exist"));
    const PlayerStatistics& r = GameData::PlayerStat();
    EXPECT_TRUE(r._costume[COSTUME::Escort].isUnlockCostume);
    EXPECT_TRUE(r._costume[COSTUME::King].isUnlockCostume);
    EXPECT_TRUE(r._costume[COSTUME::Wolf].isUnlockCostume);
    EXPECT_EQ(r._coin, 4321);
    EXPECT_NE(StoredText(), before);
    EXPECT_EQ(Stored(), r);
}

TEST_F(GameDataTest, CostumeCountEarnsTheCollectorAchievementFromThirty) {
    const auto key = Constants::PlayerprefAchievement_CollectMaster;
    PlayerStatistics& r = GameData::PlayerStat();
    r.SetCostumeNum(29);
    EXPECT_EQ(Prefs().GetInt(key, 0), 0);
    r.SetCostumeNum(30);
    EXPECT_EQ(r.CostumeNum(), 30);
    EXPECT_EQ(Prefs().GetInt(key, 0), 1);
    // Earned before (any non-zero value): nothing is triggered again.
    Prefs().SetInt(key, 2);
    r.SetCostumeNum(31);
    EXPECT_EQ(Prefs().GetInt(key, 0), 2);
    // The property never saves the record.
    EXPECT_FALSE(Prefs().HasKey(GameData::kGameDataKey));
}

TEST_F(GameDataTest, CoinSetterSavesAtOnce) {
    GameData::Initialize();
    GameData::SetPlayerStatCoin(250);
    EXPECT_EQ(GameData::PlayerStatCoin(), 250);
    EXPECT_EQ(Stored()._coin, 250);
    // Committed: an independent reader of the same database sees it.
    engine::Preferences other(app.DataFolder() + "/prefs.db");
    EXPECT_EQ(other.GetString(GameData::kGameDataKey), StoredText());
}

TEST_F(GameDataTest, SaveCallbacksFollowTheCloudBranches) {
    GameData::Initialize();
    int start = 0, success = 0, failed = 0;
    auto save = [&](bool isCloud) {
        start = success = failed = 0;
        GameData::SaveData(
            isCloud, false, [&] { ++start; }, [&] { ++success; }, [&] { ++failed; });
    };
    save(false);
    EXPECT_EQ(start + success + failed, 0);
    EXPECT_EQ(Stored(), GameData::PlayerStat());

    // Signed out on Android: the cloud save reports its start and stops.
    Prefs().DeleteKey(GameData::kGameDataKey);
    save(true);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(success + failed, 0);
    EXPECT_EQ(PlatformCloudSave::gameData, GameData::ObjectToByteArray(GameData::PlayerStat()));
    EXPECT_TRUE(Prefs().HasKey(GameData::kGameDataKey));

    engine::Platform::SetProfile(engine::PlatformProfile::Other);
    Prefs().DeleteKey(GameData::kGameDataKey);
    save(true);
    EXPECT_TRUE(app.Log().Contains("Not Supported in editor"));
    EXPECT_EQ(start + success + failed, 0);
    EXPECT_TRUE(Prefs().HasKey(GameData::kGameDataKey));
}

TEST_F(GameDataTest, UnreadableStoredTextIsKeptAsideAndNothingIsSaved) {
    // A record whose table lacks an entry: it decodes, but is no player record.
    PlayerStatistics shortTable;
    for (int c = 0; c < 32; ++c) shortTable._costume.Add(static_cast<COSTUME>(c), {});
    const std::string cases[] = {
        "not Base64 at all!",
        "AAEAAAD/////AQAAAAAAAAAGAQAAAAJoaQs=",  // a valid stream whose root is a string
        Base64::Encode(std::vector<std::uint8_t>{1, 2, 3, 4, 5}),
        Base64::Encode(GameData::ObjectToByteArray(shortTable)),
    };
    for (const std::string& text : cases) {
        app.Log().Clear();
        Prefs().DeleteKey(GameData::kGameDataBackupKey);
        Prefs().SetString(GameData::kGameDataKey, text);
        const PlayerStatistics fresh = Fresh();
        GameData::LoadData();
        EXPECT_EQ(GameData::PlayerStat(), fresh) << text;
        EXPECT_EQ(StoredText(), text) << "the load must not save";
        EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), text);
        EXPECT_TRUE(app.Log().Contains("Unreadable GameData kept under GameDataBackup")) << text;
        EXPECT_FALSE(app.Log().Contains("No Data"));
    }
    // The next save replaces the record; the backup stays.
    GameData::StandardSave();
    EXPECT_EQ(Stored(), GameData::PlayerStat());
    EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), cases[3]);
}

TEST_F(GameDataTest, CloudLoadSuccessAdoptsTheLoadedBytes) {
    PlayerStatistics cloud = Fresh();
    cloud._coin = 999;
    cloud._bestScore = 80;
    cloud._costume[COSTUME::Mermaid].isUnlockCostume = false;
    PlatformCloudSave::gameData = GameData::ObjectToByteArray(cloud);
    GameData::Initialize();
    EXPECT_TRUE(GameData::CloudLoadSuccess());
    EXPECT_EQ(GameData::PlayerStat()._coin, 999);
    EXPECT_TRUE(GameData::PlayerStat()._costume[COSTUME::Mermaid].isUnlockCostume);
    EXPECT_EQ(Stored(), GameData::PlayerStat());

    // Unreadable bytes: the record stays and nothing is written.
    Prefs().DeleteKey(GameData::kGameDataKey);
    PlatformCloudSave::gameData = {0, 1, 2};
    EXPECT_FALSE(GameData::CloudLoadSuccess());
    EXPECT_EQ(GameData::PlayerStat()._coin, 999);
    EXPECT_FALSE(Prefs().HasKey(GameData::kGameDataKey));
}

TEST_F(GameDataTest, PreferenceAccessorsReadDefaultsAndFlushTheirWrites) {
    struct Accessor {
        std::string_view key;
        std::function<int()> get;
        std::function<void(int)> set;
        int value;
    };
    const Accessor accessors[] = {
        {GameData::kOpeningWatchedKey, [] { return GameData::GetOpeningWatched() ? 1 : 0; },
         [](int v) { GameData::SetOpeningWatched(v != 0); }, 1},
        {GameData::kComboCountKey, [] { return GameData::GetBestComboCount(); },
         [](int v) { GameData::SetBestComboCount(v); }, 17},
        {GameData::kBonusPlayedKey, [] { return GameData::GetBonusPlayed() ? 1 : 0; },
         [](int v) { GameData::SetBonusPlayed(v != 0); }, 1},
        {GameData::kDifficultyLevelKey, [] { return GameData::GetDifficultyLevel(); },
         [](int v) { GameData::SetDifficultyLevel(v); }, 2},
        {GameData::kPlayCountKey, [] { return GameData::GetPlayCount(); },
         [](int v) { GameData::SetPlayCount(v); }, 41},
        {GameData::kScoreTotalKey, [] { return GameData::GetScoreTotal(); },
         [](int v) { GameData::SetScoreTotal(v); }, 12345},
    };
    for (const auto& a : accessors) {
        EXPECT_EQ(a.get(), 0) << a.key;
        a.set(a.value);
        EXPECT_EQ(a.get(), a.value) << a.key;
        engine::Preferences other(app.DataFolder() + "/prefs.db");
        EXPECT_EQ(other.GetInt(a.key, -1), a.value) << a.key << " was not committed";
        a.set(0);
        EXPECT_EQ(a.get(), 0) << a.key;
    }
    // Flags are read as non-zero, whatever other code stored.
    Prefs().SetInt(GameData::kBonusPlayedKey, 5);
    EXPECT_TRUE(GameData::GetBonusPlayed());
}

TEST_F(GameDataTest, ASceneComponentIsTheSingleInstanceAndStopsInitialize) {
    auto* first = app.ActiveScene().CreateObject("GameData")->AddComponent<GameData>();
    auto* secondObject = app.ActiveScene().CreateObject("GameData copy");
    secondObject->AddComponent<GameData>();
    app.Step();
    EXPECT_EQ(GameData::Instance(), first);
    EXPECT_EQ(engine::FindObject("GameData copy"), nullptr);

    GameData::PlayerStat()._coin = 7;
    GameData::Initialize();
    EXPECT_EQ(GameData::PlayerStat()._coin, 7);
    engine::Destroy(first->Owner());
    app.Step();
    EXPECT_EQ(GameData::Instance(), nullptr);
    GameData::Initialize();
    EXPECT_EQ(GameData::PlayerStat()._coin, 0);
}

}  // namespace
}  // namespace brisvane
