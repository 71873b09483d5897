// Whole-process replays: the game records a bot's runs, and the program plays them back headless.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HeadlessApp.h"
#include "engine/storage/Preferences.h"
#include "game/replay/ReplayCheck.h"
#include "game/replay/ReplayStore.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;

// Runs the real game program as a child process and judges it by its exit status and its two
// captured output streams. One headless autoplay session fills a shared temporary folder with
// replays, and the cases then feed those recordings back to the same program or to ReplayCheck.
// That session runs once, before the first case, so a case must leave the recordings as it found
// them.
const std::string kGame = std::string(BRISVANE_BIN_DIR) + "/app/brisvane";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A status of -1 means the process did not end by exiting, as after a signal; exit codes run from
// 0 to 255, so the two can't be confused.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the game with args (paths of our own temporary folder only), capturing its output.
Outcome RunGame(const std::string& args, const std::string& folder) {
    // Both files are overwritten by the next call, so runs sharing a folder must follow one
    // another.
    const std::string out = folder + "/out.txt", err = folder + "/err.txt";
    const std::string cmd = "'" + kGame + "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadText(out);
    o.err = ReadText(err);
    return o;
}

// Gives -1 for text that does not parse as a replay.
int ScoreOf(const std::string& replayText) {
    const ParsedReplay p = ParseReplay(replayText);
    return p.replay ? p.replay->score : -1;
}

class RecordedRuns : public ::testing::Test {
protected:
    // One session of the bot's runs for every case: a few thousand headless frames.
    static void SetUpTestSuite() {
        _dir = engine::test::MakeTempFolder("brisvane-replays");
        {
            engine::Preferences prefs(_dir + "/prefs.db");
            prefs.SetInt("OpeningWatched", 1);
            prefs.Save();
        }
        const Outcome o = RunGame(
            "--headless --no-intro-waits --frames 3000 --seed 11 --autoplay=0.45 --data-dir '" + _dir + "'",
            _dir);
        ASSERT_EQ(o.status, 0) << o.err;
    }
    static void TearDownTestSuite() { fs::remove_all(_dir); }

    static std::string _dir;
};
std::string RecordedRuns::_dir;

TEST_F(RecordedRuns, EveryRunIsKeptAndReplaysToItsScoreAndJumps) {
    const std::vector<std::string> runs = ReplayStore::LastRuns(_dir);
    ASSERT_GE(runs.size(), 2u) << "the bot's runs end within the session";
    const std::string best = ReplayStore::FolderOf(_dir) + "/" + ReplayStore::kBestFile;
    ASSERT_TRUE(fs::exists(best));
    // The best run, and the last run, which began after earlier runs of the same process.
    for (const std::string& file : {best, runs.front()}) {
        const std::string text = ReadText(file);
        const Outcome o = RunGame("--headless --replay '" + file + "'", _dir);
        EXPECT_EQ(o.status, 0) << file << "\n" << o.out;
        // The expected score comes from the recording itself, so the playback has to arrive at the
        // number stored while the bot played.
        EXPECT_NE(o.out.find("the run scored " + std::to_string(ScoreOf(text)) + " with the same"),
                  std::string::npos)
            << o.out;
    }
}

TEST_F(RecordedRuns, AReplayOfAnotherVersionSaysSoAndDoesNotPlay) {
    std::string text = ReadText(ReplayStore::LastRuns(_dir).front());
    const size_t at = text.find("version ");
    // Only the rest of the version line is replaced and its newline stays, so the refusal can come
    // from nothing but the version.
    text.replace(at, text.find('\n', at) - at, "version 0.0.9-old");
    const std::string file = _dir + "/old.replay";
    std::ofstream(file) << text;
    const Outcome o = RunGame("--headless --replay '" + file + "'", _dir);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("recorded by version 0.0.9-old of the game, and this is version"), std::string::npos)
        << o.err;
    EXPECT_EQ(o.out.find("replay:"), std::string::npos) << "nothing was played";
}

TEST_F(RecordedRuns, TheLeaderboardCheckTakesOnlyTheScoreTheReplayReaches) {
    const std::string text = ReadText(ReplayStore::FolderOf(_dir) + "/" + ReplayStore::kBestFile);
    const int score = ScoreOf(text);
    // Also rules out the -1 of an unreadable recording, which would make the checks below
    // meaningless.
    ASSERT_GT(score, 0);
    std::string why;
    EXPECT_TRUE(ReplayCheck::Resimulates(kGame, score, text, why)) << why;
    // The replay is the one just accepted; only the claimed score differs, by one.
    EXPECT_FALSE(ReplayCheck::Resimulates(kGame, score + 1, text, why)) << "a score the run never reached";
    EXPECT_NE(why.find("does not re-simulate"), std::string::npos) << why;
    EXPECT_FALSE(ReplayCheck::Resimulates(kGame, score, "", why)) << "a score without its replay";
    EXPECT_FALSE(ReplayCheck::Resimulates(kGame, score, "not a replay\n", why));
}

}  // namespace
}  // namespace brisvane
