#pragma once
// Key-value preferences (ints and texts) in one SQLite database in the data folder.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A store of int and text values by key. Reads are served from what was read at opening plus this process's
// own writes; writes are visible at once and Save() commits them, after which a killed process loses
// nothing. Other programs may use the same database at once (each waits up to the busy timeout for the
// other's write). A damaged database file (not a database, failing its integrity check, or another
// program's tables) is moved aside under a fresh name, logged, and a fresh one made; a busy, locked,
// read-only or unreadable one is never moved. A database that cannot be written is read as it is and every
// write fails with a log line; one that cannot be read leaves the store empty and unwritable.
class Preferences {
public:
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    // Opens (or creates) the database at path.
    explicit Preferences(std::string path, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    // Saves what is pending (a failure is logged) and closes.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The process-wide store, opened on first use at <data folder>/prefs.db (see Platform).
    static Preferences& Shared();
    // Replaces the process-wide store (tests, --data-dir); closes the old one after saving it.
    static void OpenShared(const std::string& path);
    // Saves and closes the process-wide store.
    static void CloseShared();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // The writes change the values at once and are committed by Save(). They return false when the store
    // cannot be written at all (see Writable()); the value is then kept for this run only.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Commits every write so far; true when they reached the disk (or nothing was pending). On false the
    // reason is logged and in LastError(), and the writes stay pending for the next Save().
    bool Save();
    // Forgets the writes not saved yet, so that closing does not try them again (a tool that reported the
    // failure and gives up). The values in memory stay as written.
    void DropPending();

    // Every key with its stored form, for tools ("int" or "text").
    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string textValue;
    };
    std::vector<Entry> List() const;

    const std::string& Path() const { return _path; }
    // False when the database could not be read (busy past the timeout, no permission, damaged but in use
    // elsewhere): the values are then only this run's own.
    bool Readable() const { return _readable; }
    // False when writes cannot reach the disk (read-only or unreadable folder or file, no database).
    bool Writable() const { return _db != nullptr && _writable; }
    // Why the store is not readable or writable, or why the last Save() failed; empty when all went well.
    const std::string& LastError() const { return _lastError; }

private:
    struct Value {
        bool isInt = false;
        int intValue = 0;
        std::string textValue;
    };
    enum class Outcome { Ok, Damaged, Unreadable };

    void Open();
    Outcome TryOpen(std::string& reason);
    Outcome Connect(const std::string& name, int flags, std::string& reason);
    Outcome Inspect(std::string& reason);
    bool PrepareWrites(std::string& reason, int& rc);
    bool MoveAside(const std::string& reason);
    void Close();
    bool Put(std::string_view key, std::optional<Value> value);
    bool Fail(const std::string& reason);
    static int BusyWait(void* self, int count);

    std::string _path;
    int _busyTimeoutMs;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _readable = false;
    bool _writable = false;
    bool _hasTable = false;
    bool _clearAll = false;
    std::string _lastError;
    // Reads are served from memory.
    std::unordered_map<std::string, Value> _values;
    // Writes since the last successful Save(): a value to store, or nothing to delete the key.
    std::map<std::string, std::optional<Value>, std::less<>> _pending;
};

}  // namespace engine
