/*
 * Runs game services (sign-in, leaderboards, achievements, saved games, a key-value store) over a
 * local ServicesStore that is used on one worker thread per layer. A public call captures what it
 * needs, including the current user, and queues a Work through Post; the worker runs it and may
 * hand back a Completion, which Pump runs on a later frame or Finish runs at once. Account state,
 * waiters and the key-value maps are touched by calls and completions, not by the work itself, so
 * they need no lock; the mutex guards the queues and the worker's flags. Pump or Finish has to be
 * called for callbacks to arrive.
 */
#include "engine/platform/GameServices.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"

namespace engine {
namespace {

std::unique_ptr<GameServices>& SharedSlot() {
    static std::unique_ptr<GameServices> shared;
    return shared;
}

// A function-local static is built on first use, so code running during static initialisation can
// set the folder without depending on initialisation order.
std::string& OverrideSlot() {
    static std::string folder;
    return folder;
}

// Every live layer, for the frame's pump. Main thread only. Never destroyed, so that the shared layer
// can still leave it when static objects go at exit.
std::vector<GameServices*>& Live() {
    static auto* live = new std::vector<GameServices*>();
    return *live;
}

// One set of screens for all layers, not owned here. Null means a headless run: sign-in goes ahead
// without a prompt, and leaderboards and achievements are written to the log instead.
GameServicesScreens* gScreens = nullptr;

// Tries the USER variable, then the system's login name, then "Player". An empty answer counts as
// none, so the result is not empty.
std::string LoginName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    char name[256];
    if (getlogin_r(name, sizeof name) == 0 && name[0]) return name;
    return "Player";
}

// An account name as one line of text: no control characters, at most 64 bytes.
std::string CleanAccount(std::string name) {
    // The account is written to a file as one line and read back with getline, so a newline left
    // in the name would make the remembered name differ from the configured one at each start. The
    // cast matters where char is signed: bytes from 0x80 up would be negative, compare below 0x20
    // and be stripped from UTF-8 names.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (name.size() > 64) name.resize(64);
    // Tested last, because stripping can empty a name that had characters. Since the result is not
    // empty, it can't match the "" that ReadAccountFile gives for a missing file.
    return name.empty() ? "Player" : name;
}

// Gives "" for a missing, unreadable or empty file alike; sign-in takes all three as nobody
// remembered.
std::string ReadAccountFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in && std::getline(in, line)) return line;
    return "";
}

const char* StatusName(ServiceStatus s) {
    switch (s) {
        case ServiceStatus::Success:
            return "success";
        case ServiceStatus::NotFound:
            return "not found";
        case ServiceStatus::NotSignedIn:
            return "not signed in";
        default:
            return "failed";
    }
}

}  // namespace

// The order matters: the default services folder is built from dataFolder, so that is filled in
// first, and _createFolder has to be read before the default makes folder non-empty. A folder
// given by the caller therefore reaches the store with _createFolder false.
GameServices::GameServices(Settings settings) : _settings(std::move(settings)) {
    if (_settings.dataFolder.empty()) _settings.dataFolder = Platform::DataFolder();
    _createFolder = _settings.folder.empty();
    if (_createFolder) _settings.folder = (std::filesystem::path(_settings.dataFolder) / "services").string();
    _configuredAccount = CleanAccount(_settings.account.empty() ? LoginName() : _settings.account);
    _store = std::make_unique<ServicesStore>(_settings.folder, _createFolder, _settings.busyTimeoutMs);
    Live().push_back(this);
}

// Blocks until the worker has done the queued jobs. Their completions are not run but dropped with
// the layer, so a caller that needs the answers calls Finish first.
GameServices::~GameServices() {
    {
        // Set under the lock, so that a worker between testing its condition and going to sleep
        // can't miss the wake-up and leave join waiting forever.
        std::unique_lock lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // No thread exists if nothing was ever posted. The join comes before the members go, since the
    // worker still uses _store and the queues.
    if (_worker.joinable()) _worker.join();
    std::erase(Live(), this);
}

GameServices& GameServices::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<GameServices>(Settings{});
    return *slot;
}

void GameServices::OpenShared(Settings settings) {
    auto& slot = SharedSlot();
    // The old layer goes before the new one is built: its destructor finishes queued writes, so
    // two shared layers don't have the same folder open at once. References taken earlier from
    // Shared are dead after this.
    slot.reset();
    slot = std::make_unique<GameServices>(std::move(settings));
}

// A later call to Shared makes a new layer with default settings.
void GameServices::CloseShared() {
    SharedSlot().reset();
}

void GameServices::SetFolderOverride(std::string folder) {
    OverrideSlot() = std::move(folder);
}

const std::string& GameServices::FolderOverride() {
    return OverrideSlot();
}

void GameServices::PumpAll() {
    // A completion may make or remove a layer: walk a copy taken before any runs.
    const std::size_t count = Live().size();
    // A layer made by a completion is appended beyond count and waits for the next pump. The size
    // is read again each turn because a completion can also shrink the list.
    for (std::size_t i = 0; i < count && i < Live().size(); ++i) Live()[i]->Pump();
}

// ---- The store thread ----

void GameServices::Post(Work work) {
    {
        std::lock_guard lock(_mutex);
        // The frame of the call travels with the job, and Pump compares it later. It is taken
        // here, not when the work ends, so slow work does not wait an extra frame.
        _jobs.push_back({Time::FrameCount(), std::move(work)});
        // The thread starts with the first job, so a layer that is never used costs none.
        if (!_worker.joinable()) _worker = std::thread([this] { WorkerLoop(); });
    }
    _wake.notify_one();
}

void GameServices::Later(Completion fn) {
    // Through the store thread's queue, so that completions keep the order of their calls.
    Post([fn = std::move(fn)](ServicesStore&) { return fn; });
}

// Takes jobs one at a time in the order posted, which is what makes results and completions come
// out in call order.
void GameServices::WorkerLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        // Waking with an empty queue can only mean _stop, which the next test relies on.
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        // Asked to stop: the work already queued is still done, so a cloud write is not lost at exit.
        if (_jobs.empty()) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        // The job has already left _jobs, so without this flag WaitIdle and Busy would take the
        // layer for idle while the store is still working.
        _working = true;
        // Store work can be slow; with the lock released, the main thread can go on posting and
        // pumping meanwhile.
        lock.unlock();
        Completion done = job.work(*_store);
        // Frees what the job captured, such as a saved game's bytes, before the lock is taken
        // again.
        job.work = nullptr;
        lock.lock();
        // Pushed before _working is cleared and under the same lock, so whoever returns from
        // WaitIdle finds the completion already in _ready. Work that returned nullptr leaves
        // nothing to run.
        if (done) _ready.push_back({job.frame, std::move(done)});
        _working = false;
        if (_jobs.empty()) _idle.notify_all();
    }
}

// Waits for the store work only; completions may still be left in _ready.
void GameServices::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && !_working; });
}

// Stays true until a pump has taken the last completion, unlike the condition in WaitIdle.
bool GameServices::Busy() const {
    std::lock_guard lock(_mutex);
    return !_jobs.empty() || _working || !_ready.empty();
}

void GameServices::Pump() {
    const std::uint64_t frame = Time::FrameCount();
    {
        std::lock_guard lock(_mutex);
        if (_ready.empty()) return;
        // Only what was posted on an earlier frame: a completion never runs in the frame of its call.
        for (auto it = _ready.begin(); it != _ready.end();) {
            // A job posted in frame 10 and finished at once is left alone by a pump in frame 10
            // and runs in frame 11. Callers can count on their callback not running inside the
            // call.
            if (it->frame != frame) {
                _running.push_back(std::move(*it));
                it = _ready.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Run with the lock released, because callbacks often call back into this class and Post takes
    // the same mutex.
    for (Ready& r : _running) r.run();
    _running.clear();
}

// Brings outstanding work to an end without waiting for frames. A waiting prompt is declined
// first, since nobody may be there to answer it. Completions can post more work, so it goes round
// again: a sign-in without a prompt needs one round for the readiness check and a second for the
// account. The limit of 8 ends a chain of completions that keeps posting.
void GameServices::Finish() {
    constexpr int kRounds = 8;
    AnswerSignInPrompt(false);
    for (int round = 0; round < kRounds; ++round) {
        WaitIdle();
        {
            std::lock_guard lock(_mutex);
            if (_ready.empty()) return;
            // Takes every completion whatever its frame, unlike Pump.
            _running.swap(_ready);
        }
        for (Ready& r : _running) r.run();
        _running.clear();
    }
}

void GameServices::FinishAll() {
    // Walks a copy, because completions run here and can create a layer, which may reallocate the
    // live list under the loop.
    for (GameServices* layer : std::vector<GameServices*>(Live())) layer->Finish();
}

void GameServices::Debug(const std::string& line) const {
    if (_settings.debugLog) Log::Debug("Game services: " + line);
}

std::string GameServices::AccountFilePath() const {
    return (std::filesystem::path(_settings.dataFolder) / kAccountFile).string();
}

// ---- Account ----

void GameServices::Authenticate(Done done) {
    if (_authenticated) {
        Later([done = std::move(done)] {
            if (done) done(true);
        });
        return;
    }
    // An empty callback is not stored, so FinishSignIn can call each waiter without a test.
    // Callers arriving during a sign-in join the same list and share its result.
    if (done) _signInWaiters.push_back(std::move(done));
    if (_signingIn) return;
    _signingIn = true;
    // The completions of a sign-in carry this number and do nothing once it has moved on. SignOut
    // raises it too: a first sign-in is round 1, signing out makes it 2, the next sign-in is 3.
    const std::uint64_t round = ++_signInRound;
    Debug("signing in to " + _settings.folder);
    const std::string accountFile = AccountFilePath();
    // The store check and the file read happen on the worker; the choice between failing, signing
    // in and prompting is made in the completion, where account state and screens may be touched.
    Post([this, round, accountFile](ServicesStore& store) -> Completion {
        std::string why;
        const bool ready = store.Ready(why);
        std::string remembered = ready ? ReadAccountFile(accountFile) : "";
        return [this, round, ready, why, remembered] {
            if (round != _signInRound) return;
            if (!ready) {
                FinishSignIn(false, "", why);
            } else if (remembered == _configuredAccount || !gScreens) {
                // Signed in here before, or nobody to ask (a headless run): no prompt.
                SignInAs(_configuredAccount);
            } else {
                _promptWaiting = true;
                gScreens->ShowSignInPrompt(_configuredAccount);
            }
        };
    });
}

void GameServices::AnswerSignInPrompt(bool yes) {
    if (!_promptWaiting) return;
    // Cleared before acting, so a second answer to the same prompt does nothing.
    _promptWaiting = false;
    if (yes) {
        SignInAs(_configuredAccount);
        return;
    }
    const std::uint64_t round = _signInRound;
    // Goes through the queue, so the waiting callbacks don't run inside the screen's own call.
    Later([this, round] {
        if (round == _signInRound) FinishSignIn(false, "", "the player chose not to sign in");
    });
}

void GameServices::AnswerWaitingPrompts(bool yes) {
    for (GameServices* layer : std::vector<GameServices*>(Live())) layer->AnswerSignInPrompt(yes);
}

// Second half of a sign-in, reached with or without a prompt. The account is remembered only once
// the store has accepted it.
void GameServices::SignInAs(const std::string& account) {
    const std::uint64_t round = _signInRound;
    const std::string accountFile = AccountFilePath();
    Post([this, round, account, accountFile](ServicesStore& store) -> Completion {
        std::string why;
        bool ok = store.EnsureAccount(account, WallClock::NowMs(), why);
        if (ok) {
            std::ofstream out(accountFile, std::ios::trunc);
            out << account << "\n";
            // Not remembering only means the prompt comes again next time; the sign-in stands.
        }
        return [this, round, ok, account, why] {
            if (round == _signInRound) FinishSignIn(ok, account, why);
        };
    });
}

// Ends a sign-in either way. The state is set before the waiters run, so they see the result and
// may call Authenticate again, even to retry after a failure.
void GameServices::FinishSignIn(bool success, const std::string& account, const std::string& why) {
    _signingIn = false;
    _authenticated = success;
    _user = success ? account : "";
    if (success)
        Log::Info("Game services: signed in as " + account);
    else
        Log::Warning("Game services: sign-in failed (" + why + "); playing signed out");
    std::vector<Done> waiters;
    // Swapped out first: a waiter that calls Authenticate may add to _signInWaiters, which would
    // upset a loop over that same vector.
    waiters.swap(_signInWaiters);
    for (Done& d : waiters) d(success);
}

void GameServices::SignOut() {
    if (!_authenticated) return;
    _authenticated = false;
    Log::Info("Game services: " + _user + " signed out");
    _user.clear();
    // Makes any completion left from the earlier sign-in stale.
    ++_signInRound;
    const std::string accountFile = AccountFilePath();
    // Queued behind the sign-in's own write of this file, so the removal can't be overtaken by it.
    // A failed removal is ignored through the error code.
    Post([accountFile](ServicesStore&) -> Completion {
        std::error_code ec;
        std::filesystem::remove(accountFile, ec);
        return nullptr;
    });
}

void GameServices::SetScreens(GameServicesScreens* screens) {
    gScreens = screens;
    if (screens) return;
    // With the screens gone nobody could answer, and the sign-in would hang with its waiters.
    // Declining only posts work, so the live list doesn't change during this loop.
    for (GameServices* layer : Live())
        if (layer->_promptWaiting) layer->AnswerSignInPrompt(false);
}

GameServicesScreens* GameServices::Screens() {
    return gScreens;
}

// ---- Leaderboards ----

namespace {
GameServices::ScoreCheck& ScoreVerifier() {
    static GameServices::ScoreCheck check;
    return check;
}
}  // namespace

// The check is shared by all layers. ReportScore copies it into each job and it runs on that
// layer's store thread, so it must not rely on running on the main thread; scores already queued
// keep the check they were posted with.
void GameServices::SetScoreVerifier(ScoreCheck check) {
    ScoreVerifier() = std::move(check);
}

void GameServices::ReportScore(const std::string& board, std::int64_t score, Done done, std::string proof) {
    if (!_authenticated) {
        Later([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    Debug("score " + std::to_string(score) + " to " + board);
    // The user is captured now, so signing out or changing account before the job runs doesn't
    // move the score to someone else.
    Post([this, board, score, user = _user, done = std::move(done), proof = std::move(proof),
          check = ScoreVerifier()](ServicesStore& store) -> Completion {
        std::string why;
        // With no check set, nothing is refused. A refused score doesn't reach the store.
        const bool refused = check && !check(score, proof, why);
        if (refused) why = "score " + std::to_string(score) + " refused: " + why;
        const bool ok = !refused && store.SubmitScore(board, user, score, WallClock::NowMs(), why);
        return [this, ok, refused, why, done] {
            // A refusal is the player's business, not only a debugging aid: always a line.
            if (refused)
                Log::Warning("Leaderboard: " + why);
            else if (!ok)
                Debug(why);
            if (done) done(ok);
        };
    });
}

// Needs no sign-in; when signed out the store is asked with an empty user.
void GameServices::LoadLeaderboard(const std::string& board,
                                   std::function<void(bool, const LeaderboardPage&)> done) {
    Post([this, board, user = _user, done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        LeaderboardPage page;
        const bool ok = store.LoadBoard(board, user, kLeaderboardRows, page, why);
        return [this, ok, why, page = std::move(page), done] {
            if (!ok) Debug(why);
            if (done) done(ok, page);
        };
    });
}

void GameServices::ShowLeaderboard(const std::string& board) {
    if (!_authenticated) {
        Log::Info("Game services: the leaderboard needs a signed-in player");
        return;
    }
    LoadLeaderboard(board, [this](bool ok, const LeaderboardPage& page) {
        if (!ok) {
            Log::Warning("Game services: the leaderboard " + page.board + " could not be read");
            return;
        }
        // Looked up when the page arrives, not when it was asked for, since the screens may have
        // been set or removed in between.
        if (gScreens) {
            gScreens->ShowLeaderboard(page);
            return;
        }
        Log::Info("Leaderboard " + page.board + ":");
        for (const LeaderboardEntry& e : page.top)
            Log::Info("  " + std::to_string(e.rank) + ". " + e.account + " " + std::to_string(e.score));
    });
}

// ---- Achievements ----

void GameServices::ReportProgress(const std::string& id, double percent, Done done) {
    const auto& declared = _settings.achievements;
    // An empty list of declared achievements accepts any non-empty id. With "a" and "b" declared,
    // "c" is answered with false and not sent to the store.
    const bool known = declared.empty() || std::any_of(declared.begin(), declared.end(),
                                                       [&](const AchievementInfo& a) { return a.id == id; });
    if (!_authenticated || !known || id.empty()) {
        if (!known || id.empty()) Debug("no achievement \"" + id + "\"");
        Later([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    Debug("achievement " + id + " at " + std::to_string(percent));
    Post([this, id, percent, user = _user, done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        const bool ok = store.ReportAchievement(user, id, percent, WallClock::NowMs(), why);
        return [this, ok, why, done] {
            if (!ok) Debug(why);
            if (done) done(ok);
        };
    });
}

void GameServices::LoadAchievements(std::function<void(bool, const std::vector<AchievementState>&)> done) {
    Post([this, user = _user, done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        std::vector<AchievementRecord> records;
        const bool ok = store.LoadAchievements(user, records, why);
        return [this, ok, why, records = std::move(records), done] {
            if (!ok) Debug(why);
            std::vector<AchievementState> states;
            // Declared achievements come first, in their declared order, so those without a record
            // are listed too. With A and B declared and records for B and X, the result is A, B,
            // X. If loading fails, the callback still gets the declared ones along with false.
            for (const AchievementInfo& a : _settings.achievements) states.push_back({a.id, a.title});
            for (const AchievementRecord& r : records) {
                auto it = std::find_if(states.begin(), states.end(),
                                       [&](const AchievementState& s) { return s.id == r.id; });
                // An undeclared record has no title, so its id serves as one. The iterator is
                // taken from insert because growing the vector invalidates the old one.
                if (it == states.end()) it = states.insert(states.end(), {r.id, r.id});
                it->percent = r.percent;
                // A zero unlock time stands for still locked.
                it->unlocked = r.unlockedMs != 0;
                it->unlockedMs = r.unlockedMs;
            }
            if (done) done(ok, states);
        };
    });
}

void GameServices::ShowAchievements() {
    if (!_authenticated) {
        Log::Info("Game services: the achievements need a signed-in player");
        return;
    }
    LoadAchievements([this](bool ok, const std::vector<AchievementState>& states) {
        if (!ok) {
            Log::Warning("Game services: the achievements could not be read");
            return;
        }
        if (gScreens) {
            gScreens->ShowAchievements(states);
            return;
        }
        Log::Info("Achievements:");
        for (const AchievementState& s : states)
            Log::Info("  " + s.title + (s.unlocked ? ": unlocked" : ": locked"));
    });
}

// ---- Saved games ----

void GameServices::OpenSavedGame(const std::string& name, bool create, SavedGameDone done) {
    if (!_authenticated) {
        Later([name, done = std::move(done)] {
            if (done) done(ServiceStatus::NotSignedIn, SavedGame{name, 0, 0, "", false});
        });
        return;
    }
    Debug("opening saved game " + name);
    Post([this, name, create, user = _user, done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        SavedGame game{name, 0, 0, "", false};
        int resolved = 0;
        const ServicesStore::Opened opened = store.OpenSaved(user, name, create, game, resolved, why);
        // Found and Missing have statuses of their own; any other outcome counts as Failed.
        const ServiceStatus status = opened == ServicesStore::Opened::Found     ? ServiceStatus::Success
                                     : opened == ServicesStore::Opened::Missing ? ServiceStatus::NotFound
                                                                                : ServiceStatus::Failed;
        return [this, status, game, resolved, why, done] {
            if (resolved > 0)
                Log::Info("Game services: saved game " + game.name + " had " + std::to_string(resolved + 1) +
                          " diverging versions; kept the one played longest");
            if (status == ServiceStatus::Failed) Debug(why);
            if (done) done(status, game);
        };
    });
}

void GameServices::ReadSavedGame(const SavedGame& game, DataDone done) {
    if (!_authenticated || !game.open) {
        // Signed out takes precedence: a closed game gives NotSignedIn when signed out and Failed
        // when signed in. The status is fixed now, not when the callback runs.
        Later([status = _authenticated ? ServiceStatus::Failed : ServiceStatus::NotSignedIn,
               done = std::move(done)] {
            if (done) done(status, {});
        });
        return;
    }
    Post([this, game, user = _user, done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        std::vector<std::uint8_t> data;
        const bool ok = store.ReadSaved(user, game, data, why);
        return [this, ok, why, data = std::move(data), done] {
            if (!ok) Debug(why);
            if (done) done(ok ? ServiceStatus::Success : ServiceStatus::Failed, data);
        };
    });
}

void GameServices::CommitSavedGame(const SavedGame& game, std::int64_t playedTimeMs,
                                   const std::string& description, std::vector<std::uint8_t> data,
                                   SavedGameDone done) {
    if (!_authenticated || !game.open) {
        Later([status = _authenticated ? ServiceStatus::Failed : ServiceStatus::NotSignedIn, game,
               done = std::move(done)] {
            if (done) done(status, game);
        });
        return;
    }
    // The size has to be read before the capture below moves data away.
    Debug("committing saved game " + game.name + " (" + std::to_string(data.size()) + " bytes)");
    Post([this, game, playedTimeMs, description, data = std::move(data), user = _user,
          done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        // Starts as the caller's game for the store to update, and is what the callback receives,
        // on failure as well.
        SavedGame written = game;
        const bool ok =
            store.CommitSaved(user, game, playedTimeMs, description, data, WallClock::NowMs(), written, why);
        return [this, ok, why, written, done] {
            if (!ok) Debug(why);
            Debug(std::string("commit ") + StatusName(ok ? ServiceStatus::Success : ServiceStatus::Failed));
            if (done) done(ok ? ServiceStatus::Success : ServiceStatus::Failed, written);
        };
    });
}

// Needs no sign-in, and a failure is reported only through the callback's false, without a log
// line.
void GameServices::ListSavedVersions(const std::string& name,
                                     std::function<void(bool, const std::vector<SavedVersion>&)> done) {
    Post([name, user = _user, done = std::move(done)](ServicesStore& store) -> Completion {
        std::string why;
        std::vector<SavedVersion> versions;
        const bool ok = store.ListVersions(user, name, versions, why);
        return [ok, versions = std::move(versions), done] {
            if (done) done(ok, versions);
        };
    });
}

// ---- Key-value cloud store ----

std::string GameServices::KeyValueGet(const std::string& key) const {
    // Reads the local copy, so the store's entries appear only after a synchronisation has
    // completed. A missing key and a stored empty value both give "".
    const auto it = _kv.find(key);
    return it == _kv.end() ? std::string() : it->second;
}

// Written twice: _kv so that reads see it at once, _kvChanges so that the next synchronisation
// sends it.
void GameServices::KeyValueSet(const std::string& key, const std::string& value) {
    _kv[key] = value;
    _kvChanges[key] = value;
}

void GameServices::KeyValueRemoveAll() {
    _kv.clear();
    // Earlier unsent changes are pointless once everything is cleared. Values set afterwards
    // collect anew, so clearing and then setting a to 1 sends the clear flag with just that one
    // change.
    _kvChanges.clear();
    _kvClear = true;
}

// Sends the changes gathered so far and takes in the store's entries. It works for the configured
// account, signed in or not.
void GameServices::KeyValueSynchronize(Done done) {
    auto changes = std::move(_kvChanges);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly
    // before new changes collect in it.
    _kvChanges.clear();
    const bool clear = std::exchange(_kvClear, false);
    // The lambda is mutable so that changes can be moved on into the completion, which needs them
    // again if the store fails.
    Post([this, clear, changes = std::move(changes), account = _configuredAccount,
          done = std::move(done)](ServicesStore& store) mutable -> Completion {
        std::string why;
        std::map<std::string, std::string> stored;
        const bool ok = store.KeyValueSync(account, clear, changes, WallClock::NowMs(), stored, why);
        return [this, ok, why, clear, changes = std::move(changes), stored = std::move(stored), done] {
            if (!ok) {
                Log::Warning("Game services: the key-value store was not synchronised (" + why + ")");
                // Sent again at the next synchronisation, unless cleared or changed again meanwhile.
                if (!_kvClear) {
                    _kvClear = clear;
                    // emplace leaves existing keys alone, so newer values win: if a=1 was sent,
                    // a=2 was set meanwhile and the store failed, a=2 stays queued.
                    for (const auto& [key, value] : changes) _kvChanges.emplace(key, value);
                }
            } else {
                // The store's entries, under whatever this installation changed since it sent its own.
                std::map<std::string, std::string> merged;
                // If everything was cleared after the sending, the store's entries are already
                // outdated and the merge starts empty. Otherwise, with a=1 and b=2 from the store
                // and a=5 set since, the result is a=5, b=2. A change without a value removes its
                // key.
                if (!_kvClear) merged = stored;
                for (const auto& [key, value] : _kvChanges) {
                    if (value)
                        merged[key] = *value;
                    else
                        merged.erase(key);
                }
                _kv = std::move(merged);
            }
            if (done) done(ok);
        };
    });
}

}  // namespace engine
