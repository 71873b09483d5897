/*
 * Keeps int and string settings in memory and stores them in a SQLite table named prefs. Opening
 * reads the whole table into _values, and the getters answer from there without touching the
 * database. Setters and deletions change _values at once and queue the change in _pending, which
 * Save writes in a single transaction and empties only after the commit. A file judged damaged, or
 * belonging to another program, is renamed aside and a fresh one started; one that cannot be read
 * or written leaves the object running in memory. A process-wide instance sits in a static slot,
 * and destroying an instance saves it first.
 */
#include "engine/storage/Preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, is_int INTEGER NOT NULL,"
    " int_value INTEGER, text_value TEXT)";
// Inspect compares these names position by position with the table found in the file, so they must
// match kCreateTable in number and order. A change to the layout here would make existing files
// with the old columns count as another program's and be moved aside.
constexpr const char* kColumns[] = {"key", "is_int", "int_value", "text_value"};

std::unique_ptr<Preferences>& SharedSlot() {
    // The slot is built on first use. An instance still in it at normal program exit is destroyed
    // with the other statics, which runs its last Save.
    static std::unique_ptr<Preferences> shared;
    return shared;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // UTC keeps the backup names independent of the local time zone and of clock changes for
    // daylight saving.
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// SQLite's own verdicts that the file is not a sound database; every other failure (busy, locked,
// read-only, permission, I/O) says nothing about the file's content.
bool IsDamage(int rc) {
    // Connect turns on extended result codes, which carry the primary code in the low byte. For
    // example 517 & 0xff is 5, SQLITE_BUSY, so the mask lets these helpers compare with primary
    // codes alone.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// TryOpen uses this to tell a lasting lack of write access from a passing failure such as a busy
// database.
bool IsNotWritable(int rc) {
    rc &= 0xff;
    return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM || rc == SQLITE_AUTH;
}

bool SameName(std::string_view a, std::string_view b) {
    // SQLite treats table and column names without regard to ASCII case, so a table made as PREFS
    // is still found. Lengths are compared first because strncasecmp alone would accept a shared
    // prefix.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string Text(sqlite3_stmt* st, int column) {
    // The text is fetched before its byte count, since fetching may convert the column and change
    // the count. Using the count keeps zero bytes inside a value; a NULL column gives an empty
    // string.
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(st, column)))
             : std::string();
}

// A prepared statement that finalises itself.
class Statement {
public:
    // When preparing fails, st stays null and rc holds the reason, so callers check rc before
    // stepping. Finalising a null statement does nothing, which lets the destructor run in either
    // case.
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* st = nullptr;
    int rc;
};

// A file URI that opens path without locks or shared memory: for a database in a folder that cannot be
// written, whose shared-memory file cannot be made.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        // These characters have a meaning of their own in a URI and would cut the path short or be
        // decoded. For example /data/a#1.db becomes file:/data/a%231.db?immutable=1.
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// True when a process other than this one holds a lock on the file: SQLite keeps one on a WAL database
// (and on its -shm file) for as long as a connection is open, so such a file is in use.
bool LockedElsewhere(const std::string& path) {
    struct stat st {};
    // A file that is not there, such as an absent -shm file, counts as not locked.
    if (::stat(path.c_str(), &st) != 0) return false;
    char id[64];
    // Builds the file's identity as /proc/locks spells it: device numbers in hex and the inode in
    // decimal, for example 08:01:1234.
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    const std::string self = std::to_string(getpid());
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        // A waiting request has an extra "->" word after its number. Dropping it keeps the process
        // id at index 4 and the file identity at index 5 for holders and waiters alike.
        for (std::string s; words >> s;)
            if (s != "->") w.push_back(s);
        // "1: POSIX ADVISORY READ <pid> <dev:ino> <start> <end>"
        if (w.size() >= 6 && w[5] == id && w[4] != self) return true;
    }
    return false;
}

// Renames from to to unless to exists; never replaces a file.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors mean that the flag is not supported. Others, EEXIST among them, go
    // back to the caller, and MoveAside takes EEXIST as a sign to try the next name.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails on an existing name just as well.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    // The old name goes only after the new one exists, so the file has a name at every moment.
    unlink(from.c_str());
    return 0;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link with no target still counts as a taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

Preferences::Preferences(std::string path, int busyTimeoutMs)
    : _path(std::move(path)), _busyTimeoutMs(busyTimeoutMs) {
    Open();
}

Preferences::~Preferences() {
    // Save needs the open connection, so it comes before Close. If it fails, the pending changes
    // are lost with the object.
    Save();
    Close();
}

Preferences& Preferences::Shared() {
    auto& slot = SharedSlot();
    // Opens the default database only when no instance is in the slot, so a path chosen through
    // OpenShared beforehand stays in effect.
    if (!slot) slot = std::make_unique<Preferences>(Platform::DataFolder() + "/prefs.db");
    return *slot;
}

void Preferences::OpenShared(const std::string& path) {
    auto& slot = SharedSlot();
    // The old instance is destroyed first, so that it saves and closes before the new one reads.
    // With the same path in both, the new instance then sees the last changes.
    slot.reset();
    slot = std::make_unique<Preferences>(path);
}

void Preferences::CloseShared() {
    // Destroying the instance saves it. References obtained from Shared dangle afterwards, and the
    // next Shared call opens the default path again.
    SharedSlot().reset();
}

int Preferences::BusyWait(void* self, int count) {
    // SQLite's own busy-timeout schedule, with a line when a wait begins.
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = static_cast<int>(std::size(kDelays));
    auto* prefs = static_cast<Preferences*>(self);
    int waited = 0;
    // The time already waited is worked out from the number of earlier calls, with the last delay
    // repeating. With a timeout of 100 ms, the call with count 7 finds 78 ms waited and sleeps 22
    // rather than 25; at count 8 the sum is 103, and returning 0 makes SQLite give up with a busy
    // error.
    for (int i = 0; i < count; ++i) waited += kDelays[std::min(i, kSteps - 1)];
    if (waited >= prefs->_busyTimeoutMs) return 0;
    if (count == 0)
        Log::Info("Preferences: " + prefs->_path + " is busy in another program; waiting up to " +
                  std::to_string(prefs->_busyTimeoutMs) + " ms");
    sqlite3_sleep(std::min(kDelays[std::min(count, kSteps - 1)], prefs->_busyTimeoutMs - waited));
    return 1;
}

void Preferences::Open() {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(_path).parent_path();
    // The error is not looked at here: if the folder is still missing, TryOpen finds it unwritable
    // and carries on with nothing stored.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // A second round only after a damaged file was moved aside (or another program replaced it meanwhile).
    for (int round = 0; round < 3; ++round) {
        // The file's device and inode are noted before opening, so that after a failure it can be
        // told whether the path still names the file that was judged.
        struct stat before {};
        const bool existed = ::stat(_path.c_str(), &before) == 0;
        std::string reason;
        const Outcome outcome = TryOpen(reason);
        if (outcome == Outcome::Ok) {
            if (!_writable)
                Log::Error("Preferences: " + _path + " cannot be written (" + _lastError +
                           "); running on what it holds, nothing will be saved");
            return;
        }
        Close();
        // Inspect may have failed halfway through the rows, and a partial set must not pass for
        // the stored settings.
        _values.clear();
        if (outcome == Outcome::Unreadable) {
            _lastError = reason;
            Log::Error("Preferences: cannot read " + _path + " (" + reason +
                       "); running on defaults, nothing will be saved");
            return;
        }
        struct stat now {};
        // Without this check a sound database just created by another program could be moved aside
        // on the strength of a verdict about its predecessor.
        if (existed &&
            (::stat(_path.c_str(), &now) != 0 || now.st_ino != before.st_ino || now.st_dev != before.st_dev))
            continue;  // another program moved it aside already and may have made a fresh one
        // MoveAside has already logged the cause and set _lastError when it returns false. When it
        // returns true, the next round finds no file at the path and creates one.
        if (!MoveAside(reason)) return;
    }
    _lastError = "the database kept failing to open";
    Log::Error("Preferences: cannot open " + _path + "; running on defaults, nothing will be saved");
}

// Decides how the file may be opened and sets _readable and _writable to match. Ok does not imply
// writable: a read-only database also gives Ok, with the cause in _lastError. Only Damaged leads
// Open to move the file.
Preferences::Outcome Preferences::TryOpen(std::string& reason) {
    _readable = _writable = false;
    _lastError.clear();
    struct stat st {};
    const bool exists = ::stat(_path.c_str(), &st) == 0;
    // ENOENT is the ordinary first run. Any other error means the file may exist but cannot be
    // examined, so it must not be treated as new.
    if (!exists && errno != ENOENT) {
        reason = std::strerror(errno);
        return Outcome::Unreadable;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        reason = "it is a folder";
        return Outcome::Unreadable;
    }
    std::string folder = std::filesystem::path(_path).parent_path().string();
    if (folder.empty()) folder = ".";
    std::string whyNotWritable;
    // The folder must be writable as well as the file, because SQLite creates its journal files
    // next to the database.
    if (access(folder.c_str(), W_OK) != 0)
        whyNotWritable = "folder " + folder + ": " + std::strerror(errno);
    else if (exists && access(_path.c_str(), W_OK) != 0)
        whyNotWritable = std::strerror(errno);
    if (!exists && !whyNotWritable.empty()) {
        // Nothing stored, and nothing can be: the defaults are the whole truth.
        _readable = true;
        _lastError = whyNotWritable;
        return Outcome::Ok;
    }

    const bool canWrite = whyNotWritable.empty();
    Outcome outcome =
        Connect(_path, canWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY, reason);
    std::error_code ec;
    if (outcome != Outcome::Ok && !canWrite &&
        (!Exists(_path + "-wal") || std::filesystem::file_size(_path + "-wal", ec) == 0)) {
        // Reading a WAL database needs its -shm file, which a read-only folder cannot hold; with no
        // journal left the file alone is the whole database.
        Close();
        // The first attempt's connection was closed above because Connect overwrites _db. This
        // attempt has its own reason string, so a failure still reports the cause found by the
        // first.
        std::string immutableReason;
        outcome = Connect(ImmutableUri(_path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, immutableReason);
        // Without locks a file changed meanwhile by its owner can read as damaged: never judge it so.
        if (outcome == Outcome::Damaged) outcome = Outcome::Unreadable;
    }
    if (outcome != Outcome::Ok) return outcome;
    _readable = true;
    if (!canWrite) {
        _lastError = whyNotWritable;
        return Outcome::Ok;
    }
    // SQLite may open a file read-only even though write access was asked for, so the connection
    // itself is asked.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        _lastError = "the file is read-only";
        return Outcome::Ok;
    }
    _writable = true;
    int rc = SQLITE_OK;
    std::string why;
    // Only a lack of write access makes the object read-only. After another failure, such as a
    // busy database, _writable stays true and Save calls PrepareWrites again.
    if (!PrepareWrites(why, rc) && IsNotWritable(rc)) {
        _writable = false;
        _lastError = why;
    }
    return Outcome::Ok;
}

Preferences::Outcome Preferences::Connect(const std::string& name, int flags, std::string& reason) {
    const int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    // SQLite usually hands back a connection even when opening fails. It carries the error text
    // and still has to be closed, which the callers do.
    if (_db) {
        // The wait for another program's lock is set before anything reads the file.
        sqlite3_busy_handler(_db, &Preferences::BusyWait, this);
        sqlite3_extended_result_codes(_db, 1);
    }
    if (rc != SQLITE_OK) {
        reason = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unreadable;
    }
    sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The check, the layout and the values are read in one snapshot.
    sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    const Outcome outcome = Inspect(reason);
    // Autocommit is off only while a transaction is open. BEGIN may have failed, or SQLite may
    // have ended the transaction itself after an error, and then there is nothing to roll back.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return outcome;
}

// Checks the file's integrity, then that the layout is this class's own, and only then loads the
// rows into _values. Damaged covers a healthy database of another program too, since Open answers
// both by moving the file aside. _hasTable stays false for an empty database, which tells
// PrepareWrites to create the table.
Preferences::Outcome Preferences::Inspect(std::string& reason) {
    _values.clear();
    _hasTable = false;
    const auto failed = [&](int rc) {
        reason = sqlite3_errmsg(_db);
        if (IsBusy(rc))
            reason += ", still busy in another program after " + std::to_string(_busyTimeoutMs) + " ms";
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unreadable;
    };

    {
        Statement check(_db, "PRAGMA quick_check");
        if (check.rc != SQLITE_OK) return failed(check.rc);
        int rc = sqlite3_step(check.st);
        // A sound file gives the single row "ok"; any other first row describes a fault and serves
        // as the reason.
        if (rc == SQLITE_ROW && Text(check.st, 0) != "ok") {
            reason = "integrity check: " + Text(check.st, 0);
            return Outcome::Damaged;
        }
        while (rc == SQLITE_ROW) rc = sqlite3_step(check.st);
        if (rc != SQLITE_DONE) return failed(rc);
    }

    std::vector<std::string> tables;
    {
        // An underscore in LIKE matches any character, so it is escaped to leave out only names
        // that really begin with sqlite_, which SQLite keeps for itself.
        Statement list(
            _db,
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        if (list.rc != SQLITE_OK) return failed(list.rc);
        int rc;
        while ((rc = sqlite3_step(list.st)) == SQLITE_ROW) tables.push_back(Text(list.st, 0));
        if (rc != SQLITE_DONE) return failed(rc);
    }
    if (std::none_of(tables.begin(), tables.end(),
                     [](const std::string& t) { return SameName(t, "prefs"); })) {
        if (tables.empty()) return Outcome::Ok;  // a fresh database
        reason = "another program's database, with the tables";
        for (const std::string& t : tables) reason += " " + t;
        return Outcome::Damaged;
    }
    {
        Statement info(_db, "PRAGMA table_info(prefs)");
        if (info.rc != SQLITE_OK) return failed(info.rc);
        std::vector<std::string> columns;
        bool keyIsPrimary = false;
        int rc;
        while ((rc = sqlite3_step(info.st)) == SQLITE_ROW) {
            columns.push_back(Text(info.st, 1));
            // Column 5 of table_info is the column's place in the primary key, counted from 1, and
            // 0 for a column outside it. The upsert's ON CONFLICT(key) depends on this key.
            if (SameName(columns.back(), "key")) keyIsPrimary = sqlite3_column_int(info.st, 5) == 1;
        }
        if (rc != SQLITE_DONE) return failed(rc);
        const bool ours = columns.size() == std::size(kColumns) && keyIsPrimary &&
                          std::equal(columns.begin(), columns.end(), std::begin(kColumns),
                                     [](const std::string& a, const char* b) { return SameName(a, b); });
        if (!ours) {
            reason = "another program's table prefs, with the columns";
            for (const std::string& c : columns) reason += " " + c;
            return Outcome::Damaged;
        }
    }
    _hasTable = true;

    Statement rows(_db, "SELECT key, is_int, int_value, text_value FROM prefs");
    if (rows.rc != SQLITE_OK) return failed(rows.rc);
    int rc;
    while ((rc = sqlite3_step(rows.st)) == SQLITE_ROW) {
        Value v;
        std::string key = Text(rows.st, 0);
        v.isInt = sqlite3_column_int64(rows.st, 1) != 0;
        if (v.isInt) {
            // Reading text or NULL as an integer would quietly yield a number such as 0. Skipping
            // the row makes GetInt return the caller's default, while the row itself stays in the
            // database.
            if (sqlite3_column_type(rows.st, 2) != SQLITE_INTEGER) {
                Log::Warning("Preferences: \"" + key +
                             "\" is stored as an int without a whole number; left out");
                continue;
            }
            const sqlite3_int64 raw = sqlite3_column_int64(rows.st, 2);
            // A plain cast would wrap around. For example 3000000000 is read as 2147483647; the
            // stored number changes only if the key is set again and saved.
            const sqlite3_int64 clamped = std::clamp<sqlite3_int64>(raw, INT_MIN, INT_MAX);
            if (clamped != raw)
                Log::Warning("Preferences: \"" + key + "\" holds " + std::to_string(raw) +
                             ", beyond a 32-bit int; read as " + std::to_string(clamped));
            v.intValue = static_cast<int>(clamped);
        } else {
            v.textValue = Text(rows.st, 3);
        }
        _values[std::move(key)] = std::move(v);
    }
    if (rc != SQLITE_DONE) return failed(rc);
    return Outcome::Ok;
}

// Readies the connection for writing: WAL mode, the table, then the two statements. It must run
// outside a transaction, because the switch to WAL is not possible inside one. On failure rc and
// reason tell why, and a later call starts again from the top.
bool Preferences::PrepareWrites(std::string& reason, int& rc) {
    // A non-null _upsert marks that all the steps have succeeded on this connection; Close resets
    // it.
    if (_upsert) return true;
    const auto failed = [&](int code) {
        rc = code;
        reason = sqlite3_errmsg(_db);
        return false;
    };
    std::string mode;
    {
        Statement query(_db, "PRAGMA journal_mode");
        if (query.rc != SQLITE_OK) return failed(query.rc);
        const int step = sqlite3_step(query.st);
        if (step != SQLITE_ROW) return failed(step);
        mode = Text(query.st, 0);
    }
    // The mode is stored in the file, so the switch is asked for only when the file is not in WAL
    // mode yet.
    if (!SameName(mode, "wal")) {
        Statement wal(_db, "PRAGMA journal_mode=WAL");
        if (wal.rc != SQLITE_OK) return failed(wal.rc);
        const int set = sqlite3_step(wal.st);
        if (set != SQLITE_ROW) return failed(set);
    }
    if (!_hasTable) {
        const int create = sqlite3_exec(_db, kCreateTable, nullptr, nullptr, nullptr);
        if (create != SQLITE_OK) return failed(create);
        _hasTable = true;
    }
    int prepared =
        sqlite3_prepare_v2(_db,
                           "INSERT INTO prefs(key, is_int, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"
                           " ON CONFLICT(key) DO UPDATE SET is_int=?2, int_value=?3, text_value=?4",
                           -1, &_upsert, nullptr);
    if (prepared != SQLITE_OK) return failed(prepared);
    prepared = sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key=?1", -1, &_delete, nullptr);
    if (prepared != SQLITE_OK) {
        // Leaving _upsert set would make the next call report success while _delete is still null.
        sqlite3_finalize(_upsert);
        _upsert = nullptr;
        return failed(prepared);
    }
    return true;
}

bool Preferences::MoveAside(const std::string& reason) {
    // Renaming does not disturb a program that has the file open: it would go on writing to the
    // renamed file while this one starts another. The file therefore stays where it is.
    if (LockedElsewhere(_path) || LockedElsewhere(_path + "-shm")) {
        _lastError = "damaged (" + reason + ") and open in another program";
        Log::Error("Preferences: damaged database " + _path + " (" + reason +
                   ") is open in another program; left in place, running on defaults, nothing will be saved");
        return false;
    }
    // A fresh name that no earlier backup holds, for the file and its journal files alike.
    const std::string stamp = _path + ".damaged-" + Timestamp() + "-";
    std::string aside;
    int err = EEXIST;
    for (int n = 1; err == EEXIST && n < 10000; ++n) {
        aside = stamp + std::to_string(n);
        // All three names must be free, because the journal files take the same new name plus
        // their suffix, as in prefs.db.damaged-<time>-1-wal. That keeps the backup and its journal
        // together as one database.
        if (Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm")) continue;
        // If another program takes the name between the check and the rename, the result is EEXIST
        // and the loop goes on to the next number.
        err = RenameNoReplace(_path, aside);
    }
    if (err != 0) {
        _lastError = "damaged (" + reason + ") and could not be moved aside";
        Log::Error("Preferences: damaged database " + _path + " (" + reason + ") could not be moved aside (" +
                   std::strerror(err) + "); running on defaults, nothing will be saved");
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!Exists(_path + suffix)) continue;
        // A journal left beside a fresh database would be replayed into it.
        if (int e = RenameNoReplace(_path + suffix, aside + suffix); e != 0 && e != ENOENT) {
            _lastError = "its journal could not be moved aside";
            Log::Error("Preferences: damaged database moved aside to " + aside + " (" + reason +
                       "), but not its " + suffix + " file (" + std::strerror(e) +
                       "); running on defaults, nothing will be saved");
            return false;
        }
    }
    Log::Error("Preferences: damaged database moved aside to " + aside + " (" + reason +
               "); starting with empty preferences");
    return true;
}

void Preferences::Close() {
    // Statements go first, since sqlite3_close refuses to close a connection that still has some.
    // The pointers are then nulled, so Close can be called again, as the destructor does after a
    // failed Open.
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

// The one path for changing a single key; no value means deletion. The change applies in memory
// and is queued even when the database cannot be written, and the result tells whether saving is
// possible, not whether it has happened.
bool Preferences::Put(std::string_view key, std::optional<Value> value) {
    if (value)
        _values[std::string(key)] = *value;
    else
        _values.erase(std::string(key));
    // A later change to a key replaces the queued one, so Save writes just the last state. An
    // empty optional stays in the queue as the order to delete the stored row. The value is moved
    // here, so _values had to take its copy first.
    _pending.insert_or_assign(std::string(key), std::move(value));
    return Writable();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(std::string(key));
    // A key that holds a string gives the default, not a converted number, even though HasKey
    // reports it as present. GetString treats ints likewise.
    return (it != _values.end() && it->second.isInt) ? it->second.intValue : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(std::string(key));
    return (it != _values.end() && !it->second.isInt) ? it->second.textValue : std::string(defaultValue);
}

bool Preferences::SetInt(std::string_view key, int value) {
    return Put(key, Value{true, value, {}});
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
    return Put(key, Value{false, 0, std::string(value)});
}

bool Preferences::HasKey(std::string_view key) const {
    return _values.count(std::string(key)) != 0;
}

bool Preferences::DeleteKey(std::string_view key) {
    return Put(key, std::nullopt);
}

bool Preferences::DeleteAll() {
    _values.clear();
    // Changes queued before this point are pointless once everything is deleted. Those made
    // afterwards queue up again, and Save applies them after the deletion.
    _pending.clear();
    _clearAll = true;
    return Writable();
}

bool Preferences::Fail(const std::string& reason) {
    _lastError = reason;
    Log::Error("Preferences: could not save to " + _path + " (" + reason +
               "); the changes are kept in memory for the next save");
    return false;
}

// Writes the queued changes in one transaction, so that either all of them are stored or none.
// Keys not changed here are left alone, which preserves what another program wrote to them
// meanwhile, unless DeleteAll was called. On failure _pending and _clearAll stay as they are for
// another try.
bool Preferences::Save() {
    if (_pending.empty() && !_clearAll) return true;
    if (!Writable()) return Fail(_lastError.empty() ? "it cannot be written" : _lastError);
    std::string why;
    int rc = SQLITE_OK;
    if (!PrepareWrites(why, rc)) return Fail(why);

    const auto rollback = [&](int code) {
        // The message is taken before ROLLBACK, which would replace the connection's last error
        // with its own result.
        std::string message = sqlite3_errmsg(_db);
        if (IsBusy(code))
            message += ", still busy in another program after " + std::to_string(_busyTimeoutMs) + " ms";
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(message);
    };
    // The write lock is taken up front, so that waiting for another writer happens here and nowhere later.
    if (int begin = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); begin != SQLITE_OK)
        return rollback(begin);
    // The deletion has to come before the queued changes: after DeleteAll and then SetInt("a", 1),
    // the table must end up holding just a.
    if (_clearAll) {
        if (int cleared = sqlite3_exec(_db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
            cleared != SQLITE_OK)
            return rollback(cleared);
    }
    for (const auto& [key, value] : _pending) {
        sqlite3_stmt* st = value ? _upsert : _delete;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(st, 2, value->isInt ? 1 : 0);
            if (value->isInt) {
                sqlite3_bind_int(st, 3, value->intValue);
                // The unused column is set to NULL explicitly, so a key that changes from string
                // to int does not keep its old text in the row.
                sqlite3_bind_null(st, 4);
            } else {
                sqlite3_bind_null(st, 3);
                sqlite3_bind_text(st, 4, value->textValue.data(), static_cast<int>(value->textValue.size()),
                                  SQLITE_STATIC);
            }
        }
        const int step = sqlite3_step(st);
        // The statements are reused for the next key and must be reset even after a failed step.
        // Clearing the bindings drops the pointers into _pending, which SQLITE_STATIC passed
        // without a copy.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (step != SQLITE_DONE) return rollback(step);
    }
    if (int commit = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr); commit != SQLITE_OK)
        return rollback(commit);
    // Reached only after a successful commit, so a change leaves the queue once it is in the
    // database.
    _pending.clear();
    _clearAll = false;
    _lastError.clear();
    return true;
}

void Preferences::DropPending() {
    // Only the queue for Save is emptied. _values keeps the changes, so the getters go on
    // returning them although they will not be written.
    _pending.clear();
    _clearAll = false;
}

std::vector<Preferences::Entry> Preferences::List() const {
    std::vector<Entry> out;
    for (auto& [k, v] : _values) out.push_back({k, v.isInt, v.intValue, v.textValue});
    // Sorting gives a fixed order by key, compared byte by byte, so upper-case ASCII letters come
    // before lower-case ones. Changes not yet saved are included.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
