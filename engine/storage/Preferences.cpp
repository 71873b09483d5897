#include "engine/storage/Preferences.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

std::unique_ptr<Preferences>& SharedSlot() {
    static std::unique_ptr<Preferences> shared;
    return shared;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

Preferences::Preferences(std::string path) : _path(std::move(path)) { Open(); }

Preferences::~Preferences() {
    Save();
    Close();
}

Preferences& Preferences::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<Preferences>(Platform::DataFolder() + "/prefs.db");
    return *slot;
}

void Preferences::OpenShared(const std::string& path) {
    auto& slot = SharedSlot();
    slot.reset();
    slot = std::make_unique<Preferences>(path);
}

void Preferences::CloseShared() { SharedSlot().reset(); }

void Preferences::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("Preferences: ") + (err ? err : "error") + " in: " + sql);
        sqlite3_free(err);
    }
}

bool Preferences::Healthy() {
    // A file that is not a database, or a damaged one, fails here rather than later on a write.
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!ok) return false;
    char* err = nullptr;
    int rc = sqlite3_exec(_db,
                          "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
                          " is_int INTEGER NOT NULL, int_value INTEGER, text_value TEXT)",
                          nullptr, nullptr, &err);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

void Preferences::MoveAside() {
    std::string aside = _path + ".damaged-" + Timestamp();
    std::error_code ec;
    std::filesystem::rename(_path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignore;
        std::filesystem::rename(_path + suffix, aside + suffix, ignore);
    }
    if (ec)
        Log::Error("Preferences: damaged database " + _path + " could not be moved aside (" + ec.message() + ")");
    else
        Log::Error("Preferences: damaged database moved aside to " + aside + "; starting with empty preferences");
}

void Preferences::Open() {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(_path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK && Healthy()) break;
        Close();
        if (attempt == 0) {
            MoveAside();
        } else {
            Log::Error("Preferences: cannot open " + _path + "; preferences are kept in memory only");
            return;
        }
    }
    sqlite3_busy_timeout(_db, 2000);
    sqlite3_prepare_v2(_db,
                       "INSERT INTO prefs(key, is_int, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"
                       " ON CONFLICT(key) DO UPDATE SET is_int=?2, int_value=?3, text_value=?4",
                       -1, &_upsert, nullptr);
    sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key=?1", -1, &_delete, nullptr);
    Load();
}

void Preferences::Load() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, is_int, int_value, text_value FROM prefs", -1, &st, nullptr) !=
        SQLITE_OK)
        return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Value v;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        v.isInt = sqlite3_column_int(st, 1) != 0;
        v.intValue = sqlite3_column_int(st, 2);
        if (const unsigned char* t = sqlite3_column_text(st, 3))
            v.textValue.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, 3)));
        _values[std::move(key)] = std::move(v);
    }
    sqlite3_finalize(st);
}

void Preferences::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _inTransaction = false;
}

void Preferences::Begin() {
    if (_inTransaction || !_db) return;
    Exec("BEGIN");
    _inTransaction = true;
}

void Preferences::Put(std::string_view key, const Value& v) {
    _values[std::string(key)] = v;
    if (!_db) return;
    Begin();
    sqlite3_reset(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_upsert, 2, v.isInt ? 1 : 0);
    if (v.isInt) {
        sqlite3_bind_int(_upsert, 3, v.intValue);
        sqlite3_bind_null(_upsert, 4);
    } else {
        sqlite3_bind_null(_upsert, 3);
        sqlite3_bind_text(_upsert, 4, v.textValue.data(), static_cast<int>(v.textValue.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(_upsert) != SQLITE_DONE)
        Log::Error(std::string("Preferences: write failed: ") + sqlite3_errmsg(_db));
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(std::string(key));
    return (it != _values.end() && it->second.isInt) ? it->second.intValue : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(std::string(key));
    return (it != _values.end() && !it->second.isInt) ? it->second.textValue : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, Value{true, value, {}}); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, Value{false, 0, std::string(value)});
}

bool Preferences::HasKey(std::string_view key) const { return _values.count(std::string(key)) != 0; }

void Preferences::DeleteKey(std::string_view key) {
    _values.erase(std::string(key));
    if (!_db) return;
    Begin();
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(_delete);
}

void Preferences::DeleteAll() {
    _values.clear();
    if (!_db) return;
    Begin();
    Exec("DELETE FROM prefs");
}

void Preferences::Save() {
    if (!_inTransaction || !_db) return;
    Exec("COMMIT");
    _inTransaction = false;
}

std::vector<Preferences::Entry> Preferences::List() const {
    std::vector<Entry> out;
    for (auto& [k, v] : _values) out.push_back({k, v.isInt, v.intValue, v.textValue});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
