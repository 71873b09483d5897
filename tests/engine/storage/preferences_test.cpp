// Preferences on SQLite: round trip, reopen, a killed writer, damaged and foreign files, other programs on
// the same database, read-only and unreadable folders, hostile values.

#include "engine/storage/Preferences.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "HeadlessApp.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// Gives each test a new folder with the database path inside it. SQLite puts journal files next to
// the database, so the whole folder is removed and not just the one file.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::MakeTempFolder("brisvane-prefs");
        path = folder + "/prefs.db";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder, path;
};
}  // namespace

// The inner scope closes the first instance, so the values checked after it come from the file and
// not from memory.
TEST_F(PreferencesTest, ValuesRoundTripAndSurviveReopening) {
    {
        Preferences p(path);
        EXPECT_EQ(p.GetInt("missing", 7), 7);
        EXPECT_EQ(p.GetString("missing", "def"), "def");
        p.SetInt("Coins", 250);
        p.SetString("GameData", "AAEAAAD/////");
        // The key closes a quoted SQL string and goes on with a statement. It survives the round
        // trip only if keys and values reach SQLite as data and not as part of the SQL text.
        p.SetString("Quote'); DROP TABLE prefs; --", "it's \"fine\"");
        p.SetInt("Gone", 1);
        p.DeleteKey("Gone");
        EXPECT_TRUE(p.HasKey("Coins"));
        EXPECT_FALSE(p.HasKey("Gone"));
        EXPECT_EQ(p.GetString("Coins", "x"), "x");  // an int is not a text
        p.Save();
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("Coins"), 250);
    EXPECT_EQ(p.GetString("GameData"), "AAEAAAD/////");
    EXPECT_EQ(p.GetString("Quote'); DROP TABLE prefs; --"), "it's \"fine\"");
    EXPECT_FALSE(p.HasKey("Gone"));
    p.DeleteAll();
    p.Save();
    // A second instance reads the file while p is still open, so this sees what was saved and not
    // what p remembers.
    EXPECT_TRUE(Preferences(path).List().empty());
}

// The child reports each number only after Save has returned, so whatever the parent has read from
// the pipe must be in the file after the kill. The child may be further on by then; nothing is
// claimed about those later values.
TEST_F(PreferencesTest, NothingSavedIsLostWhenTheProcessIsKilled) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        Preferences p(path);
        for (int i = 0;; ++i) {
            p.SetInt("k" + std::to_string(i), i);
            p.SetString("t" + std::to_string(i), std::string(200, 'x'));
            p.Save();
            if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
            p.SetInt("unsaved" + std::to_string(i), i);  // in flight when the kill lands
        }
    }
    // Without closing this end the parent would hold the pipe open itself, and the read below
    // would never see the end if the child died early.
    close(pipefd[1]);
    // Two hundred reads leave last at 199, as the child counts from 0. The assertion below accepts
    // a shorter run, but not one too short to mean anything.
    int last = -1, n = 0;
    while (n < 200 && read(pipefd[0], &last, sizeof last) == sizeof last) ++n;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipefd[0]);
    ASSERT_GE(last, 150);

    // The capture starts before the database is opened, because damage is reported while opening.
    LogCapture log;
    Preferences p(path);
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(p.GetInt("k" + std::to_string(i), -1), i) << "saved value " << i << " lost";
        ASSERT_EQ(p.GetString("t" + std::to_string(i)).size(), 200u);
    }
    EXPECT_FALSE(log.ContainsFragment("damaged"));
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndReported) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, just bytes that someone wrote over it";
    }
    LogCapture log;
    Preferences p(path);
    EXPECT_TRUE(log.ContainsFragment("damaged database moved aside to " + path + ".damaged-"));
    p.SetInt("fresh", 1);
    p.Save();
    // Exactly one backup, still holding the original bytes, shows that the file was renamed and
    // not rewritten or copied twice.
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) {
            ++aside;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(text.find("just bytes"), std::string::npos);  // kept as it was
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Preferences(path).GetInt("fresh"), 1);
}

namespace {

// A connection of its own, as another program would hold one.
class Connection {
public:
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    explicit Connection(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &_db), SQLITE_OK);
        // Waits up to five seconds for a lock held elsewhere before a statement fails as busy.
        sqlite3_busy_timeout(_db, 5000);
    }
    ~Connection() { sqlite3_close(_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    void Exec(const std::string& sql) {
        char* err = nullptr;
        // The message stays null on success, and a null char pointer must not be streamed, hence
        // the fallback to an empty text. SQLite allocates the message, so sqlite3_free releases
        // it; that call accepts null.
        EXPECT_EQ(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << sql << ": " << (err ? err : "");
        sqlite3_free(err);
    }

private:
    sqlite3* _db = nullptr;
};

// Directory order is unspecified; sorting lets two listings be compared directly.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts files, not incidents: a database moved together with its journal files adds one for each
// of them.
int MovedAside(const std::string& folder) {
    int n = 0;
    for (const std::string& name : Listing(folder)) n += name.find(".damaged-") != std::string::npos;
    return n;
}

// Returns only when every write end of the pipe is closed, so callers must close their own copy
// first.
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
}

// Runs body in a child process that file permissions bind (root drops to nobody) and returns what it said.
std::string AsPlainUser(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The order matters: once the user id is dropped, the process may no longer change its
        // groups. A test run that is not root skips this, since permissions bind it already.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        // A failed expectation in the child would be lost with it, so the body returns what it saw
        // as text for the parent to compare.
        const std::string said = body();
        // _exit leaves without running the parent's copied cleanup, such as the fixture's
        // TearDown, which would delete the folder.
        _exit(write(fds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(fds[1]);
    // Reads before waiting: a child with more to say than the pipe can hold would block in write,
    // and waiting for it first would never end.
    std::string said = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    return said;
}

// Leaves a write in the journal only, as a game killed after its save does.
void SaveAndDie(const std::string& path, const std::string& key, int value) {
    const pid_t child = fork();
    if (child == 0) {
        Preferences p(path);
        p.SetInt(key, value);
        // _exit skips the destructor of p, so the connection is never closed. A normal close of
        // the last connection would move the journal's content into the database and remove the
        // journal.
        _exit(p.Save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST_F(PreferencesTest, ADatabaseLockedByAnotherProgramIsNeverTakenForDamaged) {
    {
        Preferences p(path);
        ASSERT_TRUE(p.SetInt("Coins", 250));
        ASSERT_TRUE(p.Save());
    }
    {
        // An exclusive lock shuts out readers as well, past any timeout.
        Connection other(path);
        // In this mode SQLite keeps its file locks after COMMIT, until the connection closes. The
        // update to 251 is therefore finished, yet no one else can read it while other is open.
        other.Exec("PRAGMA locking_mode=EXCLUSIVE");
        other.Exec("BEGIN EXCLUSIVE");
        other.Exec("UPDATE prefs SET int_value = 251 WHERE key = 'Coins'");
        other.Exec("COMMIT");
        LogCapture log;
        // A short timeout of 100, so the test does not sit through the default wait for a lock
        // that will not go away.
        Preferences p(path, 100);
        EXPECT_FALSE(p.Readable());
        EXPECT_TRUE(log.ContainsFragment("cannot read " + path));
        EXPECT_FALSE(log.ContainsFragment("damaged")) << "busy is not damage";
        // The caller's default comes back, not 250 or 251, because nothing could be read.
        EXPECT_EQ(p.GetInt("Coins", -1), -1);
        // Nothing read, so nothing may be written over what the other program holds.
        EXPECT_FALSE(p.SetInt("Coins", 1));
        EXPECT_FALSE(p.Save());
        EXPECT_TRUE(log.ContainsFragment("could not save to " + path));
    }
    EXPECT_EQ(MovedAside(folder), 0);
    // The value is the other program's 251: neither the 250 from before nor the refused 1.
    EXPECT_EQ(Preferences(path).GetInt("Coins"), 251);
}

// Two pipes set the order: go holds the child back until the parent has the write lock, and said
// carries the child's log to the parent. The fork comes before the parent opens its connection,
// since a SQLite connection must not be carried into a child.
TEST_F(PreferencesTest, AWriteWaitsForAnotherProgramsWriteAndLands) {
    {
        Preferences p(path);
        ASSERT_TRUE(p.SetInt("Coins", 250));
        ASSERT_TRUE(p.Save());
    }
    int go[2], said[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(said), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        close(said[0]);
        // Points the child's stderr at the pipe, where the parent looks for the log line about
        // waiting.
        dup2(said[1], 2);
        char c;
        if (read(go[0], &c, 1) != 1) _exit(2);
        Log::SetThreshold(LogLevel::Info);
        Preferences p(path);
        p.SetInt("Coins", 300);
        _exit(p.Save() ? 0 : 1);
    }
    close(go[0]);
    close(said[1]);
    {
        Connection other(path);
        // IMMEDIATE takes the write lock at once, where a plain BEGIN would take it only at the
        // first write. The child is released after this, so it is sure to meet the lock.
        other.Exec("BEGIN IMMEDIATE");
        other.Exec("INSERT INTO prefs VALUES('Other', 1, 7, NULL)");
        ASSERT_EQ(write(go[1], "g", 1), 1);
        // The other write ends only once the child is seen waiting for it.
        std::string text;
        // The text is collected across reads because the message may arrive in pieces. The loop
        // also ends at end of file, so a child that exits without waiting fails the check below
        // instead of hanging the test.
        char buf[512];
        for (ssize_t n; text.find("is busy in another program; waiting") == std::string::npos &&
                        (n = read(said[0], buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        EXPECT_NE(text.find("is busy in another program; waiting"), std::string::npos) << text;
        other.Exec("COMMIT");
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(go[1]);
    close(said[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the waiting write reported a failure";
    Preferences p(path);
    // Both writes survive: the child's save changes its own key and leaves alone the row added
    // while it waited.
    EXPECT_EQ(p.GetInt("Coins"), 300);
    EXPECT_EQ(p.GetInt("Other"), 7);
}

// Each case stops a save in its own way and then clears the obstacle. In between, the instance
// must keep its pending changes, show them to its callers and leave the file as it was.
TEST_F(PreferencesTest, AFailedWriteIsReportedAndLandsAtTheNextSave) {
    struct Case {
        const char* name;
        std::function<void(Connection&)> block, unblock;
    };
    const Case cases[] = {
        {"another program's write lock held past the timeout",
         [](Connection& c) { c.Exec("BEGIN IMMEDIATE"); }, [](Connection& c) { c.Exec("COMMIT"); }},
        {"a statement that fails",
         [](Connection& c) {
             // The triggers abort inserts and updates but not deletes. A save that removed a row
             // before its insert failed would lose the old value unless the whole save were
             // undone, which the check for 250 would show.
             c.Exec(
                 "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no insert'); "
                 "END");
             c.Exec(
                 "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no update'); "
                 "END");
         },
         [](Connection& c) { c.Exec("DROP TRIGGER no_insert; DROP TRIGGER no_update"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from an empty folder, so no trigger, lock or value is carried over from
        // the one before.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Preferences p(path, 100);
        ASSERT_TRUE(p.SetInt("Coins", 250));
        ASSERT_TRUE(p.Save());
        Connection other(path);
        k.block(other);
        LogCapture log;
        // Setting a value succeeds even while the database is blocked, since changes wait in
        // memory until Save. Coins goes through 300, deletion and 301, so the order of pending
        // changes matters as well: only the last may count.
        EXPECT_TRUE(p.SetInt("Coins", 300));
        EXPECT_TRUE(p.SetString("GameData", "AAEAAAD/////"));
        EXPECT_TRUE(p.DeleteKey("Coins"));
        EXPECT_TRUE(p.SetInt("Coins", 301));
        EXPECT_FALSE(p.Save());
        EXPECT_TRUE(log.ContainsFragment("could not save to " + path)) << k.name;
        EXPECT_FALSE(p.LastError().empty());
        EXPECT_EQ(p.GetInt("Coins"), 301);  // the run goes on with what it wrote
        k.unblock(other);
        EXPECT_EQ(Preferences(path).GetInt("Coins"), 250) << "a failed save changed nothing";
        // Nothing is set again before this call, so the values found afterwards must come from the
        // changes kept since the failed save.
        ASSERT_TRUE(p.Save());
        EXPECT_TRUE(p.LastError().empty());
        Preferences reopened(path);
        EXPECT_EQ(reopened.GetInt("Coins"), 301);
        EXPECT_EQ(reopened.GetString("GameData"), "AAEAAAD/////");
    }
}

// Backup names carry a UTC time to the second, so two damaged files in the same second want the
// same name. The test occupies the likely names beforehand and then damages the file twice.
TEST_F(PreferencesTest, BackupsOfDamagedFilesNeverReplaceEachOther) {
    // Earlier backups under every name this second and the next few could produce.
    std::vector<std::string> decoys;
    const std::time_t now = std::time(nullptr);
    // Seven seconds, from one before now to five after, with four suffixes each give 28 files, so
    // a slow run still meets taken names.
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        // The last two are the journal names that go with the -1 backup.
        for (const char* suffix : {"", "-1", "-1-wal", "-1-shm"}) {
            decoys.push_back(path + ".damaged-" + stamp + suffix);
            // Each file contains its own path, so a backup that replaced or swapped one shows up
            // in the comparison below.
            std::ofstream(decoys.back()) << "earlier backup " << decoys.back();
        }
    }
    for (const char* text : {"first damaged file", "second damaged file"}) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // Preferences opens the file.
        std::ofstream(path, std::ios::binary) << text << std::string(200, '!');
        LogCapture log;
        Preferences p(path);
        EXPECT_TRUE(log.ContainsFragment("damaged database moved aside to " + path + ".damaged-"));
    }
    for (const std::string& d : decoys) {
        std::ifstream in(d);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "earlier backup " + d);
    }
    int first = 0, second = 0;
    for (const std::string& name : Listing(folder)) {
        std::ifstream in(folder + "/" + name);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Adds one only if the file starts with this text. A total of 1 means that the first
        // damaged file is still there after the second was moved aside too.
        first += text.rfind("first damaged file", 0) == 0;
        second += text.rfind("second damaged file", 0) == 0;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// These files are sound SQLite databases with the wrong layout. The first has no prefs table, the
// second has one with other columns, and the third has the four columns used elsewhere in these
// tests but no primary key on key.
TEST_F(PreferencesTest, AnotherProgramsDatabaseIsMovedAsideAsDamaged) {
    const char* foreign[] = {
        "CREATE TABLE scores(id INTEGER PRIMARY KEY, value INTEGER); INSERT INTO scores VALUES(1, 99)",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('Coins', '99')",
        "CREATE TABLE prefs(key TEXT, is_int INTEGER, int_value INTEGER, text_value TEXT);"
        "INSERT INTO prefs VALUES('Coins', 1, 99, NULL)",
    };
    for (const char* schema : foreign) {
        SCOPED_TRACE(schema);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary connection closes at the end of the statement; a database still open
        // elsewhere would be left in place instead.
        Connection(path).Exec(schema);
        {
            LogCapture log;
            Preferences p(path);
            EXPECT_TRUE(log.ContainsFragment("damaged database moved aside to " + path + ".damaged-"));
            EXPECT_TRUE(log.ContainsFragment("another program's"));
            // The foreign value 99 must not be taken over, even where its table looks almost
            // right.
            EXPECT_FALSE(p.HasKey("Coins"));
            ASSERT_TRUE(p.SetInt("Coins", 5));
            ASSERT_TRUE(p.Save());
        }
        EXPECT_EQ(Preferences(path).GetInt("Coins"), 5);
        ASSERT_EQ(MovedAside(folder), 1);
        for (const std::string& name : Listing(folder))
            if (name.find(".damaged-") != std::string::npos) {
                std::ifstream in(folder + "/" + name, std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), {});
                // SQLite databases begin with this text, so the backup is still a database that
                // its owner could open.
                EXPECT_EQ(bytes.rfind("SQLite format 3", 0), 0u) << "kept as it was";
            }
    }
}

TEST_F(PreferencesTest, ADamagedDatabaseOpenInAnotherProgramIsLeftInPlace) {
    {
        Preferences p(path);
        ASSERT_TRUE(p.SetInt("Coins", 250));
        ASSERT_TRUE(p.Save());
    }
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(done[1]);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // sqlite3_open alone does not read the file. The query makes the connection really use the
        // database, which brings in the shared-memory file checked below.
        sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        // Blocks until the parent closes its end of done. That read returns 0, which is not an
        // error, so the child leaves normally.
        if (read(done[0], &c, 1) < 0) _exit(2);
        _exit(0);  // the connection's locks end with the process
    }
    close(ready[1]);
    // After this only the parent's done[1] keeps the child waiting, and closing it is the signal
    // to leave.
    close(done[0]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    {
        // Opening for both reading and writing overwrites the start of the file without cutting it
        // short, and it stays the same file that the child has open.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f << "overwritten by something";
    }
    const auto before = Listing(folder);
    ASSERT_NE(std::find(before.begin(), before.end(), "prefs.db-shm"), before.end());
    {
        LogCapture log;
        Preferences p(path);
        EXPECT_TRUE(log.ContainsFragment("is open in another program; left in place"));
        EXPECT_FALSE(p.SetInt("Coins", 1));
    }
    EXPECT_EQ(Listing(folder), before) << "nothing renamed under the other program";
    close(done[1]);
    // The child's locks go with its process, so it has to be gone before the next open can move
    // the files.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    LogCapture log;
    Preferences p(path);
    EXPECT_TRUE(log.ContainsFragment("damaged database moved aside to " + path + ".damaged-"));
    // Once the other program has gone, the file goes aside with its journal files.
    EXPECT_EQ(MovedAside(folder), static_cast<int>(before.size()));
}

// Each case saves 251, takes permissions away and lets an unprivileged child report what it can
// still do. One line of text holds all the answers, so a single comparison covers them.
TEST_F(PreferencesTest, AReadOnlyFolderIsReadAndAnUnreadableOneReported) {
    struct Case {
        const char* name;
        bool journal;  // the last save still in the journal, as a killed game leaves it
        std::filesystem::perms folderMode, fileMode;
        const char* expected;
    };
    using P = std::filesystem::perms;
    const P rx =
        P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
    const P r = P::owner_read | P::group_read | P::others_read;
    const Case cases[] = {
        {"read-only folder", false, rx, r | P::owner_write,
         "readable 1 writable 0 coins 251 set 0 save 0 read-only 1"},
        {"read-only folder, journal left", true, rx, r | P::owner_write,
         "readable 1 writable 0 coins 251 set 0 save 0 read-only 1"},
        {"read-only file", false, P::all, r, "readable 1 writable 0 coins 251 set 0 save 0 read-only 1"},
        {"unreadable folder", false, P::none, r | P::owner_write,
         "readable 0 writable 0 coins -1 set 0 save 0 read-only 0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A previous case may have left the folder closed if it ended early; remove_all needs
        // access to it again.
        std::filesystem::permissions(folder, P::all);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        {
            Preferences p(path);
            // With a journal, the database file is first saved with 250 and the 251 goes to the
            // journal alone. A reader that ignored the journal would report 250.
            ASSERT_TRUE(p.SetInt("Coins", k.journal ? 250 : 251));
            ASSERT_TRUE(p.Save());
        }
        if (k.journal) SaveAndDie(path, "Coins", 251);
        const auto before = Listing(folder);
        // Files come before the folder, since a folder without access rights would no longer let
        // an ordinary user reach the files in it.
        for (const std::string& name : before) std::filesystem::permissions(folder + "/" + name, k.fileMode);
        std::filesystem::permissions(folder, k.folderMode);
        const std::string said = AsPlainUser([&] {
            LogCapture log;
            Preferences p(path);
            std::string out = "readable " + std::to_string(p.Readable()) + " writable " +
                              std::to_string(p.Writable()) + " coins " +
                              std::to_string(p.GetInt("Coins", -1));
            const bool set = p.SetInt("Coins", 1);
            const bool saved = p.Save();
            out += " set " + std::to_string(set) + " save " + std::to_string(saved);
            out += " read-only " + std::to_string(log.ContainsFragment("cannot be written"));
            // The words in capitals are added only when something is wrong: a false report of
            // damage, or a failure that left no log line. None of them is in an expected text, so
            // each one fails the comparison.
            if (log.ContainsFragment("damaged")) out += " DAMAGED";
            if (!p.Readable() && !log.ContainsFragment("cannot read " + path)) out += " SILENT";
            if (!log.ContainsFragment("could not save to " + path)) out += " QUIET-WRITE";
            p.DropPending();
            return out;
        });
        EXPECT_EQ(said, k.expected);
        // Access is restored before the listing, which an ordinary user could not make in the
        // unreadable folder.
        std::filesystem::permissions(folder, P::all);
        // A reader may add the journal files SQLite needs; nothing is moved or removed.
        const auto after = Listing(folder);
        for (const std::string& name : before)
            EXPECT_NE(std::find(after.begin(), after.end(), name), after.end());
        EXPECT_EQ(MovedAside(folder), 0);
        for (const std::string& name : before) std::filesystem::permissions(folder + "/" + name, P::all);
        // Still 251, so the child's attempt to set 1 did not get through.
        EXPECT_EQ(Preferences(path).GetInt("Coins"), 251);
    }
}

TEST_F(PreferencesTest, IntsBeyond32BitsAreClampedWithALogLine) {
    {
        Preferences p(path);
        ASSERT_TRUE(p.SetInt("Small", 5));
        ASSERT_TRUE(p.Save());
    }
    // Written past Preferences, which takes only ints. The number is 2^40, whose low 32 bits are
    // zero, so plain truncation would give 0 and not the limit. The text 'many' stays text even in
    // an integer column, as SQLite converts only what looks like a number.
    Connection(path).Exec(
        "INSERT INTO prefs VALUES('Huge', 1, 1099511627776, NULL);"
        "INSERT INTO prefs VALUES('Tiny', 1, -1099511627776, NULL);"
        "INSERT INTO prefs VALUES('Edge', 1, 2147483647, NULL);"
        "INSERT INTO prefs VALUES('Word', 1, 'many', NULL)");
    LogCapture log;
    Preferences p(path);
    EXPECT_EQ(p.GetInt("Small"), 5);
    EXPECT_EQ(p.GetInt("Edge"), 2147483647);
    EXPECT_EQ(p.GetInt("Huge"), 2147483647);
    // Spelled as a subtraction because 2147483648 does not fit an int, so negating it would give a
    // wider type.
    EXPECT_EQ(p.GetInt("Tiny"), -2147483647 - 1);
    EXPECT_TRUE(
        log.ContainsFragment("\"Huge\" holds 1099511627776, beyond a 32-bit int; read as 2147483647"));
    EXPECT_TRUE(log.ContainsFragment("\"Tiny\" holds -1099511627776"));
    // The largest int is still in range, so it is read without a warning.
    EXPECT_FALSE(log.ContainsFragment("\"Edge\""));
    // A row with no usable number is left out altogether and not read as 0.
    EXPECT_FALSE(p.HasKey("Word"));
    EXPECT_TRUE(log.ContainsFragment("\"Word\" is stored as an int without a whole number"));
}
