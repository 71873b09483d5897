/*
 * Checks the save tool by running its commands on a temporary data folder and then reading back
 * what reached the preferences database. Most tests call the tool's entry point inside the test
 * process with string streams. Those that need real processes, for peak memory, endless input or
 * several programs on one folder, spawn the built tool or the game and judge exit status and
 * stderr. Throughout, status 1 stands for a command that was understood but refused or failed, and
 * status 2 for a command line the tool cannot take. After a refusal the stored record is compared
 * with its earlier text.
 */
#include "tools/savetool/SaveTool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "HeadlessApp.h"
#include "engine/serial/Base64.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/Preferences.h"
#include "game/progress/GameData.h"
#include "game/replay/ReplayKey.h"
#include "game/replay/ReplayStore.h"

// POSIX has the program declare this itself. Spawn passes it on so that children get the test's
// own environment.
extern char** environ;

namespace brisvane {
namespace {

// The text comes back with its trailing line end, which the tests strip or add as needed. A file
// that cannot be opened gives an empty string, so a wrong fixture path shows up as a failed
// comparison.
std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(BRISVANE_FIXTURES_DIR) + "/nrbf/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a fresh folder, deleted with all its files at the end, so no test sees another's
// records, locks or triggers.
class SaveTool : public ::testing::Test {
protected:
    SaveTool() : _dir(engine::test::MakeTempFolder("brisvane-savetool")) {}
    ~SaveTool() override { std::filesystem::remove_all(_dir); }

    struct Result {
        int status;
        std::string out, err;
    };
    // Runs the tool in this process. The data folder option is put in front of the arguments, so
    // tests name only the command; args is taken by value because of that insertion.
    Result Run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"--data-dir", _dir});
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = savetool::Run(args, in, out, err);
        return {status, out.str(), err.str()};
    }
    // The stored record's text, read with the tool's own store closed.
    std::string Stored() {
        // A new store is opened on each call and closed on return, so the answer is what is on
        // disk, and no connection lingers into the next command. With no record the result is
        // empty.
        engine::Preferences prefs(_dir + "/prefs.db");
        return prefs.GetString(GameData::kGameDataKey, "");
    }

    std::string _dir;
};

// A program run to its end: exit status, what it wrote on stderr, its peak resident memory.
struct Finished {
    // Stays -1 when the pipe or the spawn fails, a value no exit status can have, so such a
    // failure cannot pass for a result.
    int status = -1;
    std::string err;
    // Linux reports ru_maxrss in kilobytes, which the memory bound below counts on.
    long maxRssKb = 0;
};

// Runs argv with stdin from stdinFd (or /dev/null), stdout dropped; safe to call from several threads.
Finished Spawn(const std::vector<std::string>& argv, int stdinFd = -1) {
    Finished f;
    int errPipe[2];
    // Close-on-exec matters when several threads spawn at once: a child started by another thread
    // would otherwise inherit this write end, and the read loop would see no end of file until
    // that child had exited too.
    if (pipe2(errPipe, O_CLOEXEC) != 0) return f;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The duplicate on descriptor 2 does not carry the close-on-exec flag, so the child keeps its
    // stderr while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> args;
    // posix_spawn wants non-const pointers but does not change the strings. They point into argv,
    // which outlives the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read below would never reach end of file.
    close(errPipe[1]);
    char buf[4096];
    // Stderr is drained before waiting: a child that writes more than the pipe holds would block,
    // and waiting for it first would hang both sides.
    for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) > 0;) f.err.append(buf, static_cast<size_t>(n));
    close(errPipe[0]);
    // With no child started there is nothing to wait for.
    if (spawned != 0) return f;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child; RUSAGE_CHILDREN would mix in the peaks of earlier
    // ones.
    wait4(pid, &status, 0, &usage);
    // A child killed by a signal gets the shell's convention, so signal 9 reads as 137 and cannot
    // be mistaken for a plain refusal with 1.
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    f.maxRssKb = usage.ru_maxrss;
    return f;
}

// A record told apart by its coins, as import takes it.
std::string RecordText(std::int32_t coins) {
    // This edits the record GameData itself holds, shared by the whole process, so records must be
    // built before any threads start.
    GameData::Initialize();
    GameData::PlayerStat()._coin = coins;
    return engine::serial::Base64::Encode(GameData::ObjectToByteArray(GameData::PlayerStat()));
}

// Writes the Base64 text of a stream header followed by records of recordSize bytes, each filled in place by
// record(i, at), until the text holds textSize bytes.
template <class Fill>
void WriteHostileText(const std::string& path, std::size_t textSize, std::size_t recordSize, Fill record) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::uint8_t> bytes = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    std::string text;
    std::uint32_t i = 0;
    for (std::size_t written = 0; written < textSize; written += text.size()) {
        // Each round adds 196608 bytes, that is 65536 records of 3 bytes or 32768 of 6. Working in
        // blocks keeps the test's own memory small however large the file gets.
        const std::size_t at = bytes.size(), count = (3u << 16) / recordSize;
        bytes.resize(at + count * recordSize);
        for (std::size_t k = 0; k < count; ++k) record(i++, bytes.data() + at + k * recordSize);
        // Only whole groups of three bytes are encoded, so no padding appears in the middle of the
        // text. In the first round 17 + 196608 = 196625 bytes leave 2 over, which move to the
        // front for the next round. The last leftover is dropped, so the stream ends in the middle
        // of a record.
        const std::size_t whole = bytes.size() - bytes.size() % 3;
        text.clear();
        engine::serial::Base64::EncodeTo(std::span(bytes.data(), whole), text);
        out << text;
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole));
    }
}

// A connection of its own, as another program would hold one.
void Sql(const std::string& path, const char* sql) {
    // The ASSERT here leaves only this function, not the calling test. err stays null on success,
    // and sqlite3_free accepts that.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

TEST_F(SaveTool, ResetThenShowPrintsTheFirstLaunchRecord) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    // The fresh record is, byte for byte, the first reference record.
    std::string seed0 = FixtureText("record-seed0.b64");
    while (!seed0.empty() && seed0.back() == '\n') seed0.pop_back();
    EXPECT_EQ(Stored(), seed0);

    const Result shown = Run({"show"});
    // Fatal, because parsing output that is not JSON would throw and hide the tool's own message.
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto j = nlohmann::json::parse(shown.out);
    EXPECT_EQ(j["_costumeNum"], 1);
    EXPECT_EQ(j["_reviewTiming"], 1);
    EXPECT_EQ(j["_costume"].size(), 33u);
    EXPECT_EQ(j["_costume"]["2"]["isUnlockCostume"], true);
    EXPECT_EQ(j["_costume"]["32"]["costumeType"], 2);
    EXPECT_EQ(j["_costume"]["32"]["isConditionalCostume"], true);
    // Field order as in the record.
    EXPECT_LT(shown.out.find("\"_currentCostume\""), shown.out.find("\"_costume\""));
    // Order is checked in the raw text because nlohmann::json sorts object keys, so j no longer
    // has it.
    EXPECT_LT(shown.out.find("\"_coin\""), shown.out.find("\"_reviewTiming\""));
}

TEST_F(SaveTool, ExportAndImportMoveARecordBetweenFolders) {
    std::string seed1 = FixtureText("record-seed1.b64");
    // Import takes a file with a trailing line end, as an editor leaves it.
    const std::string file = _dir + "/backup.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // import reads it.
    std::ofstream(file) << seed1;
    ASSERT_EQ(Run({"import", file}).status, 0);
    const Result exported = Run({"export"});
    ASSERT_EQ(exported.status, 0);
    // The fixture ends in a line end and so does the export, while the stored text has none; hence
    // the added "\n" in the comparisons with Stored().
    EXPECT_EQ(exported.out, seed1);
    const auto j = nlohmann::json::parse(Run({"show"}).out);
    EXPECT_EQ(j["_coin"], 6250);
    EXPECT_EQ(j["_currentCostume"], 29);

    ASSERT_EQ(Run({"reset"}).status, 0);
    ASSERT_EQ(Run({"import", "-"}, exported.out).status, 0);
    EXPECT_EQ(Stored() + "\n", seed1);
}

TEST_F(SaveTool, ImportRefusesAnythingButAPlayerRecord) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    const std::string before = Stored();
    // The inputs fail at different depths: nothing at all, five characters that are no whole
    // Base64 group, bytes that are no stream, a stream of another object, and a cut record. The
    // cut at 400 characters falls between groups and gives 300 clean bytes, so it is the record
    // reader that has to notice.
    const std::string refused[] = {
        "",
        "hello",
        engine::serial::Base64::Encode(std::vector<std::uint8_t>(40, 7)),
        "AAEAAAD/////AQAAAAAAAAAGAQAAAAJoaQs=",  // a valid stream of another object
        FixtureText("record-seed0.b64").substr(0, 400),
    };
    for (const std::string& text : refused) {
        const Result r = Run({"import", "-"}, text);
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_EQ(Run({"import", _dir + "/missing"}).status, 1);
}

TEST_F(SaveTool, PreferencesCanBeListedReadAndWritten) {
    // The type flag is accepted both after the value and before the key.
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "12", "--int"}).status, 0);
    EXPECT_EQ(Run({"prefs", "set", "--text", "UserLogInOut", "LogOut"}).status, 0);
    EXPECT_EQ(Run({"prefs", "get", "ComboCount"}).out, "12\n");
    EXPECT_EQ(Run({"prefs", "get", "UserLogInOut"}).out, "LogOut\n");
    EXPECT_EQ(Run({"prefs", "list"}).out, "ComboCount\tint\t12\nUserLogInOut\ttext\tLogOut\n");
    EXPECT_EQ(Run({"prefs", "get", "Nothing"}).status, 1);
    // The whole text must be a number that fits a 32-bit int: 12x has a tail and 99999999999 is
    // too large. Leaving the type out is a usage error instead, hence status 2.
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "12x", "--int"}).status, 1);
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "99999999999", "--int"}).status, 1);
    EXPECT_EQ(Run({"prefs", "set", "ComboCount", "12"}).status, 2);
    EXPECT_EQ(Run({"prefs", "get", "ComboCount"}).out, "12\n");
}

TEST_F(SaveTool, ReportsMissingAndUnreadableRecords) {
    EXPECT_EQ(Run({"show"}).status, 1);
    EXPECT_EQ(Run({"export"}).status, 1);
    // The general preferences command can overwrite the record with any text, so show has to cope
    // with one that does not decode.
    ASSERT_EQ(Run({"prefs", "set", "GameData", "garbage", "--text"}).status, 0);
    const Result r = Run({"show"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos);
    EXPECT_EQ(Run({"frobnicate"}).status, 2);
    EXPECT_EQ(Run({}).status, 2);
}

TEST_F(SaveTool, TheProgramRunsOnItsOwn) {
    // The paths are quoted for the shell, and && makes a failed reset fail the whole command
    // instead of exporting an older record.
    const std::string cmd = std::string(SAVETOOL_PROGRAM) + " --data-dir '" + _dir +
                            "' reset >/dev/null && " + SAVETOOL_PROGRAM + " --data-dir '" + _dir +
                            "' export > '" + _dir + "/out.txt'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(_dir + "/out.txt");
    std::string line;
    // getline drops the line end the export adds, so the line can be compared with the stored text
    // directly.
    std::getline(in, line);
    EXPECT_EQ(line, Stored());
}

TEST_F(SaveTool, HostileImportsAreRefusedUnreadWithinAMemoryBound) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    const std::string before = Stored();
    constexpr std::size_t k100MB = 100u << 20;
    WriteHostileText(_dir + "/booleans.b64", k100MB, 3, [](std::uint32_t, std::uint8_t* at) {
        at[0] = 8;  // a typed member: Boolean true
        at[1] = 1;
        at[2] = 1;
    });
    WriteHostileText(_dir + "/empty-strings.b64", k100MB, 6, [](std::uint32_t i, std::uint8_t* at) {
        // Ids count up from 2, so no two strings share one. memcpy is used because at + 1 is not
        // aligned for a 32-bit write.
        const std::uint32_t id = i + 2;  // a string record with its own id and no characters
        at[0] = 6;
        std::memcpy(at + 1, &id, 4);
        at[5] = 0;
    });
    struct Case {
        const char* name;
        std::string file;  // "-": an endless pipe on stdin
    };
    const Case cases[] = {
        {"100 MB of booleans", _dir + "/booleans.b64"},
        {"100 MB of empty strings", _dir + "/empty-strings.b64"},
        {"/dev/zero", "/dev/zero"},
        {"an endless pipe", "-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int feed[2] = {-1, -1};
        pid_t writer = -1;
        if (k.file == "-") {
            ASSERT_EQ(pipe(feed), 0);
            writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                // Once the tool exits, write should return an error and end the loop, not kill
                // this child by signal.
                signal(SIGPIPE, SIG_IGN);
                // If the child kept its read end, the pipe would still have a reader after the
                // tool had gone, and the write would block forever on a full pipe.
                close(feed[0]);
                const std::string chunk(65536, 'A');
                while (write(feed[1], chunk.data(), chunk.size()) > 0) {
                }
                // Leaves without running the exit handlers and buffer flushes copied from the test
                // process.
                _exit(0);  // the reader has gone
            }
            close(feed[1]);
        }
        // For the file cases feed[0] is still -1, which gives the tool /dev/null as stdin.
        const Finished f = Spawn({SAVETOOL_PROGRAM, "--data-dir", _dir, "import", k.file}, feed[0]);
        if (writer > 0) {
            // Must come before waitpid: while this read end is open the writer sits blocked on a
            // full pipe and never finishes.
            close(feed[0]);
            waitpid(writer, nullptr, 0);
        }
        EXPECT_EQ(f.status, 1);
        EXPECT_NE(f.err.find("holds more than 1 MiB"), std::string::npos) << f.err;
        // 128 MiB is too little for the 100 MB text together with the 75 MB it decodes to, so a
        // tool that read it all before refusing would exceed it.
        EXPECT_LT(f.maxRssKb, 128 * 1024) << "peak memory in KB";
        EXPECT_EQ(Stored(), before);
    }

    // The limit itself: 1 MiB of text is read, one byte more is not.
    std::string record = FixtureText("record-seed1.b64");
    const std::size_t limit = std::size_t{1} << 20;
    // Pads the record with line ends to exactly 1048576 characters. Blank padding counts towards
    // the limit but does not change the record read.
    record.resize(limit, '\n');
    EXPECT_EQ(Run({"import", "-"}, record).status, 0);
    EXPECT_EQ(Stored() + "\n", FixtureText("record-seed1.b64"));
    const Result over = Run({"import", "-"}, record + "\n");
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("refused: the input holds more than 1 MiB"), std::string::npos) << over.err;
}

TEST_F(SaveTool, RefusalsSayWhatIsWrong) {
    const std::string folder = _dir + "/a-folder";
    std::filesystem::create_directories(folder);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import", folder}, "cannot read " + folder + ": it is a folder"},
        {{"import", _dir + "/missing"}, "cannot read " + _dir + "/missing: No such file or directory"},
        {{"prefs", "set", "", "1", "--int"}, "refused: a preference needs a key"},
        {{"prefs", "set", "--text", "", "x"}, "refused: a preference needs a key"},
        {{"prefs", "get", ""}, "refused: a preference needs a key"},
    };
    for (const auto& k : cases) {
        const Result r = Run(k.args);
        EXPECT_EQ(r.status, 1) << k.message;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    }
    // None of the refused commands may leave an entry behind, not even one with an empty key.
    EXPECT_TRUE(engine::Preferences(_dir + "/prefs.db").List().empty());
}

TEST_F(SaveTool, AWriteThatFailsExitsNonZeroWithTheReason) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    const std::string before = Stored();
    const std::string file = _dir + "/backup.txt";
    std::ofstream(file) << FixtureText("record-seed1.b64");
    // Every write of the table fails, as on a full disk.
    Sql(_dir + "/prefs.db",
        "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
        "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    // The triggers are stored in the database file, so the tool's own connection meets them as
    // well. They need the table to exist, which the reset above took care of. Reads are
    // unaffected, so Stored() still works.
    const std::vector<std::string> writes[] = {
        {"import", file},
        {"reset"},
        {"prefs", "set", "ComboCount", "12", "--int"},
        {"prefs", "set", "GameData", "text", "--text"},
    };
    for (const auto& args : writes) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "") << "no success is claimed";
        EXPECT_NE(r.err.find("could not save to " + _dir + "/prefs.db: disk full"), std::string::npos)
            << r.err;
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(SaveTool, ChangesAreRefusedWhileTheGameRunsAndReadingIsNot) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    const std::string before = Stored();
    const std::string file = _dir + "/backup.txt";
    std::ofstream(file) << FixtureText("record-seed1.b64");
    {
        // The tool runs in this same process, so the test relies on two FolderLock objects
        // conflicting even within one process. The enclosing block releases the lock before the
        // final import, which must succeed.
        engine::FolderLock game(_dir, engine::FolderLock::Mode::Exclusive);  // as the running game holds it
        ASSERT_TRUE(game.Held());
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"import", file}, {"reset"}, {"prefs", "set", "ComboCount", "12", "--int"}}) {
            const Result r = Run(args);
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_NE(r.err.find("refused: the game is running on " + _dir), std::string::npos) << r.err;
            EXPECT_EQ(Stored(), before);
        }
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"show"}, {"export"}, {"prefs", "list"}, {"prefs", "get", "GameData"}})
            EXPECT_EQ(Run(args).status, 0) << args[0];
    }
    EXPECT_EQ(Run({"import", file}).status, 0);
    EXPECT_EQ(Stored() + "\n", FixtureText("record-seed1.b64"));
}

TEST_F(SaveTool, TheGameRefusesAFolderInUse) {
    // Another game holds the folder, or a change is in progress that outlasts the game's wait.
    for (const auto mode : {engine::FolderLock::Mode::Exclusive, engine::FolderLock::Mode::Shared}) {
        // Released at the end of each round, so the last start of the game finds the folder free.
        engine::FolderLock other(_dir, mode);
        ASSERT_TRUE(other.Held());
        const Finished f = Spawn({GAME_PROGRAM, "--headless", "--frames", "1", "--data-dir", _dir});
        EXPECT_EQ(f.status, 1);
        EXPECT_NE(f.err.find("the data folder " + _dir + " is in use by another program"), std::string::npos)
            << f.err;
    }
    EXPECT_EQ(Spawn({GAME_PROGRAM, "--headless", "--frames", "1", "--data-dir", _dir}).status, 0);
}

TEST_F(SaveTool, ToolsAndGamesOnOneFolderLoseNothingAndMoveNothingAside) {
    ASSERT_EQ(Run({"reset"}).status, 0);
    constexpr int kRuns = 30, kImports = 20, kGames = 6;
    std::vector<std::string> imports;
    for (int j = 0; j < kImports; ++j) {
        imports.push_back(_dir + "/record" + std::to_string(j) + ".txt");
        // All records are written here, before the threads start, because RecordText changes
        // shared state. The coins, 1000 to 1019, tell afterwards which import won.
        std::ofstream(imports.back()) << RecordText(1000 + j) << "\n";
    }
    const std::string tool = SAVETOOL_PROGRAM;
    // Each loop keeps its own results; a refusal while a game runs is the one failure allowed.
    struct Loop {
        // One thread runs its commands in turn, so the numbers are in ascending order and the last
        // one is the latest success.
        std::vector<int> landed;
        std::vector<std::string> faults;
        void Judge(int i, const Finished& f, const char* allowedRefusal) {
            // Talk of damage is a fault even when the program exits with 0.
            if (f.err.find("damaged") != std::string::npos) faults.push_back(f.err);
            if (f.status == 0)
                landed.push_back(i);
            else if (!allowedRefusal || f.err.find(allowedRefusal) == std::string::npos)
                faults.push_back("status " + std::to_string(f.status) + ": " + f.err);
        }
    };
    // Each Loop is written by one thread only and read after the joins, so no lock is needed.
    Loop writer, importer, readerA, readerB, games;
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRuns; ++i)
            writer.Judge(i,
                         Spawn({tool, "--data-dir", _dir, "prefs", "set", "Hammer" + std::to_string(i),
                                std::to_string(i), "--int"}),
                         "the game is running");
    });
    threads.emplace_back([&] {
        for (int j = 0; j < kImports; ++j)
            importer.Judge(j, Spawn({tool, "--data-dir", _dir, "import", imports[j]}), "the game is running");
    });
    // The reader pointer is captured by value since it changes with each turn of the loop. Readers
    // get no allowed refusal: listing must work even while a game holds the folder.
    for (Loop* reader : {&readerA, &readerB})
        threads.emplace_back([&, reader] {
            for (int i = 0; i < kRuns; ++i)
                reader->Judge(i, Spawn({tool, "--data-dir", _dir, "prefs", "list"}), nullptr);
        });
    threads.emplace_back([&] {
        for (int g = 0; g < kGames; ++g)
            games.Judge(g, Spawn({GAME_PROGRAM, "--headless", "--frames", "5", "--data-dir", _dir}),
                        "is in use by another program");
    });
    for (std::thread& t : threads) t.join();

    for (const Loop* loop : {&writer, &importer, &readerA, &readerB, &games})
        for (const std::string& fault : loop->faults) ADD_FAILURE() << fault;
    for (const auto& e : std::filesystem::directory_iterator(_dir))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    engine::Preferences prefs(_dir + "/prefs.db");
    // A command that reported success must have its value in the store; -1 is the default because
    // no run writes it.
    for (int i : writer.landed) EXPECT_EQ(prefs.GetInt("Hammer" + std::to_string(i), -1), i);
    // If the last import to succeed was number 19, the record must hold 1019 coins. If none
    // succeeded, the coins of the reset record, 0, must still be there.
    const std::int32_t coins = importer.landed.empty() ? 0 : 1000 + importer.landed.back();
    EXPECT_EQ(
        GameData::ByteArrayToObject(engine::serial::Base64::Decode(prefs.GetString(GameData::kGameDataKey)))
            ._coin,
        coins);
}

}  // namespace
}  // namespace brisvane

namespace brisvane {
namespace {

TEST_F(SaveTool, ShowSaysWhetherTheStoredBestScoreVerifies) {
    const ReplayKey key = *ReplayKey::Load(_dir, true);
    Replay run;
    run.version = "0.1.0";
    run.score = 42;
    run.endFrame = 900;
    const std::string text = ReplayStore::SignedText(run, key);
    const std::string best = ReplayStore::FolderOf(_dir) + "/" + ReplayStore::kBestFile;
    std::filesystem::create_directories(ReplayStore::FolderOf(_dir));
    ASSERT_TRUE(ReplayStore::WriteFile(best, text));
    auto store = [&](int bestScore, bool seal) {
        GameData::Initialize();
        // A copy, so the edited score does not get into GameData's own record.
        PlayerStatistics record = GameData::PlayerStat();
        record._bestScore = bestScore;
        engine::Preferences prefs(_dir + "/prefs.db");
        prefs.SetString(GameData::kGameDataKey,
                        engine::serial::Base64::Encode(GameData::ObjectToByteArray(record)));
        // The seal is made for score 42 and the untouched text, whatever bestScore is. With seal
        // false nothing is removed, so a seal from an earlier case stays in the database.
        if (seal) prefs.SetString(ReplayStore::kSealKey, ReplayStore::Seal(42, text, key));
        ASSERT_TRUE(prefs.Save());
    };
    // The order matters: the first case needs a store without a seal, and the last two rely on the
    // seal the second one wrote. They then change one side each, the record's score to 90 or the
    // replay's text to "score 43", so that it no longer agrees with that seal.
    const struct {
        const char* what;
        int bestScore;
        bool seal;
        std::string replay;
        bool verified;
        const char* says;
    } cases[] = {
        {"a best score from before scores were sealed", 42, false, text, false, "has no seal"},
        {"the sealed best score with its replay", 42, true, text, true, "verified"},
        {"a record edited to a better score", 90, false, text, false, "record was edited"},
        {"the best run's replay edited", 42, false,
         std::string(text).replace(text.find("score 42"), 8, "score 43"), false, "replay was changed"},
    };
    for (const auto& c : cases) {
        store(c.bestScore, c.seal);
        ASSERT_TRUE(ReplayStore::WriteFile(best, c.replay));
        const Result shown = Run({"show"});
        // A best score that does not verify is reported but is no failure of show, so the status
        // is 0 in every case.
        ASSERT_EQ(shown.status, 0) << c.what << ": " << shown.err;
        const auto j = nlohmann::json::parse(shown.out);
        const std::string check = j["bestScoreCheck"];
        EXPECT_NE(check.find(c.says), std::string::npos) << c.what << ": " << check;
        // "verified" is also found inside "not verified", so the search above cannot tell the two
        // apart; how the text begins decides it.
        EXPECT_EQ(check.rfind("not verified", 0) != 0, c.verified) << c.what << ": " << check;
        // A verified score leaves stderr empty, and any other outcome must write something there.
        EXPECT_EQ(shown.err.find("does not verify") == std::string::npos && shown.err.empty(), c.verified)
            << c.what << ": " << shown.err;
    }
}

}  // namespace
}  // namespace brisvane
