#pragma once
// Key-value preferences (ints and texts) in one SQLite database in the data folder.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A store of int and text values by key. Writes are visible at once; Save() commits them, after which a
// killed process loses nothing. A damaged database file is moved aside, logged, and a fresh one opened.
class Preferences {
public:
    // Opens (or creates) the database at path.
    explicit Preferences(std::string path);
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
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Commits every write so far.
    void Save();

    // Every key with its stored form, for tools ("int" or "text").
    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string textValue;
    };
    std::vector<Entry> List() const;

    const std::string& Path() const { return _path; }

private:
    struct Value {
        bool isInt = false;
        int intValue = 0;
        std::string textValue;
    };
    void Open();
    void Close();
    void Begin();
    void Exec(const char* sql);
    bool Healthy();
    void MoveAside();
    void Load();
    void Put(std::string_view key, const Value& value);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _inTransaction = false;
    // Reads are served from memory; the database is written through.
    std::unordered_map<std::string, Value> _values;
};

}  // namespace engine
