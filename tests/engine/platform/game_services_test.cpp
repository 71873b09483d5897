// The desktop game-services layer: completions on later frames, sign-in with its prompt and its failures,
// leaderboards, achievements, saved games shared and diverging between installations, the key-value store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "HeadlessApp.h"
#include "ServicesTestSupport.h"
#include "engine/platform/GameServices.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Copies the characters without a terminating zero, so saved data can be compared with a text byte
// for byte.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

class GameServicesTest : public ::testing::Test {
protected:
    // Many tests check what was logged, so the threshold is lowered to let debug lines through as
    // well.
    GameServicesTest() { Log::SetThreshold(LogLevel::Debug); }
    // A layer for one installation: its own data folder (made unless it is the app's), the shared folder.
    std::unique_ptr<GameServices> Installation(const std::string& name, const std::string& account,
                                               std::string folder = "", int busyTimeoutMs = 2000) {
        GameServices::Settings s;
        // The name decides the data folder: building a second layer with the same name gives the
        // same installation again, with what it remembered. Different names share the services
        // folder unless one is passed in.
        s.dataFolder = name == "main" ? app.DataFolder() : services.OtherDataFolder(name);
        s.folder = folder.empty() ? services.Folder() : folder;
        s.account = account;
        s.busyTimeoutMs = busyTimeoutMs;
        s.debugLog = true;
        // Just these two achievements are known to the layer; any other name counts as unknown.
        s.achievements = {{"first", "First"}, {"second", "Second"}};
        return std::make_unique<GameServices>(s);
    }
    // Turns the asynchronous sign-in into a plain answer. The callback writes to a local variable,
    // so the request has to be settled before returning. An answer that never came leaves -1 and
    // counts as a failure too.
    bool SignIn(GameServices& layer) {
        int result = -1;
        layer.Authenticate([&](bool ok) { result = ok; });
        Settle();
        return result == 1;
    }
    void Settle() { SettleServices(app, layers); }
    // Adds the layer to those that Settle() is given. The test keeps ownership, so the list must
    // be cleared or replaced before the next Settle() once a tracked layer has been destroyed.
    GameServices& Track(std::unique_ptr<GameServices>& layer) {
        layers.push_back(layer.get());
        return *layer;
    }

    HeadlessApp app;
    // Built from app, so it has to be declared after it: members are constructed in this order and
    // destroyed in reverse.
    ServicesHarness services{app};
    std::vector<GameServices*> layers;
};

TEST_F(GameServicesTest, CompletionsArriveOnALaterFrameNeverInsideTheCall) {
    auto owned = Installation("main", "ana");
    GameServices& layer = Track(owned);
    // The starting values tell silence from an answer: scored is -1 until a refusal makes it 0.
    // For signedIn one success adds 1 and a failure adds 100, so a doubled or wrong completion
    // shows in the sum.
    int signedIn = 0, scored = -1;
    layer.ReportScore("board", 10, [&](bool ok) { scored = ok; });
    layer.Authenticate([&](bool ok) { signedIn += ok ? 1 : 100; });
    EXPECT_EQ(scored, -1) << "signed out: the refusal too comes on a later frame";
    // The background work is finished after this, yet no callback may have run, because
    // completions are handed over by a frame of the app.
    layer.WaitIdle();
    EXPECT_EQ(scored, -1);
    EXPECT_EQ(signedIn, 0) << "the store's answer waits for the main loop";
    app.Step();
    EXPECT_EQ(scored, 0);
    Settle();
    EXPECT_EQ(signedIn, 1);
    EXPECT_TRUE(layer.IsAuthenticated());
    EXPECT_EQ(layer.LocalUser(), "ana");
    EXPECT_TRUE(app.Log().Contains("Game services: signed in as ana"));

    // Asked again while signed in: still a later frame.
    layer.Authenticate([&](bool ok) { signedIn += ok ? 1 : 100; });
    layer.WaitIdle();
    EXPECT_EQ(signedIn, 1);
    app.Step();
    EXPECT_EQ(signedIn, 2);
}

TEST_F(GameServicesTest, AnUnusableServicesFolderFailsTheSignInAndTouchesNothing) {
    const std::string base = services.Folder();
    // Each case prepares its own broken folder and names a piece of the log message that must
    // explain the failure.
    struct Case {
        const char* name;
        std::string folder;
        std::function<void()> prepare;
        const char* reason;
    };
    const std::string garbage = base + "/garbage";
    const std::string newer = base + "/newer";
    const std::string locked = base + "/locked";
    const Case cases[] = {
        {"missing", base + "/not-there", [] {}, "does not exist"},
        {"a file, not a folder", base + "/plain-file", [&] { std::ofstream(base + "/plain-file") << "x"; },
         "is not a folder"},
        {"not a database", garbage,
         [&] {
             fs::create_directories(garbage);
             std::ofstream(garbage + "/services.db") << std::string(4096, 'z');
         },
         "file is not a database"},
        {"written by a newer build", newer,
         [&] {
             fs::create_directories(newer);
             sqlite3* db = nullptr;
             sqlite3_open((newer + "/services.db").c_str(), &db);
             // SQLite keeps user_version in the database file for the application's own use. A
             // number above the one the layer knows marks the file as newer.
             sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "written by a newer build"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a reason logged by an earlier case cannot satisfy this
        // one.
        app.Log().Clear();
        c.prepare();
        // Zero when there is no database file. The size comparison below then does not apply;
        // otherwise the failed sign-in must leave the file at the same length.
        const std::uintmax_t sizeBefore =
            fs::exists(c.folder + "/services.db") ? fs::file_size(c.folder + "/services.db") : 0;
        auto owned = Installation(c.name, "ana", c.folder);
        // Replaces the whole list, because the layer of the previous case was destroyed at the end
        // of its pass.
        layers = {owned.get()};
        EXPECT_FALSE(SignIn(*owned)) << c.name;
        EXPECT_FALSE(owned->IsAuthenticated()) << c.name;
        EXPECT_TRUE(app.Log().ContainsFragment(c.reason)) << c.name;
        EXPECT_TRUE(app.Log().ContainsFragment("; playing signed out")) << c.name;
        if (sizeBefore) {
            EXPECT_EQ(fs::file_size(c.folder + "/services.db"), sizeBefore) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(base + "/not-there")) << "a folder the player named is never made";

    // Locked by another program past the busy timeout; once it lets go, the sign-in goes through.
    fs::create_directories(locked);
    // A short wait: the lock is held throughout, so the outcome does not depend on it.
    auto owned = Installation("locked", "ana", locked, 20);
    layers = {owned.get()};
    {
        // A first sign-in sets up the database while it is free. Signing out afterwards makes the
        // attempt under the lock a full sign-in again.
        ASSERT_TRUE(SignIn(*owned));
        owned->SignOut();
        Settle();
        // The lock lasts until the end of this block. The same layer must then be able to sign in
        // without being rebuilt.
        HeldLock lock(locked);
        ASSERT_TRUE(lock.Held());
        app.Log().Clear();
        EXPECT_FALSE(SignIn(*owned));
        EXPECT_TRUE(app.Log().ContainsFragment("is locked by another program"));
    }
    EXPECT_TRUE(SignIn(*owned));
}

TEST_F(GameServicesTest, TheDefaultFolderIsMadeInTheDataFolder) {
    // The settings are filled in by hand because Installation() would always name a folder. With
    // none named, the layer picks a folder below its data folder and creates it, unlike the
    // missing named folder in the test above.
    GameServices::Settings s;
    s.dataFolder = app.DataFolder();
    s.account = "ana";
    auto owned = std::make_unique<GameServices>(s);
    layers = {owned.get()};
    EXPECT_EQ(owned->Folder(), app.DataFolder() + "/services");
    EXPECT_TRUE(SignIn(*owned));
    EXPECT_TRUE(fs::exists(app.DataFolder() + "/services/services.db"));
}

TEST_F(GameServicesTest, ThePromptAsksOnceAnInstallationSignedInAndAgainAfterSignOut) {
    RecordingScreens screens;
    {
        auto owned = Installation("main", "ana");
        GameServices& layer = Track(owned);
        int result = -1;
        layer.Authenticate([&](bool ok) { result = ok; });
        Settle();
        // Asking for a sign-in does not answer it: after everything has settled, the prompt has
        // been shown once for this account and the request is still open.
        ASSERT_EQ(screens.prompts, std::vector<std::string>{"ana"});
        EXPECT_TRUE(layer.SignInPromptWaiting());
        EXPECT_EQ(result, -1) << "waits for the player";
        layer.AnswerSignInPrompt(false);
        Settle();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(app.Log().ContainsFragment("the player chose not to sign in"));

        layer.Authenticate([&](bool ok) { result = ok; });
        Settle();
        // A refusal is not remembered, so the next request prompts again.
        ASSERT_EQ(screens.prompts.size(), 2u);
        // Called on the class, not on a layer: it answers the prompts that are waiting without
        // knowing whose they are.
        GameServices::AnswerWaitingPrompts(true);
        Settle();
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(layer.IsAuthenticated());
    }
    // The layer ended with the block above, so its pointer must go before anything settles again.
    layers.clear();
    {
        // The same installation later: silent.
        auto owned = Installation("main", "ana");
        GameServices& layer = Track(owned);
        EXPECT_TRUE(SignIn(layer));
        EXPECT_EQ(screens.prompts.size(), 2u);
        // Signing out forgets the account: the prompt comes again, and removing the screens answers no.
        layer.SignOut();
        EXPECT_FALSE(layer.IsAuthenticated());
        int result = -1;
        layer.Authenticate([&](bool ok) { result = ok; });
        Settle();
        EXPECT_EQ(screens.prompts.size(), 3u);
        // A prompt still open when the screens go away is answered with no; otherwise its request
        // would wait forever.
        GameServices::SetScreens(nullptr);
        Settle();
        EXPECT_EQ(result, 0);
    }
}

TEST_F(GameServicesTest, TheLeaderboardKeepsTheBestScorePerAccountWithSharedRanks) {
    auto ana = Installation("main", "ana");
    auto ben = Installation("ben", "ben");
    auto cara = Installation("cara", "cara");
    layers = {ana.get(), ben.get(), cara.get()};
    for (auto* l : layers) ASSERT_TRUE(SignIn(*l));
    struct Submission {
        GameServices* layer;
        std::int64_t score;
    };
    // The best score of ana stands between two lower ones, so keeping the first, the last or the
    // sum would each give a wrong row. The 120 of ben ties with it.
    const Submission submissions[] = {{ana.get(), 50},  {ana.get(), 120}, {ana.get(), 80},
                                      {ben.get(), 120}, {ben.get(), 30},  {cara.get(), 10}};
    int reported = 0;
    for (const Submission& s : submissions)
        s.layer->ReportScore("best", s.score, [&](bool ok) { reported += ok; });
    // A higher score on another board must not leak into this one. Passing no callback is allowed.
    ben->ReportScore("other board", 999, nullptr);
    Settle();
    // A score below the account's best is still reported as accepted; it just does not change the
    // board.
    EXPECT_EQ(reported, 6);

    LeaderboardPage page;
    cara->LoadLeaderboard("best", [&](bool ok, const LeaderboardPage& p) {
        EXPECT_TRUE(ok);
        page = p;
    });
    Settle();
    ASSERT_EQ(page.top.size(), 3u);
    // Equal scores share rank 1, and the next account gets rank 3, not 2, because two are ahead of
    // it.
    const std::pair<int, std::int64_t> expected[] = {{1, 120}, {1, 120}, {3, 10}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page.top[i].rank, expected[i].first) << i;
        EXPECT_EQ(page.top[i].score, expected[i].second) << i;
    }
    EXPECT_EQ(page.top[0].account, "ana");
    EXPECT_EQ(page.top[1].account, "ben");
    // The player's row belongs to the account that asked, whatever its place on the board.
    EXPECT_EQ(page.player.account, "cara");
    EXPECT_EQ(page.player.rank, 3);

    // Shown: the screens get the page; without screens the rows become log lines.
    RecordingScreens screens;
    ana->ShowLeaderboard("best");
    Settle();
    ASSERT_EQ(screens.boards.size(), 1u);
    EXPECT_EQ(screens.boards[0].player.rank, 1);
    EXPECT_EQ(screens.boards[0].player.score, 120);
    // From here on there are no screens, so showing the board has to write its rows to the log as
    // rank, account and score.
    GameServices::SetScreens(nullptr);
    ben->ShowLeaderboard("best");
    Settle();
    EXPECT_TRUE(app.Log().Contains("  3. cara 10"));
}

TEST_F(GameServicesTest, AchievementsRiseNeverFallAndUnknownOnesFail) {
    auto owned = Installation("main", "ana");
    GameServices& layer = Track(owned);
    std::vector<int> results;
    auto note = [&](bool ok) { results.push_back(ok); };
    layer.ReportProgress("first", 100, note);
    Settle();
    EXPECT_EQ(results, std::vector<int>{0}) << "signed out";
    ASSERT_TRUE(SignIn(layer));
    // The report of 50 after 100 succeeds but must not lower anything: success means the report
    // was handled, not that the value changed.
    layer.ReportProgress("first", 40, note);
    layer.ReportProgress("first", 100, note);
    layer.ReportProgress("first", 50, note);
    layer.ReportProgress("second", 30, note);
    layer.ReportProgress("unknown", 100, note);
    Settle();
    // Completions come in the order of the calls. The first 0 is the report made while signed out,
    // the last 0 the unknown achievement.
    EXPECT_EQ(results, (std::vector<int>{0, 1, 1, 1, 1, 0}));

    std::vector<AchievementState> states;
    layer.LoadAchievements([&](bool ok, const std::vector<AchievementState>& s) { states = s; });
    Settle();
    // Both configured achievements are listed, in the order of the settings, and the unknown one
    // has left no entry behind.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].title, "First");
    EXPECT_TRUE(states[0].unlocked);
    EXPECT_EQ(states[0].percent, 100);
    EXPECT_NE(states[0].unlockedMs, 0);
    EXPECT_EQ(states[1].title, "Second");
    EXPECT_FALSE(states[1].unlocked);
    EXPECT_EQ(states[1].percent, 30);
}

TEST_F(GameServicesTest, TwoInstallationsDivergeAndTheNextOpenKeepsTheLongestPlayed) {
    auto a = Installation("main", "ana");
    auto b = Installation("other", "ana");
    layers = {a.get(), b.get()};
    ASSERT_TRUE(SignIn(*a));
    ASSERT_TRUE(SignIn(*b));
    // Opens the game and waits for the answer. With create the open has to succeed; without it any
    // status is passed back for the caller to judge.
    auto open = [&](GameServices& l, bool create) {
        SavedGame game;
        ServiceStatus status = ServiceStatus::Failed;
        l.OpenSavedGame("Save", create, [&](ServiceStatus s, const SavedGame& g) {
            status = s;
            game = g;
        });
        Settle();
        EXPECT_EQ(status, create ? ServiceStatus::Success : status);
        return std::pair{status, game};
    };
    // The version given as on is the one the commit builds upon. Two commits on the same version
    // diverge, so callers must open again to get the current one before they continue a line.
    auto commit = [&](GameServices& l, const SavedGame& on, std::int64_t played, const std::string& data) {
        ServiceStatus status = ServiceStatus::Failed;
        l.CommitSavedGame(on, played, "at " + std::to_string(played), Bytes(data),
                          [&](ServiceStatus s, const SavedGame&) { status = s; });
        Settle();
        EXPECT_EQ(status, ServiceStatus::Success);
    };
    auto versions = [&](GameServices& l) {
        std::vector<SavedVersion> list;
        l.ListSavedVersions("Save", [&](bool, const std::vector<SavedVersion>& v) { list = v; });
        Settle();
        return list;
    };
    // Counts the versions marked as head: one means a single line of saves, more than one means
    // the game has diverged.
    auto heads = [&](GameServices& l) {
        int n = 0;
        for (const SavedVersion& v : versions(l)) n += v.head;
        return n;
    };

    EXPECT_EQ(open(*a, false).first, ServiceStatus::NotFound);
    // Both open the game before either writes, then both write: two versions on the same base.
    const SavedGame onA = open(*a, true).second;
    const SavedGame onB = open(*b, true).second;
    // Version 0 stands for a game that has been opened but never committed.
    EXPECT_EQ(onA.version, 0);
    // The longer game is written first and the shorter one last, so keeping the most recent write
    // would choose wrongly. Time played has to decide.
    commit(*b, onB, 500, "from b, played longer");
    commit(*a, onA, 200, "from a");
    EXPECT_EQ(heads(*a), 2);

    app.Log().Clear();
    // Opening is what settles the divergence: two heads before it, one after it, and the other
    // installation then gets the same version.
    const SavedGame resolved = open(*a, false).second;
    EXPECT_EQ(resolved.playedTimeMs, 500);
    EXPECT_EQ(resolved.description, "at 500");
    EXPECT_TRUE(app.Log().Contains(
        "Game services: saved game Save had 2 diverging versions; kept the one played longest"));
    EXPECT_EQ(heads(*a), 1);
    std::vector<std::uint8_t> data;
    a->ReadSavedGame(resolved, [&](ServiceStatus s, const std::vector<std::uint8_t>& d) {
        EXPECT_EQ(s, ServiceStatus::Success);
        data = d;
    });
    Settle();
    EXPECT_EQ(data, Bytes("from b, played longer"));
    EXPECT_EQ(open(*b, false).second.version, resolved.version);

    // A commit on the current version replaces it: no divergence. Old versions are dropped past a bound.
    SavedGame head = resolved;
    for (int i = 0; i < ServicesStore::kKeptVersions + 4; ++i) {
        // Each commit builds on the version opened after the previous one. Reusing an old one
        // would create a second head.
        commit(*a, head, 600 + i, "linear " + std::to_string(i));
        head = open(*a, false).second;
    }
    EXPECT_EQ(heads(*a), 1);
    // The one extra is the head itself, which is held on top of the bounded number of earlier
    // versions.
    EXPECT_EQ(static_cast<int>(versions(*a).size()), ServicesStore::kKeptVersions + 1);
    EXPECT_EQ(head.playedTimeMs, 600 + ServicesStore::kKeptVersions + 3);
}

TEST_F(GameServicesTest, SavedGamesBelongToTheirAccountAndNeedASignIn) {
    auto a = Installation("main", "ana");
    auto b = Installation("ben", "ben");
    layers = {a.get(), b.get()};
    // Starts as Success, so NotSignedIn can only have come from the callback.
    ServiceStatus status = ServiceStatus::Success;
    a->OpenSavedGame("Save", true, [&](ServiceStatus s, const SavedGame&) { status = s; });
    Settle();
    EXPECT_EQ(status, ServiceStatus::NotSignedIn);
    ASSERT_TRUE(SignIn(*a));
    ASSERT_TRUE(SignIn(*b));
    SavedGame game;
    a->OpenSavedGame("Save", true, [&](ServiceStatus, const SavedGame& g) { game = g; });
    Settle();
    a->CommitSavedGame(game, 1, "", Bytes("ana's"), nullptr);
    Settle();
    // The same name in the same services folder, but another account: the save of ana must not be
    // found. Create is false, so the call does not make a new game either.
    b->OpenSavedGame("Save", false, [&](ServiceStatus s, const SavedGame&) { status = s; });
    Settle();
    EXPECT_EQ(status, ServiceStatus::NotFound);
}

TEST_F(GameServicesTest, WorkAskedForBeforeTheLayerGoesIsStillWritten) {
    {
        auto a = Installation("main", "ana");
        layers = {a.get()};
        ASSERT_TRUE(SignIn(*a));
        SavedGame game;
        a->OpenSavedGame("Save", true, [&](ServiceStatus, const SavedGame& g) { game = g; });
        Settle();
        // Deliberately not settled: the commit is only asked for, and the end of the block
        // destroys the layer. The write must be completed on the way out, or the new layer below
        // would not read 7.
        a->CommitSavedGame(game, 7, "last", Bytes("kept"), nullptr);
        layers.clear();
    }  // gone at once, the commit still queued
    auto again = Installation("main", "ana");
    layers = {again.get()};
    ASSERT_TRUE(SignIn(*again));
    SavedGame game;
    again->OpenSavedGame("Save", false, [&](ServiceStatus, const SavedGame& g) { game = g; });
    Settle();
    EXPECT_EQ(game.playedTimeMs, 7);
}

TEST_F(GameServicesTest, TheKeyValueStoreIsSharedAndKeepsUnsentChanges) {
    auto a = Installation("main", "ana");
    // The short busy timeout is for the locked store near the end, where this installation has to
    // give up instead of waiting.
    auto b = Installation("other", "ana", "", 20);
    layers = {a.get(), b.get()};
    a->KeyValueSet("name", "text from a");
    EXPECT_EQ(a->KeyValueGet("name"), "text from a") << "read back before any synchronisation";
    // A value set by one installation stays there until it synchronises, and the other sees it
    // only after synchronising in turn. A missing key reads as an empty string.
    EXPECT_EQ(b->KeyValueGet("name"), "");
    int synced = 0;
    // The order matters: a has to send its change before b asks, so each call is settled before
    // the next.
    a->KeyValueSynchronize([&](bool ok) { synced += ok; });
    Settle();
    b->KeyValueSynchronize([&](bool ok) { synced += ok; });
    Settle();
    EXPECT_EQ(synced, 2);
    EXPECT_EQ(b->KeyValueGet("name"), "text from a");

    // Last write wins; removing everything reaches the other installation too.
    b->KeyValueSet("name", "text from b");
    b->KeyValueSynchronize();
    Settle();
    a->KeyValueSynchronize();
    Settle();
    EXPECT_EQ(a->KeyValueGet("name"), "text from b");
    // Removal has to travel as a change of its own; if the keys were merely dropped here, the next
    // synchronisation could bring them back from the store.
    a->KeyValueRemoveAll();
    a->KeyValueSynchronize();
    Settle();
    b->KeyValueSynchronize();
    Settle();
    EXPECT_EQ(b->KeyValueGet("name"), "");

    // Locked store: the change stays with this installation and goes with the next synchronisation.
    b->KeyValueSet("late", "value");
    {
        HeldLock lock(services.Folder());
        ASSERT_TRUE(lock.Held());
        // Starts as true, so the false checked below must come from the failed synchronisation.
        bool ok = true;
        b->KeyValueSynchronize([&](bool r) { ok = r; });
        Settle();
        EXPECT_FALSE(ok);
        EXPECT_EQ(b->KeyValueGet("late"), "value");
    }
    // The lock is gone, and the change is sent without being set again: a failed synchronisation
    // must keep it waiting.
    b->KeyValueSynchronize();
    Settle();
    a->KeyValueSynchronize();
    Settle();
    EXPECT_EQ(a->KeyValueGet("late"), "value");
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(GameServicesTest, WithAScoreCheckOnlyAScoreWhoseProofPassesIsTaken) {
    auto owned = Installation("main", "ana");
    GameServices& layer = Track(owned);
    ASSERT_TRUE(SignIn(layer));
    // The check stands in for the game's re-simulation: a proof passes when it names the score.
    GameServices::SetScoreVerifier([](std::int64_t score, const std::string& proof, std::string& why) {
        why = "the proof names another score";
        return proof == "run to " + std::to_string(score);
    });
    // One matching proof, one that belongs to a lower score, and one left empty. Both refused
    // scores are higher than the accepted one, so either would replace it on the board if it got
    // through.
    const struct {
        std::int64_t score;
        const char* proof;
        bool taken;
    } reports[] = {{40, "run to 40", true}, {90, "run to 40", false}, {95, "", false}};
    for (const auto& r : reports) {
        int taken = -1;
        layer.ReportScore(
            "best", r.score, [&](bool ok) { taken = ok; }, r.proof);
        Settle();
        EXPECT_EQ(taken, r.taken ? 1 : 0) << r.score;
    }
    GameServices::SetScoreVerifier({});
    EXPECT_TRUE(app.Log().Contains("Leaderboard: score 90 refused: the proof names another score"));

    LeaderboardPage page;
    layer.LoadLeaderboard("best", [&](bool, const LeaderboardPage& p) { page = p; });
    Settle();
    ASSERT_EQ(page.top.size(), 1u);
    EXPECT_EQ(page.top[0].score, 40) << "the refused scores never reached the board";
}

}  // namespace
}  // namespace engine::test
