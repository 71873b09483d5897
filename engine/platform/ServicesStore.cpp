/*
 * Stores game-service records in SQLite, opening the database on first need. A public call opens
 * it if there is no handle, runs its statements through Statement and, where it writes, groups
 * them in a Transaction; a failed SQLite call goes through Fail, which words the reason and may
 * drop the handle so that the next call opens the file anew. Saved games form chains: CommitSaved
 * adds a version and marks its base as superseded, and OpenSaved picks one of the versions left
 * unsuperseded. ReadSaved then fetches the data of the version that OpenSaved or CommitSaved
 * handed out.
 */
#include "engine/platform/ServicesStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Stamped into the file as user_version; Open refuses a file with a higher number. The schema uses
// IF NOT EXISTS, which leaves an existing table as it is, so a changed column needs a migration
// step as well as a new number here.
constexpr int kSchemaVersion = 1;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS accounts(name TEXT PRIMARY KEY NOT NULL, created_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, account TEXT NOT NULL, score INTEGER NOT NULL,"
    " updated_ms INTEGER NOT NULL, PRIMARY KEY(board, account));"
    "CREATE TABLE IF NOT EXISTS achievements(account TEXT NOT NULL, id TEXT NOT NULL, percent REAL NOT NULL,"
    " unlocked_ms INTEGER NOT NULL, PRIMARY KEY(account, id));"
    "CREATE TABLE IF NOT EXISTS saved_versions(version INTEGER PRIMARY KEY AUTOINCREMENT,"
    " account TEXT NOT NULL, name TEXT NOT NULL, parent INTEGER NOT NULL, played_ms INTEGER NOT NULL,"
    " description TEXT NOT NULL, data BLOB NOT NULL, written_ms INTEGER NOT NULL, superseded_by INTEGER);"
    "CREATE INDEX IF NOT EXISTS saved_by_name ON saved_versions(account, name);"
    "CREATE TABLE IF NOT EXISTS kv(account TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    " updated_ms INTEGER NOT NULL, PRIMARY KEY(account, key));";

// A prepared statement with bound values; finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves _st null and its code in _rc. Row then refuses to step, so Run
        // and Done report false, and callers can chain their binds without checking each one.
        _rc = sqlite3_prepare_v2(db, sql, -1, &_st, nullptr);
        _prepared = _rc == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return _prepared; }
    Statement& Bind(const std::string& text) {
        // SQLite numbers parameters from 1, hence the increment before use; values must be bound
        // in parameter order. SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string
        // may be passed.
        sqlite3_bind_text(_st, ++_next, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(std::int64_t value) {
        sqlite3_bind_int64(_st, ++_next, value);
        return *this;
    }
    Statement& Bind(double value) {
        sqlite3_bind_double(_st, ++_next, value);
        return *this;
    }
    Statement& Bind(const std::vector<std::uint8_t>& bytes) {
        // An empty blob stays a blob, not NULL.
        static const std::uint8_t none = 0;
        sqlite3_bind_blob(_st, ++_next, bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there; false at the end or on an error (see Done).
    bool Row() {
        if (!Prepared()) return false;
        _rc = sqlite3_step(_st);
        return _rc == SQLITE_ROW;
    }
    // Runs a statement that returns no rows.
    bool Run() {
        Row();
        return _rc == SQLITE_DONE;
    }
    // True when the rows ended without an error.
    bool Done() const { return _rc == SQLITE_DONE; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(_st, column); }
    double Real(int column) const { return sqlite3_column_double(_st, column); }
    std::string Text(int column) const {
        // The text is fetched before its size, because fetching may convert the value and change
        // the byte count. Using the count keeps embedded zero bytes; NULL becomes an empty string.
        const unsigned char* t = sqlite3_column_text(_st, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(_st, column)))
                 : std::string();
    }
    std::vector<std::uint8_t> Blob(int column) const {
        const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(_st, column));
        // SQLite returns a null pointer for a zero-length blob, so empty data comes back as an
        // empty vector.
        return b ? std::vector<std::uint8_t>(b, b + sqlite3_column_bytes(_st, column))
                 : std::vector<std::uint8_t>();
    }
    int Code() const { return _rc; }

private:
    sqlite3_stmt* _st = nullptr;
    int _rc;
    bool _prepared;
    int _next = 0;
};

// A write transaction that rolls back unless committed. Every write takes its lock first (BEGIN
// IMMEDIATE), so that waiting for another installation's write is always a wait and never a deadlock.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : _db(db) {
        _rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~Transaction() {
        if (_rc == SQLITE_OK && !_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Began() const { return _rc == SQLITE_OK; }
    bool Commit() {
        _done = true;
        return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* _db;
    int _rc;
    bool _done = false;
};

bool IsBusy(int rc) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

}  // namespace

// Touches neither the folder nor the database; problems with either show up at the first call that
// needs them.
ServicesStore::ServicesStore(std::string folder, bool createFolder, int busyTimeoutMs)
    : _folder(std::move(folder)), _createFolder(createFolder), _busyTimeoutMs(busyTimeoutMs) {}

ServicesStore::~ServicesStore() {
    Close();
}

void ServicesStore::Close() {
    // close_v2 accepts a handle whose statements are not finalised yet, as when Open gives up
    // while its version query is still in scope.
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Call it straight after the failing SQLite call, since the code and message are those of the
// connection's latest one. The message is built before any Close because it is read from the
// handle. The result is false in every case, so that callers can return it directly.
bool ServicesStore::Fail(const std::string& what, std::string& why) {
    const int rc = _db ? sqlite3_extended_errcode(_db) : SQLITE_ERROR;
    if (IsBusy(rc))
        why = what + ": " + _folder + " is locked by another program (waited " +
              std::to_string(_busyTimeoutMs) + " ms)";
    else
        why = what + ": " + (_db ? sqlite3_errmsg(_db) : "no database");
    // A damaged or replaced file is opened afresh next time rather than trusted.
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR) Close();
    return false;
}

bool ServicesStore::Exec(const char* sql, std::string& why) {
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    return Fail("services store", why);
}

// Runs when there is no handle and leaves none behind on failure, so the next public call starts
// again from the folder checks. A folder that turns up later is therefore picked up without a
// restart.
bool ServicesStore::Open(std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (_folder.empty()) {
        why = "no services folder is set";
        return false;
    }
    if (!fs::exists(_folder, ec)) {
        if (!_createFolder) {
            why = "the services folder " + _folder + " does not exist";
            return false;
        }
        fs::create_directories(_folder, ec);
        if (ec) {
            why = "cannot create the services folder " + _folder + ": " + ec.message();
            return false;
        }
    }
    if (!fs::is_directory(_folder, ec)) {
        why = "the services folder " + _folder + " is not a folder";
        return false;
    }
    const std::string path = (fs::path(_folder) / kFileName).string();
    // No URI parsing: the path is used as the file name it is, whatever characters it holds.
    const int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the message and
        // still has to be closed.
        why = "cannot open " + path + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        Close();
        return false;
    }
    // Set before the first statement, so that the statements below already wait for another
    // installation's lock instead of failing at once.
    sqlite3_busy_timeout(_db, _busyTimeoutMs);
    sqlite3_extended_result_codes(_db, 1);
    // A rollback journal rather than a write-ahead log: synced and network folders have no shared memory.
    // The journal is kept between writes (its header cleared) rather than made and removed each time, which
    // spares the file system work that the game's own commits would otherwise wait behind.
    if (!Exec("PRAGMA journal_mode=PERSIST", why)) {
        Close();
        return false;
    }
    // A new file reports 0, which passes the check below and is stamped 1 in the transaction. The
    // inner block finalises the query before that transaction begins.
    int version = 0;
    {
        Statement st(_db, "PRAGMA user_version");
        if (!st.Row()) {
            Fail("cannot read " + path, why);
            Close();
            return false;
        }
        version = static_cast<int>(st.Int(0));
    }
    if (version > kSchemaVersion) {
        why = path + " was written by a newer build (format " + std::to_string(version) + ")";
        Close();
        return false;
    }
    // Tables and version number go in together, so another installation does not see one without
    // the other. On a file that is already set up, IF NOT EXISTS makes the table statements do
    // nothing.
    Transaction tx(_db);
    if (!tx.Began() || !Exec(kSchema, why) ||
        !Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), why) || !tx.Commit()) {
        // Exec words its own failures; a failed BEGIN or COMMIT does not, and is reported here.
        if (why.empty()) Fail("cannot prepare " + path, why);
        Close();
        return false;
    }
    return true;
}

bool ServicesStore::Ready(std::string& why) {
    if (!_db && !Open(why)) return false;
    // A write lock taken and given back: a folder locked by another program fails here, not halfway.
    Transaction tx(_db);
    if (!tx.Began()) return Fail("services store", why);
    return tx.Commit() || Fail("services store", why);
}

// Goes through Ready rather than Open alone, so the write lock is tried before the insert. A known
// account keeps its first created_ms, and the call still succeeds.
bool ServicesStore::EnsureAccount(const std::string& account, std::int64_t nowMs, std::string& why) {
    if (!Ready(why)) return false;
    Transaction tx(_db);
    Statement st(_db, "INSERT INTO accounts(name, created_ms) VALUES(?, ?) ON CONFLICT(name) DO NOTHING");
    return (tx.Began() && st.Bind(account).Bind(nowMs).Run() && tx.Commit()) ||
           Fail("cannot add the account", why);
}

// The upsert's WHERE lets only a higher score through: with 500 stored, 500 or 400 leaves both
// score and time alone, while 501 replaces both. A score that is not better still returns true,
// since the statement ran without error.
bool ServicesStore::SubmitScore(const std::string& board, const std::string& account, std::int64_t score,
                                std::int64_t nowMs, std::string& why) {
    if (!_db && !Open(why)) return false;
    Transaction tx(_db);
    Statement st(_db,
                 "INSERT INTO scores(board, account, score, updated_ms) VALUES(?, ?, ?, ?)"
                 " ON CONFLICT(board, account) DO UPDATE SET score = excluded.score,"
                 " updated_ms = excluded.updated_ms WHERE excluded.score > scores.score");
    return (tx.Began() && st.Bind(board).Bind(account).Bind(score).Bind(nowMs).Run() && tx.Commit()) ||
           Fail("cannot submit the score", why);
}

// One query serves both reads: without an account filter it gives the first rows, with one it
// gives that player's row. Ranks are worked out in the inner SELECT before the filter applies, so
// the player's rank counts the whole board even when they are far below top. Equal ranks are
// listed by account name, which keeps the order stable.
bool ServicesStore::LoadBoard(const std::string& board, const std::string& account, int top,
                              LeaderboardPage& out, std::string& why) {
    if (!_db && !Open(why)) return false;
    out = LeaderboardPage{board, {}, {0, account, 0}};
    constexpr const char* kRanked =
        "SELECT account, score, rank FROM (SELECT account, score, RANK() OVER (ORDER BY score DESC) AS rank"
        " FROM scores WHERE board = ?1) WHERE ?2 = '' OR account = ?2 ORDER BY rank, account LIMIT ?3";
    {
        Statement st(_db, kRanked);
        st.Bind(board).Bind(std::string()).Bind(static_cast<std::int64_t>(top));
        while (st.Row()) out.top.push_back({static_cast<int>(st.Int(2)), st.Text(0), st.Int(1)});
        if (!st.Done()) return Fail("cannot read the leaderboard", why);
    }
    Statement own(_db, kRanked);
    own.Bind(board).Bind(account).Bind(std::int64_t{1});
    // No row and no error means the player has no score here, and the rank 0 entry set above
    // stays.
    if (own.Row())
        out.player = {static_cast<int>(own.Int(2)), own.Text(0), own.Int(1)};
    else if (!own.Done())
        return Fail("cannot read the leaderboard", why);
    return true;
}

bool ServicesStore::ReportAchievement(const std::string& account, const std::string& id, double percent,
                                      std::int64_t nowMs, std::string& why) {
    if (!_db && !Open(why)) return false;
    // 0 stands for locked. The update replaces unlocked_ms only while it is 0, so the first unlock
    // time lasts: 40 at time 1000 stores (40, 0), 100 at 2000 stores (100, 2000), and 60 at 3000
    // changes nothing.
    const std::int64_t unlocked = percent >= 100.0 ? nowMs : 0;
    Transaction tx(_db);
    Statement st(_db,
                 "INSERT INTO achievements(account, id, percent, unlocked_ms) VALUES(?1, ?2, ?3, ?4)"
                 " ON CONFLICT(account, id) DO UPDATE SET percent = max(percent, excluded.percent),"
                 " unlocked_ms = CASE WHEN unlocked_ms = 0 THEN excluded.unlocked_ms ELSE unlocked_ms END");
    return (tx.Began() && st.Bind(account).Bind(id).Bind(percent).Bind(unlocked).Run() && tx.Commit()) ||
           Fail("cannot report the achievement", why);
}

bool ServicesStore::LoadAchievements(const std::string& account, std::vector<AchievementRecord>& out,
                                     std::string& why) {
    if (!_db && !Open(why)) return false;
    out.clear();
    Statement st(_db, "SELECT id, percent, unlocked_ms FROM achievements WHERE account = ? ORDER BY id");
    st.Bind(account);
    while (st.Row()) out.push_back({st.Text(0), st.Real(1), st.Int(2)});
    return st.Done() || Fail("cannot read the achievements", why);
}

// Gathers the heads, that is the versions with no superseded_by, and reduces them to one. Out is
// left alone when the result is Missing.
ServicesStore::Opened ServicesStore::OpenSaved(const std::string& account, const std::string& name,
                                               bool create, SavedGame& out, int& resolved, std::string& why) {
    resolved = 0;
    if (!_db && !Open(why)) return Opened::Failed;
    // Takes the write lock before reading, because resolving may write: no other installation can
    // add a head between the query and the updates.
    Transaction tx(_db);
    if (!tx.Began()) return Fail("cannot open the saved game", why), Opened::Failed;
    std::vector<SavedGame> heads;
    {
        Statement st(_db,
                     "SELECT version, played_ms, description FROM saved_versions"
                     " WHERE account = ? AND name = ? AND superseded_by IS NULL"
                     " ORDER BY played_ms DESC, version DESC");
        st.Bind(account).Bind(name);
        while (st.Row()) heads.push_back({name, st.Int(0), st.Int(1), st.Text(2), true});
        if (!st.Done()) return Fail("cannot open the saved game", why), Opened::Failed;
    }
    // Creating writes nothing. The version 0 handle only becomes a stored game when CommitSaved is
    // called with it.
    if (heads.empty()) {
        if (!create) return Opened::Missing;
        out = SavedGame{name, 0, 0, "", true};
        return Opened::Found;
    }
    // The longest played time wins; the others are superseded by it and dropped once old enough.
    out = heads.front();
    // The query sorts by played time and then by version, so index 0 is the winner and a tie goes
    // to the higher version. With heads 7 (5000 ms) and 8 (3000 ms), 7 stays, 8 gets superseded_by
    // = 7, and resolved is 1.
    for (std::size_t i = 1; i < heads.size(); ++i) {
        Statement st(_db, "UPDATE saved_versions SET superseded_by = ? WHERE version = ?");
        if (!st.Bind(out.version).Bind(heads[i].version).Run())
            return Fail("cannot resolve the saved game", why), Opened::Failed;
        ++resolved;
    }
    // With a single head nothing was written, so the transaction is left to roll back.
    if (resolved > 0 && !tx.Commit()) return Fail("cannot resolve the saved game", why), Opened::Failed;
    return Opened::Found;
}

// Version 0 has no row yet and reads as empty data with success. Otherwise account, name and
// version must all match, and a row that has since been dropped gives false with its own reason
// instead of an SQLite error.
bool ServicesStore::ReadSaved(const std::string& account, const SavedGame& game,
                              std::vector<std::uint8_t>& out, std::string& why) {
    if (!_db && !Open(why)) return false;
    out.clear();
    if (game.version == 0) return true;
    Statement st(_db, "SELECT data FROM saved_versions WHERE account = ? AND name = ? AND version = ?");
    st.Bind(account).Bind(game.name).Bind(game.version);
    if (st.Row()) {
        out = st.Blob(0);
        return true;
    }
    if (!st.Done()) return Fail("cannot read the saved game", why);
    why = "the saved game " + game.name + " changed since it was opened";
    return false;
}

// Inserts the new version, supersedes its base and trims old versions in one transaction, so a
// reader does not find both as heads or neither. Out receives the handle to use as base for the
// next commit; using the old one again would create a second head.
bool ServicesStore::CommitSaved(const std::string& account, const SavedGame& base, std::int64_t playedTimeMs,
                                const std::string& description, const std::vector<std::uint8_t>& data,
                                std::int64_t nowMs, SavedGame& out, std::string& why) {
    if (!_db && !Open(why)) return false;
    Transaction tx(_db);
    if (!tx.Began()) return Fail("cannot commit the saved game", why);
    {
        Statement st(
            _db,
            "INSERT INTO saved_versions(account, name, parent, played_ms, description, data, written_ms)"
            " VALUES(?, ?, ?, ?, ?, ?, ?)");
        if (!st.Bind(account)
                 .Bind(base.name)
                 .Bind(base.version)
                 .Bind(playedTimeMs)
                 .Bind(description)
                 .Bind(data)
                 .Bind(nowMs)
                 .Run())
            return Fail("cannot commit the saved game", why);
    }
    // The version column is the table's rowid, so this is the number just assigned. AUTOINCREMENT
    // does not reuse numbers, so an old handle cannot come to mean a newer row after its own was
    // deleted.
    const std::int64_t version = sqlite3_last_insert_rowid(_db);
    // Only the version this commit was made on is superseded: a commit another installation made on the
    // same version meanwhile stays a head beside this one, and the next open resolves the two.
    if (base.version != 0) {
        // The NULL test keeps the first successor. If 6 and then 7 are both committed on 5, 5
        // stays superseded by 6, and both 6 and 7 are heads.
        Statement st(
            _db, "UPDATE saved_versions SET superseded_by = ? WHERE version = ? AND superseded_by IS NULL");
        if (!st.Bind(version).Bind(base.version).Run()) return Fail("cannot commit the saved game", why);
    }
    {
        // Heads are not touched; of the superseded versions of this name, the newest kKeptVersions
        // (8) stay. With versions 1 to 10 and 10 as the only head, 1 to 9 are superseded, 2 to 9
        // are kept and 1 goes.
        Statement st(
            _db,
            "DELETE FROM saved_versions WHERE account = ?1 AND name = ?2 AND superseded_by IS NOT NULL"
            " AND version NOT IN (SELECT version FROM saved_versions WHERE account = ?1 AND name = ?2"
            " AND superseded_by IS NOT NULL ORDER BY version DESC LIMIT ?3)");
        if (!st.Bind(account).Bind(base.name).Bind(static_cast<std::int64_t>(kKeptVersions)).Run())
            return Fail("cannot commit the saved game", why);
    }
    if (!tx.Commit()) return Fail("cannot commit the saved game", why);
    out = SavedGame{base.name, version, playedTimeMs, description, true};
    return true;
}

// Version numbers only grow, so ordering by them gives the order of commits. The last column is 1
// for a head and 0 otherwise.
bool ServicesStore::ListVersions(const std::string& account, const std::string& name,
                                 std::vector<SavedVersion>& out, std::string& why) {
    if (!_db && !Open(why)) return false;
    out.clear();
    Statement st(_db,
                 "SELECT version, parent, played_ms, superseded_by IS NULL FROM saved_versions"
                 " WHERE account = ? AND name = ? ORDER BY version");
    st.Bind(account).Bind(name);
    while (st.Row()) out.push_back({st.Int(0), st.Int(1), st.Int(2), st.Int(3) != 0});
    return st.Done() || Fail("cannot list the saved game", why);
}

// Clearing, changes and the read-back share one transaction, so stored shows this call's changes
// with no other installation's write in between, and a failed change undoes the earlier ones. An
// empty change map without clearFirst just reads, though it still takes the write lock.
bool ServicesStore::KeyValueSync(const std::string& account, bool clearFirst,
                                 const std::map<std::string, std::optional<std::string>>& changes,
                                 std::int64_t nowMs, std::map<std::string, std::string>& stored,
                                 std::string& why) {
    if (!_db && !Open(why)) return false;
    Transaction tx(_db);
    if (!tx.Began()) return Fail("cannot synchronise the key-value store", why);
    if (clearFirst) {
        Statement st(_db, "DELETE FROM kv WHERE account = ?");
        if (!st.Bind(account).Run()) return Fail("cannot clear the key-value store", why);
    }
    for (const auto& [key, value] : changes) {
        // An optional without a value removes the key, and removing an absent key is no error. An
        // optional holding an empty string stores that string.
        if (value) {
            Statement st(_db,
                         "INSERT INTO kv(account, key, value, updated_ms) VALUES(?, ?, ?, ?)"
                         " ON CONFLICT(account, key) DO UPDATE SET value = excluded.value,"
                         " updated_ms = excluded.updated_ms");
            if (!st.Bind(account).Bind(key).Bind(*value).Bind(nowMs).Run())
                return Fail("cannot write the key-value store", why);
        } else {
            Statement st(_db, "DELETE FROM kv WHERE account = ? AND key = ?");
            if (!st.Bind(account).Bind(key).Run()) return Fail("cannot write the key-value store", why);
        }
    }
    stored.clear();
    {
        Statement st(_db, "SELECT key, value FROM kv WHERE account = ?");
        st.Bind(account);
        while (st.Row()) stored.emplace(st.Text(0), st.Text(1));
        if (!st.Done()) return Fail("cannot read the key-value store", why);
    }
    // Stored is filled before the commit, so use it only when the call returns true.
    return tx.Commit() || Fail("cannot synchronise the key-value store", why);
}

}  // namespace engine
