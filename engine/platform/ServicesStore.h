#pragma once
// The game-services store: accounts, leaderboards, achievements, saved-game versions and key-value
// entries in one SQLite database, services.db, in the services folder. Several installations may share
// the folder (a synced directory): each writes in short transactions and waits up to a busy timeout for
// the others. Used from one thread only (the game-services worker); every value is a bound parameter.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// One saved game as opened: its version (0 for a name never committed) and what that version says.
struct SavedGame {
    std::string name;
    std::int64_t version = 0;
    std::int64_t playedTimeMs = 0;
    std::string description;
    // Set once the platform opened it; a default value stands for no saved game.
    bool open = false;
};

// One row of a leaderboard. Equal scores share a rank; the next rank counts them all ("1, 2, 2, 4").
struct LeaderboardEntry {
    int rank = 0;
    std::string account;
    std::int64_t score = 0;
};

// The top of a leaderboard and the signed-in player's own row (rank 0 when they have no score).
struct LeaderboardPage {
    std::string board;
    std::vector<LeaderboardEntry> top;
    LeaderboardEntry player;
};

// An achievement as the store keeps it for one account.
struct AchievementRecord {
    std::string id;
    double percent = 0;
    std::int64_t unlockedMs = 0;  // 0 while locked
};

// One saved-game version, for tools and tests.
struct SavedVersion {
    std::int64_t version = 0;
    std::int64_t parent = 0;
    std::int64_t playedTimeMs = 0;
    bool head = false;  // not superseded by a later commit or a resolution
};

class ServicesStore {
public:
    static constexpr const char* kFileName = "services.db";
    // Saved-game versions kept per name beyond the current ones.
    static constexpr int kKeptVersions = 8;

    // folder: where services.db lives; createFolder: make the folder when it is missing (the default
    // folder inside the data folder); a folder the player named must exist.
    ServicesStore(std::string folder, bool createFolder, int busyTimeoutMs);
    ~ServicesStore();
    ServicesStore(const ServicesStore&) = delete;
    ServicesStore& operator=(const ServicesStore&) = delete;

    const std::string& Folder() const { return _folder; }

    // Opens the database when it is not open and checks that it can be written now. False, with the
    // reason, for a missing or unusable folder, a file that is no database of ours, or a lock held past
    // the busy timeout.
    bool Ready(std::string& why);
    // Makes the account known.
    bool EnsureAccount(const std::string& account, std::int64_t nowMs, std::string& why);

    // Keeps the better of the stored and the given score.
    bool SubmitScore(const std::string& board, const std::string& account, std::int64_t score,
                     std::int64_t nowMs, std::string& why);
    bool LoadBoard(const std::string& board, const std::string& account, int top, LeaderboardPage& out,
                   std::string& why);

    // Raises the progress of an achievement (never lowers it); 100 or more unlocks it.
    bool ReportAchievement(const std::string& account, const std::string& id, double percent,
                           std::int64_t nowMs, std::string& why);
    bool LoadAchievements(const std::string& account, std::vector<AchievementRecord>& out, std::string& why);

    enum class Opened { Found, Missing, Failed };
    // Opens the newest saved game of that name. Diverging versions (commits made on the same version by
    // different installations) are resolved here: the one with the longest played time stays, the others
    // are superseded by it; resolved counts them. A missing name gives a version-0 handle when create is
    // set, Missing otherwise.
    Opened OpenSaved(const std::string& account, const std::string& name, bool create, SavedGame& out,
                     int& resolved, std::string& why);
    // The data of an opened version; false when it is gone (superseded and dropped since).
    bool ReadSaved(const std::string& account, const SavedGame& game, std::vector<std::uint8_t>& out,
                   std::string& why);
    // Writes a new version on top of the opened one.
    bool CommitSaved(const std::string& account, const SavedGame& base, std::int64_t playedTimeMs,
                     const std::string& description, const std::vector<std::uint8_t>& data,
                     std::int64_t nowMs, SavedGame& out, std::string& why);
    // Every version of a name kept, oldest first.
    bool ListVersions(const std::string& account, const std::string& name, std::vector<SavedVersion>& out,
                      std::string& why);

    // Key-value entries: a value to store or nothing to remove, then every entry as stored.
    bool KeyValueSync(const std::string& account, bool clearFirst,
                      const std::map<std::string, std::optional<std::string>>& changes, std::int64_t nowMs,
                      std::map<std::string, std::string>& stored, std::string& why);

private:
    bool Open(std::string& why);
    void Close();
    bool Exec(const char* sql, std::string& why);
    bool Fail(const std::string& what, std::string& why);

    std::string _folder;
    bool _createFolder;
    int _busyTimeoutMs;
    sqlite3* _db = nullptr;
};

}  // namespace engine
