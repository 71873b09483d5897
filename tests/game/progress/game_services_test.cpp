// Sign-in, achievements, the leaderboard and the cloud copy of the record through the desktop's
// game-services layer: installations are data folders of their own sharing one services folder.

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>

#include "HeadlessApp.h"
#include "ServicesTestSupport.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/serial/Base64.h"
#include "engine/storage/Preferences.h"
#include "game/common/Constants.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/progress/PlatformCloudSave.h"

namespace brisvane {
namespace {

using engine::GameServices;
using engine::ServiceStatus;

// Milliseconds of a local date and time in March 2026.
std::int64_t Local(int day, int hour, int minute) {
    std::tm tm{};
    // The tm fields count years from 1900 and months from 0, so 2 is March, while the day of the
    // month counts from 1.
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // A negative value lets mktime work out whether daylight saving applies on that date. The zero
    // left by the initialiser would assert standard time and could move the result by an hour.
    tm.tm_isdst = -1;
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// What the callbacks of one save or load saw.
struct Outcome {
    // These are counts rather than flags, so a callback that runs twice shows up as 2 instead of
    // passing unnoticed.
    int start = 0, success = 0, failed = 0;
    // The returned lambda keeps a pointer to this object, so an Outcome must stay in place until
    // the Settle that delivers its callbacks has returned.
    PlatformCloudSave::Callback Start() {
        return [this] { ++start; };
    }
    PlatformCloudSave::Callback Success() {
        return [this] { ++success; };
    }
    PlatformCloudSave::Callback Failed() {
        return [this] { ++failed; };
    }
    // Comparing whole objects checks in one expectation both what was called and what was not; the
    // stream operator below makes a mismatch readable.
    bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "start " << o.start << ", success " << o.success << ", failed " << o.failed;
}

// Each test starts as account "ana" on the "main" installation, on the Android profile, signed
// out, with a clock the test moves by assigning to now.
class GameServicesGameTest : public ::testing::Test {
protected:
    GameServicesGameTest() {
        engine::Platform::SetProfile(engine::PlatformProfile::Android);
        // The source reads now through this fixture, so the destructor has to take it away again
        // before the fixture's members are gone.
        engine::WallClock::SetSource([this] { return now.load(); });
        Install("ana");
        GameData::Initialize();
    }
    // The services close first, because their thread reads the clock through the source removed
    // two lines later. The data folders still exist here, as members are destroyed only after this
    // body.
    ~GameServicesGameTest() override {
        GameServices::CloseShared();
        GameServiceManager::Reset();
        engine::WallClock::SetSource({});
        engine::Platform::SetProfile(engine::PlatformProfile::Android);
    }

    // Looked up on each use instead of being kept, because Install reopens the shared preferences
    // on another path.
    engine::Preferences& Prefs() { return engine::Preferences::Shared(); }
    // Makes the game this installation: its data folder (the app's, or one of its own with its own
    // preferences), the shared services folder unless another is named.
    void Install(const std::string& account, const std::string& name = "main", std::string folder = "",
                 int busyTimeoutMs = GameServices::kDefaultBusyTimeoutMs) {
        // Account and installation name are independent: "ana" on "main" and "ana" on "second" are
        // one player with two separate local records. Tests that switch installation call
        // GameServices::CloseShared before coming here.
        const std::string data = name == "main" ? app.DataFolder() : services.OtherDataFolder(name);
        engine::Preferences::OpenShared(data + "/prefs.db");
        auto settings = GameServiceManager::PlatformSettings();
        settings.dataFolder = data;
        settings.folder = folder.empty() ? services.Folder() : folder;
        settings.account = account;
        settings.busyTimeoutMs = busyTimeoutMs;
        GameServiceManager::Configure(settings);
    }
    // The list is taken by value so the shared instance can be appended to it. That instance is
    // looked up at the call, so it belongs to the installation current at that moment; a test that
    // builds a further GameServices has to pass it in.
    void Settle(std::vector<GameServices*> others = {}) {
        others.push_back(&GameServices::Shared());
        engine::test::SettleServices(app, others);
    }
    bool SignIn() {
        // Three states are kept apart: -1 for a completion that never ran, 0 for a refusal and 1
        // for success. Only 1 returns true, so calling this while already signed in gives false,
        // since that completion is not called.
        int result = -1;
        GameServiceManager::SignIn([&](bool ok) { result = ok; });
        Settle();
        return result == 1;
    }
    // The fallback text differs from both stored values, so a key that was never written cannot
    // pass for a login or a logout.
    std::string SignInState() { return Prefs().GetString(Constants::PlayerPrefLogInKey, "(none)"); }
    // The record bytes of the version the cloud copy resolves to now.
    std::vector<std::uint8_t> CloudBytes() {
        Outcome o;
        // The buffer is static and outlives a change of installation. Emptying it keeps bytes of
        // an earlier load from being taken for this one's. The success callback here only counts;
        // adopting the bytes takes a separate GameData::CloudLoadSuccess.
        PlatformCloudSave::gameData.clear();
        GameData::CloudLoad(std::string(Constants::AOS_CloudFileName), false, o.Start(), o.Success(),
                            o.Failed());
        Settle();
        EXPECT_EQ(o.success, 1);
        return PlatformCloudSave::gameData;
    }
    std::vector<std::uint8_t> RecordBytes() { return GameData::ObjectToByteArray(GameData::PlayerStat()); }

    // Read by the services' thread too.
    std::atomic<std::int64_t> now{Local(2, 12, 0)};
    // Declared before services, which is built from it, and therefore destroyed after it.
    engine::test::HeadlessApp app;
    engine::test::ServicesHarness services{app};
};

TEST_F(GameServicesGameTest, ASaveSignedOutCallsOnlyItsStartAndSignedInExactlyOneOutcome) {
    struct Case {
        const char* name;
        bool signIn;
        bool locked;
        Outcome expected;
        // Null means that no log line is checked for the case.
        const char* line;
    };
    const Case cases[] = {
        {"signed out", false, false, {1, 0, 0}, nullptr},
        {"signed in", true, false, {1, 1, 0}, "Succss Data Saved"},
        {"signed in, the folder locked since", true, true, {1, 0, 1}, "Failed file opened"},
    };
    for (const Case& c : cases) {
        // Closing and reinstalling makes each case begin signed out. The timeout of 20 ms keeps
        // the locked case from waiting for the default period.
        GameServices::CloseShared();
        Install("ana", "main", "", 20);
        if (c.signIn) {
            ASSERT_TRUE(SignIn()) << c.name;
        }
        // Drops the lines of the sign-in and of the previous case, so the line looked for below
        // must come from this save.
        app.Log().Clear();
        Outcome o;
        {
            // The lock is taken after the sign-in, which needs the folder itself, and is held to
            // the end of this block so that the save being settled still meets it.
            std::unique_ptr<engine::test::HeldLock> lock;
            if (c.locked) {
                lock = std::make_unique<engine::test::HeldLock>(services.Folder());
                ASSERT_TRUE(lock->Held()) << c.name;
            }
            GameData::SaveData(true, false, o.Start(), o.Success(), o.Failed());
            EXPECT_EQ(o, (Outcome{1, 0, 0})) << c.name << ": nothing but the start inside the call";
            Settle();
        }
        // Settles again with the lock released: a late second outcome would turn the locked case's
        // 1, 0, 1 into 1, 1, 1 and fail the comparison.
        Settle();
        EXPECT_EQ(o, c.expected) << c.name;
        if (c.line) {
            EXPECT_TRUE(app.Log().Contains(c.line)) << c.name;
        }
    }
    // The saved game holds the record as it was saved.
    GameData::PlayerStat()._coin = 1234;
    // The last case left the installation signed in and its lock is gone, so this save can reach
    // the cloud.
    GameData::StandardSave();
    Settle();
    EXPECT_EQ(CloudBytes(), RecordBytes());
}

TEST_F(GameServicesGameTest, ANewSaveReplacesThePendingCompletions) {
    ASSERT_TRUE(SignIn());
    Outcome first, second;
    GameData::PlayerStat()._coin = 1;
    // There is no Settle between the two saves, so the second arrives while the first still waits
    // for its completion. The coin values 1 and 2 tell which record ended up in the cloud.
    GameData::SaveData(true, false, first.Start(), first.Success(), first.Failed());
    GameData::PlayerStat()._coin = 2;
    GameData::SaveData(true, false, second.Start(), second.Success(), second.Failed());
    Settle();
    // The first save's start had already run inside its call; its success and failure were
    // replaced, so neither count moves.
    EXPECT_EQ(first, (Outcome{1, 0, 0}));
    EXPECT_EQ(second, (Outcome{1, 1, 0}));
    EXPECT_EQ(CloudBytes(), RecordBytes());
    EXPECT_EQ(app.Log().Count("Succss Data Saved"), 1);
}

TEST_F(GameServicesGameTest, SignInCallsBackOnceThenResubmitsAndRecordsTheOutcome) {
    // A failed sign-in: the caller is told false and the state reads LogOut.
    GameServices::CloseShared();
    Install("ana", "main", services.Folder() + "/missing");
    // Storing the login value first means the logout value read below must have been written by
    // the failed sign-in.
    Prefs().SetString(Constants::PlayerPrefLogInKey, Constants::PlayerPrefLogInValue);
    EXPECT_FALSE(SignIn());
    EXPECT_EQ(SignInState(), Constants::PlayerPrefLogOutValue);
    EXPECT_FALSE(GameServiceManager::GetIsSignIn());

    // Best score 0 and a recorded achievement: no score, the caller first, then the achievement.
    GameServices::CloseShared();
    Install("ana");
    // Written straight to the preferences, as if earned earlier, so that only the resubmission
    // after sign-in can produce its log line.
    Prefs().SetInt(Constants::PlayerprefAchievement_FirstSeed, 1);
    int told = 0;
    GameServiceManager::SignIn([&](bool ok) {
        ++told;
        // This line serves as a marker, letting the order of the caller's completion and the
        // achievement be read from the log.
        engine::Log::Info("caller told");
    });
    Settle();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(SignInState(), Constants::PlayerPrefLogInValue);
    EXPECT_FALSE(app.Log().ContainsFragment("Score Renewal"));
    const auto& lines = app.Log().Entries();
    // Gives the index of the first entry with exactly this text, or the number of entries when
    // there is none. A missing achievement line would therefore satisfy the less-than check below,
    // which is why its presence is asserted first.
    const auto at = [&](const char* text) {
        return std::find_if(lines.begin(), lines.end(), [&](const auto& e) { return e.text == text; }) -
               lines.begin();
    };
    ASSERT_TRUE(app.Log().Contains("Make a TheFirstSeedAchievement is Success"));
    EXPECT_LT(at("caller told"), at("Make a TheFirstSeedAchievement is Success"));

    // Already signed in: a line, and the completion is never called.
    GameServiceManager::SignIn([&](bool) { ++told; });
    Settle();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(app.Log().Contains("Already loged in"));

    GameServiceManager::SignOut();
    EXPECT_EQ(SignInState(), Constants::PlayerPrefLogOutValue);
    EXPECT_FALSE(GameServiceManager::GetIsSignIn());
    // Signed out already: the stored state is left as it is.
    Prefs().SetString(Constants::PlayerPrefLogInKey, Constants::PlayerPrefLogInValue);
    GameServiceManager::SignOut();
    EXPECT_EQ(SignInState(), Constants::PlayerPrefLogInValue);
}

TEST_F(GameServicesGameTest, AchievementsEarnedSignedOutReachThePlatformAfterTheNextSignIn) {
    // Earned in the reverse of the submission order, toad first, so the check after sign-in can
    // tell the fixed order from the order of earning.
    GameServiceManager::GetAchievement_BossToad();
    GameServiceManager::GetAchievement_CoinRoad();
    Settle();
    EXPECT_EQ(Prefs().GetInt(Constants::PlayerprefAchievement_Toad), 1);
    EXPECT_EQ(Prefs().GetInt(Constants::PlayerprefAchievement_CoinRoad), 1);
    EXPECT_FALSE(app.Log().ContainsFragment("is Success"));

    ASSERT_TRUE(SignIn());
    // In the fixed order: CoinRoad before the toad.
    const auto& lines = app.Log().Entries();
    // Collects every achievement line rather than looking for two of them, so an extra or repeated
    // submission also fails the comparison.
    std::vector<std::string> outcomes;
    for (const auto& e : lines)
        if (e.text.rfind("Make a ", 0) == 0) outcomes.push_back(e.text);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"Make a CoinRoadAchievement is Success",
                                                  "Make a KillTheBoosToad is Success"}));

    // Earned while signed in: at once; the collector's through the costume count.
    GameData::PlayerStat().SetCostumeNum(30);
    Settle();
    EXPECT_TRUE(app.Log().Contains("Make a CollectMasterAchievement is Success"));

    std::vector<engine::AchievementState> states;
    GameServices::Shared().LoadAchievements(
        [&](bool, const std::vector<engine::AchievementState>& s) { states = s; });
    Settle();
    // The list includes achievements that are still locked, so the unlocked ones are filtered out
    // of the seven before their titles are compared.
    ASSERT_EQ(states.size(), 7u);
    std::vector<std::string> unlocked;
    for (const auto& s : states)
        if (s.unlocked) unlocked.push_back(s.title);
    EXPECT_EQ(unlocked, (std::vector<std::string>{"Coin Road", "Collect Master", "Kill the Boss Toad"}));
}

TEST_F(GameServicesGameTest, TheLeaderboardKeepsEachAccountsBestScore) {
    // Set before signing in because the sign-in itself submits the best score when it is not 0.
    GameData::PlayerStat()._bestScore = 80;
    ASSERT_TRUE(SignIn());
    EXPECT_TRUE(app.Log().Contains("Success Score Renewal"));
    // A lower score is submitted on purpose: 50 after 80 must leave 80 on the board.
    GameData::PlayerStat()._bestScore = 50;
    GameServiceManager::RenewalBestScore();
    Settle();

    GameServices::CloseShared();
    // Ben gets a data folder of his own but the same services folder, so both accounts appear on
    // one leaderboard. Initialize follows so that his record starts from his own preferences.
    Install("ben", "ben");
    GameData::Initialize();
    GameData::PlayerStat()._bestScore = 120;
    ASSERT_TRUE(SignIn());

    // Has to exist before the leaderboard is requested, as it collects the pages that are shown.
    engine::test::RecordingScreens screens;
    GameServiceManager::GetLeaderBoard();
    Settle();
    ASSERT_EQ(screens.boards.size(), 1u);
    const engine::LeaderboardPage& page = screens.boards[0];
    ASSERT_EQ(page.top.size(), 2u);
    EXPECT_EQ(page.top[0].account, "ben");
    EXPECT_EQ(page.top[0].score, 120);
    EXPECT_EQ(page.top[1].account, "ana");
    EXPECT_EQ(page.top[1].score, 80) << "the better score stays";
    EXPECT_EQ(page.top[1].rank, 2);
    EXPECT_EQ(page.board, Constants::LeaderboardID.Value());

    // Signed out, and the sign-in fails: nothing is shown.
    GameServices::CloseShared();
    Install("cara", "cara", services.Folder() + "/missing");
    GameServiceManager::GetLeaderBoard();
    Settle();
    // The one page is the one recorded earlier, so an unchanged count means this request added
    // nothing.
    EXPECT_EQ(screens.boards.size(), 1u);
    EXPECT_TRUE(screens.prompts.empty());
}

TEST_F(GameServicesGameTest, TheCloudPromptsYesAdoptsTheCloudCopyAndNoWritesTheLocalRecordOverIt) {
    // The first installation plays and saves its record to the cloud.
    GameData::PlayerStat()._coin = 500;
    ASSERT_TRUE(SignIn());
    GameData::StandardSave();
    Settle();
    // Kept as bytes because the record in memory is replaced when the second installation
    // initialises.
    const std::vector<std::uint8_t> fromFirst = RecordBytes();

    // A second installation with a record of its own signs in and finds the cloud copy.
    GameServices::CloseShared();
    Install("ana", "second");
    GameData::Initialize();
    GameData::PlayerStat()._coin = 10;
    // Still signed out, so this save stays local and the cloud copy keeps the first installation's
    // 500 coins.
    GameData::StandardSave();
    ASSERT_TRUE(SignIn());
    Outcome check;
    // Asks only whether the copy can be opened; the local record of 10 coins is left alone, which
    // the save below relies on.
    PlatformCloudSave::GetIsGameData(std::string(Constants::AOS_CloudFileName), check.Start(),
                                     check.Success(), check.Failed());
    Settle();
    EXPECT_EQ(check, (Outcome{1, 1, 0}));
    EXPECT_TRUE(app.Log().Contains("Android Cloud Save File Alive"));

    // No: the local record goes over the cloud copy.
    GameData::SaveData(true, false);
    Settle();
    EXPECT_EQ(CloudBytes(), RecordBytes());

    // Yes (on the first installation's copy, written again): loaded, adopted, saved locally and back.
    GameServices::CloseShared();
    // The "no" branch has overwritten the cloud copy with 10 coins, so the first installation
    // writes its 500 again before the "yes" branch is tried.
    Install("ana");
    GameData::Initialize();
    GameData::PlayerStat()._coin = 500;
    ASSERT_TRUE(SignIn());
    GameData::StandardSave();
    Settle();
    GameServices::CloseShared();
    Install("ana", "second");
    GameData::Initialize();
    GameData::PlayerStat()._coin = 10;
    ASSERT_TRUE(SignIn());
    Outcome load;
    bool adopted = false;
    GameData::CloudLoad(
        std::string(Constants::AOS_CloudFileName), false, load.Start(),
        [&] {
            ++load.success;
            // Adoption happens inside the success callback, when the loaded bytes are already in
            // PlatformCloudSave::gameData. The result is kept in a local so it can be checked
            // after settling.
            adopted = GameData::CloudLoadSuccess();
        },
        load.Failed());
    Settle();
    EXPECT_EQ(load, (Outcome{1, 1, 0}));
    EXPECT_TRUE(adopted);
    EXPECT_EQ(GameData::PlayerStatCoin(), 500);
    EXPECT_EQ(RecordBytes(), fromFirst);
    // The preferences hold the record as Base64 text, so it is decoded before being compared with
    // the raw bytes.
    EXPECT_EQ(engine::serial::Base64::Decode(Prefs().GetString(GameData::kGameDataKey)), fromFirst);

    // A name never written cannot be opened.
    Outcome none;
    PlatformCloudSave::GetIsGameData("NeverWritten", none.Start(), none.Success(), none.Failed());
    Settle();
    EXPECT_EQ(none, (Outcome{1, 0, 1}));
    EXPECT_TRUE(app.Log().Contains("Android Cloud Save File Empty"));
}

TEST_F(GameServicesGameTest, OnIOSTheCopyIsAKeyValueTextAndAnUnknownNameFails) {
    // The constructor installed under the Android profile; the switch affects the calls from here
    // on, and the destructor puts Android back.
    engine::Platform::SetProfile(engine::PlatformProfile::IOS);
    Outcome unknown;
    PlatformCloudSave::LoadFromCloud("NeverWritten", false, unknown.Start(), unknown.Success(),
                                     unknown.Failed());
    Settle();
    EXPECT_EQ(unknown, (Outcome{0, 0, 1})) << "the start is not called on iOS";

    GameData::PlayerStat()._coin = 77;
    Outcome save;
    // No sign-in comes first, yet this save ends in success, whereas the same call signed out on
    // Android stops after its start. The start does run here, unlike in the load above.
    GameData::SaveData(true, false, save.Start(), save.Success(), save.Failed());
    EXPECT_EQ(save, (Outcome{1, 0, 0}));
    Settle();
    EXPECT_EQ(save, (Outcome{1, 1, 0}));
    const std::vector<std::uint8_t> saved = RecordBytes();

    // Another installation reads the same text.
    GameServices::CloseShared();
    Install("ana", "second");
    // Without this the comparison below could pass on bytes left in the static buffer, since
    // changing the installation does not empty it.
    PlatformCloudSave::gameData.clear();
    Outcome load;
    PlatformCloudSave::LoadFromCloud(std::string(Constants::IOS_CloudFileName), false, load.Start(),
                                     load.Success(), load.Failed());
    Settle();
    EXPECT_EQ(load, (Outcome{0, 1, 0}));
    EXPECT_EQ(PlatformCloudSave::gameData, saved);
    EXPECT_TRUE(app.Log().Contains("PLATFORMCLOUDSAVE : onLoadSuccess"));
}

TEST_F(GameServicesGameTest, DivergingVersionsResolveToTheLatestSaveAcrossMidnight) {
    // The other installation opened the cloud copy before this one saved, and wrote on that version
    // afterwards: its save was made at 23:59 on the first day, this one at 08:00 the next morning.
    ASSERT_TRUE(SignIn());
    // Copying the settings keeps the account and the services folder, so both instances work on
    // the same saved game; only the data folder differs.
    GameServices::Settings otherSettings = GameServices::Shared().GetSettings();
    otherSettings.dataFolder = services.OtherDataFolder("other");
    GameServices other(otherSettings);
    int otherSignedIn = 0;
    other.Authenticate([&](bool ok) { otherSignedIn = ok; });
    engine::SavedGame base;
    Settle({&other});
    // The version opened here is kept in base while the shared instance saves, so by the time it
    // is committed on it is out of date and the history forks.
    other.OpenSavedGame(std::string(Constants::AOS_CloudFileName), true,
                        [&](ServiceStatus, const engine::SavedGame& g) { base = g; });
    Settle({&other});
    ASSERT_TRUE(otherSignedIn);

    const std::int64_t lateEvening = Local(1, 23, 59);
    const std::int64_t nextMorning = Local(2, 8, 0);
    // The premise: by the time of day alone the evening save would win.
    ASSERT_GT(engine::WallClock::LocalTimeOfDayMs(lateEvening),
              engine::WallClock::LocalTimeOfDayMs(nextMorning));

    now = nextMorning;
    GameData::PlayerStat()._coin = 200;
    GameData::StandardSave();
    Settle({&other});
    const std::vector<std::uint8_t> latest = RecordBytes();

    // A copy is changed so that the record in memory stays at 200 coins and the two versions
    // differ.
    PlayerStatistics older = GameData::PlayerStat();
    older._coin = 100;
    // Committed last but stamped with the earlier evening, so the expected winner is neither the
    // version written last nor the one with the later time of day.
    other.CommitSavedGame(base, PlatformCloudSave::PlayedTimeFor(lateEvening, base),
                          "Saved game at " + engine::WallClock::LocalDateTime(lateEvening),
                          GameData::ObjectToByteArray(older), nullptr);
    Settle({&other});
    std::vector<engine::SavedVersion> versions;
    other.ListSavedVersions(std::string(Constants::AOS_CloudFileName),
                            [&](bool, const std::vector<engine::SavedVersion>& v) { versions = v; });
    Settle({&other});
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_TRUE(versions[0].head && versions[1].head) << "two versions on the same base";

    // The line about diverging versions has to come from the load that follows, which is where the
    // two heads are resolved.
    app.Log().Clear();
    EXPECT_EQ(CloudBytes(), latest);
    EXPECT_TRUE(app.Log().ContainsFragment("had 2 diverging versions; kept the one played longest"));
}

TEST_F(GameServicesGameTest, ThePlayedTimeFollowsTheClockAndNeverFallsBack) {
    struct Case {
        std::int64_t nowMs, basePlayed, expected;
    };
    // The result is the clock when it is ahead of the base, otherwise the base plus 1 ms. At 23:00
    // on a base of 23:59 that gives 23:59 plus 1 ms; an equal clock also adds 1, so a newer save
    // never ties with its base.
    const Case cases[] = {
        {Local(2, 8, 0), Local(1, 23, 59), Local(2, 8, 0)},
        {Local(1, 23, 0), Local(1, 23, 59), Local(1, 23, 59) + 1},
        {Local(1, 23, 59), Local(1, 23, 59), Local(1, 23, 59) + 1},
        {Local(1, 0, 0), 0, Local(1, 0, 0)},
    };
    for (const Case& c : cases) {
        engine::SavedGame base;
        base.playedTimeMs = c.basePlayed;
        EXPECT_EQ(PlatformCloudSave::PlayedTimeFor(c.nowMs, base), c.expected) << c.nowMs;
    }

    // Saves of this installation: the clock set back an hour between two saves still moves the time on.
    ASSERT_TRUE(SignIn());
    now = Local(5, 10, 0);
    GameData::StandardSave();
    Settle();
    // The second save builds on the one stamped at 10:00 or later, so a clock reading 09:00 must
    // yield that stamp plus 1 ms.
    now = Local(5, 9, 0);
    GameData::StandardSave();
    Settle();
    std::vector<engine::SavedVersion> versions;
    GameServices::Shared().ListSavedVersions(
        std::string(Constants::AOS_CloudFileName),
        [&](bool, const std::vector<engine::SavedVersion>& v) { versions = v; });
    Settle();
    ASSERT_GE(versions.size(), 2u);
    // The two newest versions are taken from the end of the list, which needs at least two
    // entries, hence the assertion before it.
    const std::int64_t last = versions.back().playedTimeMs;
    const std::int64_t before = versions[versions.size() - 2].playedTimeMs;
    EXPECT_GE(before, Local(5, 10, 0));
    EXPECT_EQ(last, before + 1);
}

}  // namespace
}  // namespace brisvane
