/*
 * Tests how the player record is created, loaded, mended, saved and backed up. The record lives in
 * static state of GameData, and its stored form is the serialised bytes as Base64 text under one
 * preference key. Most tests put a record or damaged data into the store or into
 * PlatformCloudSave::gameData, run Initialize and then a load, and compare the record in memory
 * with what is stored, backed up and logged. Initialize has to come before LoadData, because a
 * failed load leaves the fresh record in place.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/serial/Base64.h"
#include "engine/serial/HeldBytes.h"
#include "engine/serial/NrbfWriter.h"
#include "engine/serial/SerialError.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"
#include "game/progress/PlatformCloudSave.h"

namespace brisvane {
namespace {

using engine::serial::Base64;
using COSTUME = Enums::COSTUME;

// The platform profile is static and outlives a test, so it is set to Android before each test and
// put back afterwards. The test that switches to another profile therefore cannot affect the ones
// that follow.
class GameDataTest : public ::testing::Test {
protected:
    GameDataTest() { engine::Platform::SetProfile(engine::PlatformProfile::Android); }
    ~GameDataTest() override { engine::Platform::SetProfile(engine::PlatformProfile::Android); }

    engine::Preferences& Prefs() { return engine::Preferences::Shared(); }
    std::string StoredText() { return Prefs().GetString(GameData::kGameDataKey, ""); }
    // "GameData" with its kind, as the store lists it.
    std::string StoredEntry() {
        // Goes through the list because it keeps the kind of the entry: an int 12345 reads as "int
        // 12345" and the text as "12345", so a load that rewrote one as the other would be
        // noticed.
        for (const auto& e : Prefs().List())
            if (e.key == GameData::kGameDataKey)
                return e.isInt ? "int " + std::to_string(e.intValue) : e.textValue;
        return "(none)";
    }
    PlayerStatistics Stored() { return GameData::ByteArrayToObject(Base64::Decode(StoredText())); }
    // A fresh record as Initialize builds it, taken out of the store.
    PlayerStatistics Fresh() {
        // This replaces the live record, so whatever PlayerStat() held before is lost, while the
        // store is left alone. It works only without a GameData component in the scene, since
        // Initialize then keeps the existing record. The caller gets a copy.
        GameData::Initialize();
        return GameData::PlayerStat();
    }
    // Writes to the store without going through GameData, so a test can plant a record that
    // differs from the one in memory.
    void Store(const PlayerStatistics& r) {
        Prefs().SetString(GameData::kGameDataKey, Base64::Encode(GameData::ObjectToByteArray(r)));
        Prefs().Save();
    }

    engine::test::HeadlessApp app;
};

// With no stored entry, the load must leave the record from Initialize alone and must not create
// an entry. The costume count starts at 1 although four costumes are unlocked, so it is a value of
// its own and not a sum over the table.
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

// Of the 33 costumes, the four unlocked from the start and the three locked conditional ones are
// left out. That leaves 26 to draw, split by type into 15, 7 and 4.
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
    // Locks two starting costumes and changes two other values. The load must undo the first and
    // keep the second, and the text in the store must change because the corrected record is saved
    // again.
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

// The setter has a side effect at a threshold: 29 leaves the achievement at 0, and 30 sets it to
// 1.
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
    // Clears the three counters before each save, so every check below concerns the latest call
    // alone.
    auto save = [&](bool isCloud) {
        start = success = failed = 0;
        GameData::SaveData(
            isCloud, false, [&] { ++start; }, [&] { ++success; }, [&] { ++failed; });
    };
    save(false);
    // A local save writes the record but calls none of the callbacks, which belong to the cloud
    // branch.
    EXPECT_EQ(start + success + failed, 0);
    EXPECT_EQ(Stored(), GameData::PlayerStat());

    // Signed out on Android: the cloud save reports its start and stops.
    Prefs().DeleteKey(GameData::kGameDataKey);
    save(true);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(success + failed, 0);
    EXPECT_EQ(PlatformCloudSave::gameData, GameData::ObjectToByteArray(GameData::PlayerStat()));
    EXPECT_TRUE(Prefs().HasKey(GameData::kGameDataKey));

    // On a profile without cloud support, the request is logged and no callback runs, not even the
    // start. The local copy is written all the same.
    engine::Platform::SetProfile(engine::PlatformProfile::Other);
    Prefs().DeleteKey(GameData::kGameDataKey);
    save(true);
    EXPECT_TRUE(app.Log().Contains("Not Supported in editor"));
    EXPECT_EQ(start + success + failed, 0);
    EXPECT_TRUE(Prefs().HasKey(GameData::kGameDataKey));
}

// Runs each kind of unreadable content through the same steps: the fresh record stays in memory,
// the entry in the store is unchanged, and its content is copied to the backup key.
TEST_F(GameDataTest, UnreadableStoredTextIsKeptAsideAndNothingIsSaved) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::string kept;
    };
    // One Base64 group of four characters more than the limit.
    const std::string oversized(GameData::kMaxRecordText + 4, 'A');
    const Case cases[] = {
        {"not Base64", [&] { Prefs().SetString(GameData::kGameDataKey, "not Base64 at all!"); },
         "not Base64 at all!"},
        {"a valid stream whose root is a string",
         [&] { Prefs().SetString(GameData::kGameDataKey, "AAEAAAD/////AQAAAAAAAAAGAQAAAAJoaQs="); },
         "AAEAAAD/////AQAAAAAAAAAGAQAAAAJoaQs="},
        {"five bytes", [&] { Prefs().SetString(GameData::kGameDataKey, "AQIDBAU="); }, "AQIDBAU="},
        {"more text than a record takes", [&] { Prefs().SetString(GameData::kGameDataKey, oversized); },
         oversized},
        {"an int where the text belongs", [&] { Prefs().SetInt(GameData::kGameDataKey, 12345); }, "12345"},
    };
    for (const Case& c : cases) {
        app.Log().Clear();
        // Without this, the backup from the previous case could satisfy the check for the current
        // one. The log is cleared for the same reason.
        Prefs().DeleteKey(GameData::kGameDataBackupKey);
        c.store();
        Prefs().Save();
        const std::string before = StoredEntry();
        // Fresh() also runs the Initialize that has to come before LoadData, and its copy is what
        // the failed load must leave in place.
        const PlayerStatistics fresh = Fresh();
        GameData::LoadData();
        EXPECT_EQ(GameData::PlayerStat(), fresh) << c.name;
        EXPECT_EQ(StoredEntry(), before) << c.name << ": the load must not save";
        EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), c.kept) << c.name;
        EXPECT_TRUE(app.Log().Contains("Unreadable GameData kept under GameDataBackup")) << c.name;
        EXPECT_FALSE(app.Log().Contains("No Data")) << c.name;
    }
    // The load saved nothing: the int is still there. The next save replaces it; the backup stays.
    EXPECT_EQ(Prefs().GetInt(GameData::kGameDataKey, -1), 12345);
    GameData::StandardSave();
    EXPECT_EQ(Stored(), GameData::PlayerStat());
    EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), "12345");
}

TEST_F(GameDataTest, BackupsKeepTheLastFiveTextsNewestFirst) {
    // Each call stands for one start of the game: the text is in the store, the record is built
    // fresh, and the load finds the text unreadable and moves it to the newest backup.
    const auto load = [&](const std::string& text) {
        Prefs().SetString(GameData::kGameDataKey, text);
        GameData::Initialize();
        GameData::LoadData();
    };
    for (int i = 1; i <= 7; ++i) load("unreadable " + std::to_string(i));
    const auto slots = [&] {
        std::vector<std::string> kept;
        // Looks one slot past the limit, so a sixth backup would show up. Seven loads into five
        // slots leave texts 7 to 3, and the first two have been pushed out.
        for (int slot = 0; slot < GameData::kBackupCount + 1; ++slot)
            kept.push_back(Prefs().GetString(GameData::BackupKey(slot), "(none)"));
        return kept;
    };
    EXPECT_EQ(GameData::BackupKey(0), "GameDataBackup");
    EXPECT_EQ(GameData::BackupKey(4), "GameDataBackup4");
    const std::vector<std::string> afterSeven = {"unreadable 7", "unreadable 6", "unreadable 5",
                                                 "unreadable 4", "unreadable 3", "(none)"};
    EXPECT_EQ(slots(), afterSeven);
    // The same text again (a load whose save never happened) is not kept twice.
    load("unreadable 7");
    EXPECT_EQ(slots(), afterSeven);
    // A mended record's original takes the newest place as well.
    PlayerStatistics old = Fresh();
    // Costume 40 does not exist, so this record can be read but needs mending. Its original takes
    // slot 0, the others move one place on, and "unreadable 3" drops out.
    old._currentCostume = static_cast<COSTUME>(40);
    const std::string mended = Base64::Encode(GameData::ObjectToByteArray(old));
    load(mended);
    EXPECT_EQ(slots(), (std::vector<std::string>{mended, "unreadable 7", "unreadable 6", "unreadable 5",
                                                 "unreadable 4", "(none)"}));
}

TEST_F(GameDataTest, AMendedRecordIsKeptAsideThenAdoptedAndSaved) {
    // A played record of a build with thirty costumes, with values outside their enumerations.
    PlayerStatistics played;
    // Only costumes 0 to 29 are added, so the load finds 30, 31 and 32 lacking and has to fill
    // them in.
    for (int c = 0; c < 30; ++c) {
        const auto costume = static_cast<COSTUME>(c);
        played._costume.Add(costume, Fresh()._costume[costume]);
    }
    played._costume[COSTUME::Wolf].isUnlockCostume = true;
    // These values survive being stored because the enumerations are written as plain numbers.
    // Witch is costume 6, and the load gives it back type 2, which is Epic, from the initial
    // table.
    played._costume[COSTUME::Witch].costumeType = static_cast<Enums::COSTUME_TYPE>(9);
    played._currentCostume = static_cast<COSTUME>(999);
    played._reviewTiming = static_cast<Enums::REVIEW_TIMING>(-3);
    played._coin = 4321;
    played._bestScore = 80;
    played.SetCostumeNum(4);
    Store(played);
    const std::string original = StoredText();

    GameData::Initialize();
    GameData::LoadData();
    EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), original);
    // Every mend is logged with the old value and its replacement. These lines are compared in
    // full, so changing their wording in the game code breaks this test.
    for (const char* line :
         {"GameData mended: _currentCostume 999 is no costume: set to Normal (0)",
          "GameData mended: _reviewTiming -3 is out of range: set to FIRST_GACHA_PLAY (1)",
          "GameData mended: costume 6 had costume type 9: set to its initial 2",
          "GameData mended: the costume table lacked 30, 31, 32: filled from the initial table",
          "GameData as stored before mending kept under GameDataBackup"})
        EXPECT_TRUE(app.Log().Contains(line)) << line;

    // Mending touches only what was wrong: the coins, score, costume count and the unlocked Wolf
    // come through as they were played.
    const PlayerStatistics& r = GameData::PlayerStat();
    EXPECT_EQ(r._coin, 4321);
    EXPECT_EQ(r._bestScore, 80);
    EXPECT_EQ(r.CostumeNum(), 4);
    EXPECT_EQ(r._currentCostume, COSTUME::Normal);
    EXPECT_EQ(r._reviewTiming, Enums::REVIEW_TIMING::FIRST_GACHA_PLAY);
    EXPECT_EQ(r._costume.Count(), 33);
    EXPECT_TRUE(r._costume[COSTUME::Wolf].isUnlockCostume);
    EXPECT_EQ(r._costume[COSTUME::Witch].costumeType, Enums::COSTUME_TYPE::Epic);
    for (const COSTUME c : {COSTUME::Talvorn, COSTUME::Dolmen, COSTUME::PipwenPrincess}) {
        EXPECT_FALSE(r._costume[c].isUnlockCostume) << static_cast<int>(c);
        EXPECT_TRUE(r._costume[c].isConditionalCostume) << static_cast<int>(c);
    }
    // Saved at once, and what is stored now reads without mends.
    std::vector<std::string> repairs;
    EXPECT_EQ(GameData::ByteArrayToObject(Base64::Decode(StoredText()), &repairs), r);
    EXPECT_TRUE(repairs.empty());
}

// Checks that size is judged before any decoding or parsing, by measuring the peak of the bytes
// held during the call. The stream is valid, so it is its length and not its form that has to be
// refused.
TEST_F(GameDataTest, AHundredMegabytesOfBooleansAreRefusedWithinAFewCopiesOfTheText) {
    // A valid stream of one array of 75 million booleans: 100 MB of Base64.
    constexpr std::int32_t kCount = 75'000'000;
    std::vector<std::uint8_t> bytes = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,
                                       0, 0, 0, 0, 0, 0,    15,   1,    0,    0, 0};
    // Appends the count as four bytes, lowest first: 75,000,000 is 0x047868C0, so the bytes are
    // C0, 68, 78 and 04.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(kCount >> (8 * i)));
    bytes.push_back(1);
    // One byte for each boolean. With the 22 bytes at the start, four for the count, one before
    // the values and one after them, this makes 75,000,028 bytes, or 100,000,040 characters of
    // Base64.
    bytes.resize(bytes.size() + kCount, 1);
    bytes.push_back(11);
    std::string text = Base64::Encode(bytes);
    ASSERT_GT(text.size(), 100'000'000u);

    // Bytes handed over directly (the cloud copy, the save tool's import) are refused by their size.
    const std::size_t readPeak = engine::serial::test::PeakDuring(
        [&] { EXPECT_THROW(GameData::ByteArrayToObject(bytes), engine::serial::SerialError); });
    // The limit is 1 MiB against an input of about 75 MB, so the call cannot have copied the array
    // before it threw.
    EXPECT_LT(readPeak, 1u << 20);
    PlatformCloudSave::gameData = bytes;
    bytes = {};
    EXPECT_FALSE(GameData::CloudLoadSuccess());
    // The cloud bytes are static, so they are emptied here and do not reach a later test.
    PlatformCloudSave::gameData = {};

    // The stored text is refused unread and kept aside; the store's own copies are all it takes.
    Prefs().SetString(GameData::kGameDataKey, text);
    Prefs().Save();
    // Built before the measurement, so the work of Initialize does not count towards the peak of
    // the load.
    const PlayerStatistics fresh = Fresh();
    const std::size_t loadPeak = engine::serial::test::PeakDuring([&] { GameData::LoadData(); });
    EXPECT_LT(loadPeak, 4 * text.size());
    EXPECT_EQ(GameData::PlayerStat(), fresh);
    EXPECT_TRUE(app.Log().ContainsFragment("more text than any record takes"));
    EXPECT_TRUE(app.Log().Contains("Unreadable GameData kept under GameDataBackup"));
    EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), text);
}

TEST_F(GameDataTest, CloudLoadSuccessAdoptsTheLoadedBytes) {
    PlayerStatistics cloud = Fresh();
    cloud._coin = 999;
    cloud._bestScore = 80;
    // Mermaid is a starting costume, so adopting the copy unlocks it again. This does not count as
    // a mend, which is why no backup exists afterwards.
    cloud._costume[COSTUME::Mermaid].isUnlockCostume = false;
    PlatformCloudSave::gameData = GameData::ObjectToByteArray(cloud);
    GameData::Initialize();
    EXPECT_TRUE(GameData::CloudLoadSuccess());
    EXPECT_EQ(GameData::PlayerStat()._coin, 999);
    EXPECT_TRUE(GameData::PlayerStat()._costume[COSTUME::Mermaid].isUnlockCostume);
    EXPECT_EQ(Stored(), GameData::PlayerStat());
    EXPECT_FALSE(Prefs().HasKey(GameData::kGameDataBackupKey));

    // A copy that needs mending: the save below replaces the cloud copy too, so what it held is kept first.
    cloud._currentCostume = static_cast<COSTUME>(99);
    PlatformCloudSave::gameData = GameData::ObjectToByteArray(cloud);
    EXPECT_TRUE(GameData::CloudLoadSuccess());
    EXPECT_EQ(GameData::PlayerStat()._currentCostume, COSTUME::Normal);
    EXPECT_EQ(GameData::PlayerStat()._coin, 999);
    EXPECT_EQ(Prefs().GetString(GameData::kGameDataBackupKey), Base64::Encode(PlatformCloudSave::gameData));
    EXPECT_TRUE(app.Log().Contains("Cloud GameData as loaded before mending kept under GameDataBackup"));

    // Unreadable bytes: the record stays and nothing is written.
    Prefs().DeleteKey(GameData::kGameDataKey);
    PlatformCloudSave::gameData = {0, 1, 2};
    EXPECT_FALSE(GameData::CloudLoadSuccess());
    EXPECT_EQ(GameData::PlayerStat()._coin, 999);
    EXPECT_FALSE(Prefs().HasKey(GameData::kGameDataKey));
}

// Covers the pending state of a save: a failed write leaves it set, each later change made through
// GameData tries again, and the first write that succeeds clears it.
TEST_F(GameDataTest, ASaveThatDoesNotReachTheDiskIsReportedAndWrittenAgainAtTheNextChange) {
    const std::string failed = "GameData save did not reach the disk; it is written again at the next change";
    // A store that cannot be written: where its database belongs there is a folder.
    const std::string broken = app.DataFolder() + "/broken/prefs.db";
    // Creating a folder with the name of the database file means the file cannot be opened, so
    // every save into this store fails.
    std::filesystem::create_directories(broken);
    engine::Preferences::OpenShared(broken);
    // Without a store that really fails, nothing below would be tested, so the test ends here if
    // it can be written after all.
    ASSERT_FALSE(Prefs().Writable());
    GameData::Initialize();

    app.Log().Clear();
    EXPECT_FALSE(GameData::SaveData(false, false));
    EXPECT_TRUE(GameData::SavePending());
    EXPECT_TRUE(app.Log().Contains(failed));
    EXPECT_FALSE(GameData::StandardSave());
    // Adopting the cloud copy works in memory, but is not reported as done.
    PlayerStatistics cloud = Fresh();
    cloud._coin = 700;
    PlatformCloudSave::gameData = GameData::ObjectToByteArray(cloud);
    EXPECT_FALSE(GameData::CloudLoadSuccess());
    EXPECT_EQ(GameData::PlayerStatCoin(), 700);

    // A change made through the store tries the record again.
    app.Log().Clear();
    // Changing the play count makes one further attempt to write the whole record, hence exactly
    // one message since the log was cleared.
    GameData::SetPlayCount(3);
    EXPECT_EQ(app.Log().Count(failed), 1);
    EXPECT_TRUE(GameData::SavePending());

    // Once the store can be written, the next change writes the record that is in memory.
    engine::Preferences::OpenShared(app.DataFolder() + "/prefs.db");
    ASSERT_FALSE(Prefs().HasKey(GameData::kGameDataKey));
    // Setting this unrelated flag is enough to write the pending record. The stored coins are 700,
    // the value adopted from the cloud copy while the store was failing.
    GameData::SetBonusPlayed(true);
    EXPECT_FALSE(GameData::SavePending());
    EXPECT_TRUE(app.Log().Contains("GameData save reached the disk again"));
    engine::Preferences other(app.DataFolder() + "/prefs.db");
    EXPECT_EQ(other.GetString(GameData::kGameDataKey), StoredText());
    EXPECT_EQ(Stored()._coin, 700);
    // With nothing pending, changes leave the record alone.
    Prefs().DeleteKey(GameData::kGameDataKey);
    GameData::SetBonusPlayed(false);
    EXPECT_FALSE(Prefs().HasKey(GameData::kGameDataKey));
    EXPECT_TRUE(GameData::SaveData(false, false));
}

// Puts all accessors through the same steps: 0 when nothing is stored, then a write, a read, and a
// read through a separate connection. Flags are mapped to 1 and 0 so that they fit the same table
// as the numbers.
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
        // The default of -1 tells a key that was never committed from one that was committed with
        // another value.
        EXPECT_EQ(other.GetInt(a.key, -1), a.value) << a.key << " was not committed";
        a.set(0);
        EXPECT_EQ(a.get(), 0) << a.key;
    }
    // Flags are read as non-zero, whatever other code stored.
    Prefs().SetInt(GameData::kBonusPlayedKey, 5);
    EXPECT_TRUE(GameData::GetBonusPlayed());
}

// A second component removes its whole object and leaves the first as the instance. While that
// instance exists, Initialize keeps the current record, so entering a scene again does not wipe
// the progress.
TEST_F(GameDataTest, ASceneComponentIsTheSingleInstanceAndStopsInitialize) {
    auto* first = app.ActiveScene().CreateObject("GameData")->AddComponent<GameData>();
    auto* secondObject = app.ActiveScene().CreateObject("GameData copy");
    secondObject->AddComponent<GameData>();
    app.Step();
    EXPECT_EQ(GameData::Instance(), first);
    EXPECT_EQ(engine::FindObject("GameData copy"), nullptr);

    // The 7 marks the record: it survives Initialize while the component is there and becomes 0
    // once the component is gone.
    GameData::PlayerStat()._coin = 7;
    GameData::Initialize();
    EXPECT_EQ(GameData::PlayerStat()._coin, 7);
    engine::Destroy(first->Owner());
    // The destruction is completed in this step, and only then is the instance cleared so that
    // Initialize builds a fresh record again.
    app.Step();
    EXPECT_EQ(GameData::Instance(), nullptr);
    GameData::Initialize();
    EXPECT_EQ(GameData::PlayerStat()._coin, 0);
}

}  // namespace
}  // namespace brisvane
