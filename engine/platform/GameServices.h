#pragma once
// The desktop's game-services layer, standing in for the phone platforms' own: an account (sign in, sign
// out), leaderboards, achievements, saved games whose diverging versions resolve to the longest played
// time, and a key-value cloud store. Everything is kept in a ServicesStore in a services folder, by default
// <data folder>/services, which the player may point at a synced directory so that installations share
// scores and saved games. Every operation returns at once: the store is worked on a thread of the layer's
// own, so that a slow or locked folder never holds up a frame, and every completion runs on the main loop
// (GameServicesModule) on a later frame than the call that asked for it, never inside it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/platform/ServicesStore.h"

namespace engine {

// Outcome of a saved-game operation. Success is the only one callers need to tell apart.
enum class ServiceStatus { Success, NotFound, NotSignedIn, Failed };

// An achievement the game declares: its identifier and the title its screen shows.
struct AchievementInfo {
    std::string id;
    std::string title;
};

// An achievement as the signed-in player has it.
struct AchievementState {
    std::string id;
    std::string title;
    double percent = 0;
    bool unlocked = false;
    std::int64_t unlockedMs = 0;
};

// The screens the layer shows; the game's UI implements them. The layer calls them on the main loop.
class GameServicesScreens {
public:
    virtual ~GameServicesScreens() = default;
    // Asks whether to sign in as account; the answer comes back through GameServices::AnswerSignInPrompt.
    virtual void ShowSignInPrompt(const std::string& account) = 0;
    virtual void ShowLeaderboard(const LeaderboardPage& page) = 0;
    virtual void ShowAchievements(const std::vector<AchievementState>& states) = 0;
};

class GameServices {
public:
    using Done = std::function<void(bool)>;
    using SavedGameDone = std::function<void(ServiceStatus, const SavedGame&)>;
    using DataDone = std::function<void(ServiceStatus, const std::vector<std::uint8_t>&)>;

    static constexpr int kDefaultBusyTimeoutMs = 2000;
    // Rows of a leaderboard screen.
    static constexpr int kLeaderboardRows = 10;
    // The file in the data folder that remembers the account this installation signed in with.
    static constexpr const char* kAccountFile = "services-account";

    struct Settings {
        std::string dataFolder;  // this installation's data folder; empty: Platform::DataFolder()
        std::string folder;      // the services folder; empty: <data folder>/services, made when missing
        std::string account;     // the account to sign in with; empty: the login name
        int busyTimeoutMs = kDefaultBusyTimeoutMs;
        std::vector<AchievementInfo> achievements;  // empty: any identifier is accepted
        bool debugLog = false;                      // a debug line for each operation
    };

    explicit GameServices(Settings settings);
    // Finishes the store work already asked for (a cloud write in flight is not lost), then stops; the
    // completions not delivered yet are dropped.
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The process-wide layer, made on first use with default settings.
    static GameServices& Shared();
    // Replaces the process-wide layer (start-up, tests); the old one finishes its work first.
    static void OpenShared(Settings settings);
    static void CloseShared();
    // The services folder named on the command line; it wins over the game's own setting.
    static void SetFolderOverride(std::string folder);
    static const std::string& FolderOverride();
    // Runs the due completions of every live layer (GameServicesModule calls it once a frame).
    static void PumpAll();

    const Settings& GetSettings() const { return _settings; }
    const std::string& Folder() const { return _settings.folder; }
    void SetDebugLog(bool on) { _settings.debugLog = on; }

    // ---- Account ----
    bool IsAuthenticated() const { return _authenticated; }
    // The signed-in account; empty while signed out.
    const std::string& LocalUser() const { return _user; }
    // Signs in: silently with the account this installation signed in with before, otherwise after the
    // sign-in prompt (when screens are set; without screens the account is taken as it is). A folder that
    // is missing, unusable or locked fails with a log line. Calls done(success) on a later frame; a
    // sign-in already under way takes done as well. Already signed in: done(true) on a later frame.
    void Authenticate(Done done);
    // Signs out and forgets the account this installation used; the next sign-in asks again.
    void SignOut();
    // The player's answer to the sign-in prompt; nothing when no prompt is waiting.
    void AnswerSignInPrompt(bool yes);
    // The answer for every layer whose prompt waits (the prompt screen does not know which asked).
    static void AnswerWaitingPrompts(bool yes);
    bool SignInPromptWaiting() const { return _promptWaiting; }

    // ---- Leaderboards ----
    // Keeps the better of the account's stored score and score. Signed out: done(false). While a score
    // check is set, a score is taken only when the check passes on its proof (run on the layer's thread).
    void ReportScore(const std::string& board, std::int64_t score, Done done, std::string proof = {});
    // The check a score's proof must pass (the game re-simulates the run's replay); empty: none.
    using ScoreCheck = std::function<bool(std::int64_t score, const std::string& proof, std::string& why)>;
    static void SetScoreVerifier(ScoreCheck check);
    void LoadLeaderboard(const std::string& board, std::function<void(bool, const LeaderboardPage&)> done);
    // Shows the leaderboard screen (without screens, its rows as log lines).
    void ShowLeaderboard(const std::string& board);

    // ---- Achievements ----
    // Raises an achievement's progress; 100 unlocks it. An identifier the game did not declare fails.
    void ReportProgress(const std::string& id, double percent, Done done);
    // Every declared achievement with the player's state, in declared order (then undeclared ones).
    void LoadAchievements(std::function<void(bool, const std::vector<AchievementState>&)> done);
    // Shows the achievements screen (without screens, the states as log lines).
    void ShowAchievements();

    // ---- Saved games ----
    // Opens the saved game name, resolving diverging versions by the longest played time. A name never
    // committed opens as an empty version-0 game when create is set, and is NotFound otherwise.
    void OpenSavedGame(const std::string& name, bool create, SavedGameDone done);
    // The data of an opened game (empty for a version-0 game).
    void ReadSavedGame(const SavedGame& game, DataDone done);
    // Writes a new version of an opened game, with its played time and description.
    void CommitSavedGame(const SavedGame& game, std::int64_t playedTimeMs, const std::string& description,
                         std::vector<std::uint8_t> data, SavedGameDone done);
    // Every version kept of a name (tests, tools).
    void ListSavedVersions(const std::string& name,
                           std::function<void(bool, const std::vector<SavedVersion>&)> done);

    // ---- Key-value cloud store (the configured account; no sign-in needed) ----
    // Reads from what this installation holds; empty when absent.
    std::string KeyValueGet(const std::string& key) const;
    // Changes what this installation holds; Synchronize sends it.
    void KeyValueSet(const std::string& key, const std::string& value);
    // Removes every entry, here and, at the next Synchronize, in the store.
    void KeyValueRemoveAll();
    // Sends the changes and takes the store's entries; done(success) on a later frame.
    void KeyValueSynchronize(Done done = {});

    // ---- Screens and the frame ----
    // The screens of every layer, or null. Removing them while a sign-in prompt waits answers it with no.
    static void SetScreens(GameServicesScreens* screens);
    static GameServicesScreens* Screens();
    // Runs the completions posted before this frame.
    void Pump();
    // Blocks until the store work asked for so far is done (tests, shutdown); completions still wait for
    // the next Pump.
    void WaitIdle();
    // True while store work or completions are outstanding (a prompt waiting for the player is not).
    bool Busy() const;
    // Carries the work under way to its end outside the frame loop (exit): waits for the store and runs
    // every completion, and what they ask for in turn, a few rounds at most. A waiting prompt is answered no.
    void Finish();
    static void FinishAll();

private:
    using Completion = std::function<void()>;
    using Work = std::function<Completion(ServicesStore&)>;
    struct Job {
        std::uint64_t frame;
        Work work;
    };
    struct Ready {
        std::uint64_t frame;
        Completion run;
    };

    // Queues work for the store thread; the completion it returns runs on a later frame.
    void Post(Work work);
    // Runs fn on a later frame.
    void Later(Completion fn);
    void WorkerLoop();
    void FinishSignIn(bool success, const std::string& account, const std::string& why);
    void SignInAs(const std::string& account);
    void Debug(const std::string& line) const;
    std::string AccountFilePath() const;

    Settings _settings;
    bool _createFolder = false;
    std::string _configuredAccount;

    // Main-thread state.
    bool _authenticated = false;
    bool _signingIn = false;
    bool _promptWaiting = false;
    std::uint64_t _signInRound = 0;
    std::string _user;
    std::vector<Done> _signInWaiters;
    std::map<std::string, std::string> _kv;
    std::map<std::string, std::optional<std::string>> _kvChanges;
    bool _kvClear = false;

    // Shared with the store thread.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    std::vector<Ready> _ready;
    std::vector<Ready> _running;
    bool _working = false;
    bool _stop = false;
    std::thread _worker;
    std::unique_ptr<ServicesStore> _store;
};

// Delivers the layer's completions at the start of each frame, with the platform's other events.
class GameServicesModule : public AppModule {
public:
    void PollInput() override { GameServices::PumpAll(); }
};

}  // namespace engine
