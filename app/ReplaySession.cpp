/*
 * Plays a recorded run again and checks that it comes out the same. PrepareReplay validates the
 * file, builds a scratch data folder and rewrites the command line to match, so the ordinary
 * start-up then runs the replay like a scripted game. RunReplay steps the frames with the recorded
 * times and compares the recorder's result with the replay. MakeRecorder supplies that recorder,
 * and StartProgramAgain swaps the process for a new game.
 */
#include "app/ReplaySession.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Preferences.h"
#include "game/replay/ReplayStore.h"

namespace brisvane {

namespace fs = std::filesystem;

namespace {

// Gives the name that goes into a replay; PrepareReplay hands it back to ParseProfile, so the two
// must agree on the spelling.
const char* ProfileName(engine::PlatformProfile p) {
    switch (p) {
        case engine::PlatformProfile::IOS:
            return "ios";
        case engine::PlatformProfile::Other:
            return "other";
        default:
            return "android";
    }
}

// The data folder the game would use for dataDir (the platform is not set up yet).
std::string DataFolderFor(const std::string& dataDir) {
    // Tries the given folder, then XDG_DATA_HOME, then HOME: with HOME=/home/u and no
    // XDG_DATA_HOME the result is /home/u/.local/share/brisvane. An empty XDG_DATA_HOME counts as
    // unset.
    if (!dataDir.empty()) return dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brisvane";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/brisvane";
}

// A fresh folder of our own under the system's temporary folder.
std::string MakeScratchFolder() {
    // mkdtemp replaces the six X's in the string itself, so pattern holds the real name
    // afterwards. An empty result means the folder could not be made.
    std::string pattern = (fs::temp_directory_path() / "brisvane-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Window playback keys, read straight from the keyboard so they work while the frames are paused.
struct Keys {
    // These are the keys held down at one moment, not key presses; RunReplay compares two readings
    // to find a new press.
    bool pause = false, one = false, two = false, four = false, quit = false;
    static Keys Now() {
        Keys k;
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return k;
        const Uint8* s = SDL_GetKeyboardState(nullptr);
        k.pause = s[SDL_SCANCODE_SPACE];
        k.one = s[SDL_SCANCODE_1];
        k.two = s[SDL_SCANCODE_2];
        k.four = s[SDL_SCANCODE_4];
        k.quit = s[SDL_SCANCODE_ESCAPE];
        return k;
    }
};

// Escape ends a windowed replay and goes back to the game; closing the window ends the program.
bool gStoppedByPlayer = false;

}  // namespace

bool ReplayStoppedByPlayer() {
    return gStoppedByPlayer;
}

// Used both when recording and when checking a replay, so the two sides compare the same string.
std::string ReplayVersion() {
    return engine::Platform::AppVersion();
}

ReplayPlan::~ReplayPlan() {
    // Only the folder this program made (mkdtemp) is removed.
    if (!folder.empty()) {
        // With ec, a failed removal is ignored instead of throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

// The checks that can refuse the file come before the scratch folder is made, and cl is changed
// only after the preferences and input are written, so a failure leaves it as it was. From the
// moment plan holds the folder, an early return removes it through the destructor.
std::unique_ptr<ReplayPlan> PrepareReplay(CommandLine& cl, std::string& error) {
    std::string why;
    const std::optional<std::string> text = ReplayStore::ReadFile(cl.replay, why);
    if (!text) {
        error = "cannot read the replay: " + why;
        return nullptr;
    }
    ParsedReplay parsed = ParseReplay(*text);
    if (!parsed.replay) {
        error = cl.replay + " is not a replay that can be played: " + parsed.error;
        return nullptr;
    }
    Replay& r = *parsed.replay;
    if (r.version != ReplayVersion()) {
        error = cl.replay + " was recorded by version " + (r.version.empty() ? "(none)" : r.version) +
                " of the game, and this is version " + ReplayVersion() +
                "; a replay plays only in the version that recorded it";
        return nullptr;
    }
    // The player's own replays carry this installation's signature; others still play, said in the log.
    if (std::optional<ReplayKey> key = ReplayKey::Load(DataFolderFor(cl.dataDir), false)) {
        // This must run while cl.dataDir still names the player's own folder, as it is pointed at
        // the scratch folder further down. A failed check only logs a warning.
        const ReplayStore::Check check = ReplayStore::VerifyText(*text, *key);
        if (!check.verified) engine::Log::Warning("Replay " + cl.replay + ": " + check.message);
    }
    auto plan = std::make_unique<ReplayPlan>();
    plan->folder = MakeScratchFolder();
    if (plan->folder.empty()) {
        error = "cannot make a folder for the replay to play in";
        return nullptr;
    }
    {
        engine::Preferences prefs(plan->folder + "/prefs.db");
        for (const engine::Preferences::Entry& e : r.prefs) {
            if (e.isInt)
                prefs.SetInt(e.key, e.intValue);
            else
                prefs.SetString(e.key, e.textValue);
        }
        if (!prefs.Save()) {
            error = "cannot write the replay's starting preferences";
            return nullptr;
        }
    }
    std::string script;
    // The events are turned back into script text because PlaySession::Create reads its input from
    // the file named by cl.script.
    for (const ScriptEvent& e : r.events) script += FormatScriptEvent(e) + "\n";
    if (!ReplayStore::WriteFile(plan->folder + "/input.script", script)) {
        error = "cannot write the replay's input";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(plan->folder + "/services", ec);
    cl.dataDir = plan->folder;
    cl.servicesDir = plan->folder + "/services";
    cl.seed = r.seed;
    cl.lang = r.lang;
    engine::Platform::ParseProfile(r.platform, cl.platform);
    cl.clockMs = r.clockMs;
    cl.noIntroWaits = r.noIntroWaits;
    cl.script = plan->folder + "/input.script";
    // The replay's script must be the only source of input, so the bot is switched off, and no
    // second script is written.
    cl.record.clear();
    cl.autoplay.reset();
    // The frame limit moves into the plan, where RunReplay reads it, and 0 takes it off the
    // command line.
    plan->stopAt = cl.frames;
    cl.frames = 0;
    // r is moved from here, so its fields must be read before this.
    plan->replay = std::move(r);
    return plan;
}

// On success execv does not return and no destructors run; a ReplayPlan still alive at that point
// would leave its folder behind.
void StartProgramAgain(const std::vector<std::string>& args) {
    std::error_code ec;
    std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        engine::Log::Error("cannot find the game program to start again: " + ec.message());
        return;
    }
    std::vector<std::string> argv = {self};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // raw points into the strings of argv, which must not change any more; execv needs the closing
    // null pointer.
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    // Text still in the stdio buffers would be lost when the process image is replaced.
    std::fflush(nullptr);
    execv(self.c_str(), raw.data());
    engine::Log::Error("cannot start the game program again: " + std::string(std::strerror(errno)));
}

// The preferences are copied at the time of the call, so it belongs before the game changes them.
// seed and clockMs are parameters because both may be unset in cl.
std::unique_ptr<ReplayRecorder> MakeRecorder(const CommandLine& cl, uint64_t seed, int64_t clockMs,
                                             const PlayDriver& driver, bool keep) {
    ReplayRecorder::Options o;
    o.dataFolder = engine::Platform::DataFolder();
    o.version = ReplayVersion();
    o.seed = seed;
    o.lang = cl.lang;
    o.platform = ProfileName(cl.platform);
    o.clockMs = clockMs;
    o.noIntroWaits = cl.noIntroWaits;
    o.prefs = engine::Preferences::Shared().List();
    o.keep = keep;
    return std::make_unique<ReplayRecorder>(std::move(o), driver);
}

int RunReplay(engine::App& app, engine::Renderer& renderer, const ReplayPlan& plan,
              const ReplayRecorder& recorder, bool window, std::optional<int> expectScore) {
    using Clock = std::chrono::steady_clock;
    const Replay& r = plan.replay;
    // Two frames past the run's last: the result screen opens in it and is seen at the next.
    const uint64_t total = plan.stopAt ? plan.stopAt : r.endFrame + 2;
    int speed = 1;
    bool paused = false;
    Keys was;
    auto next = Clock::now();
    for (uint64_t f = 0; f < total && !engine::App::QuitRequested(); ++f) {
        if (window) {
            for (;;) {
                const Keys k = Keys::Now();
                // Pause and Escape act only on a new press, otherwise holding space would flip the
                // pause at each reading. The speed keys just set a value, so holding them does no
                // harm.
                if (k.pause && !was.pause) paused = !paused;
                if (k.one) speed = 1;
                if (k.two) speed = 2;
                if (k.four) speed = 4;
                if (k.quit && !was.quit) {
                    gStoppedByPlayer = true;
                    engine::App::RequestQuit();
                }
                was = k;
                if (!paused || engine::App::QuitRequested()) break;
                // While paused no frame runs, so the events are pumped here to keep the keyboard
                // state fresh.
                SDL_PumpEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                // Moves the deadline along with the pause; otherwise the frames after it would
                // rush to catch up.
                next = Clock::now();
            }
        }
        const float dt = r.FrameSeconds(f);
        // Faster speeds draw one frame in speed: the others run without the renderer.
        const bool draw = !window || f % static_cast<uint64_t>(speed) == 0 || f + 1 == total;
        // At speed 4 the frames 0, 4, 8 and so on are drawn, plus the last one. The rest still run
        // in full, so the speed does not alter the game's result.
        if (!draw) app.RemoveModule(&renderer);
        app.Frame(dt);
        if (!draw) app.AddModule(&renderer);
        if (window) {
            // Sleeping until a running deadline, not for a fixed time, takes the frame's own work
            // into account. A frame of 1/60 s at speed 4 moves the deadline by about 4.2 ms.
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt / speed));
            std::this_thread::sleep_until(next);
        }
    }
    // Stopping early with no run recorded is not a mismatch, so the exit code is 0. If a run was
    // recorded before the stop, it is still compared below.
    if ((engine::App::QuitRequested() || plan.stopAt) && recorder.Runs() == 0) {
        std::printf("replay: stopped before the run's end\n");
        return 0;
    }
    const std::optional<Replay>& run = recorder.LastRun();
    // expectScore replaces only the score to compare; the end frame and the jumps must still match
    // the replay.
    const int want = expectScore.value_or(r.score);
    if (!run) {
        std::printf("replay: the run did not end where the replay says (frame %llu); it does not replay\n",
                    static_cast<unsigned long long>(r.endFrame));
        return 3;
    }
    if (run->score != want || run->endFrame != r.endFrame) {
        std::printf("replay: the run scored %d at frame %llu; %d at frame %llu was expected\n", run->score,
                    static_cast<unsigned long long>(run->endFrame), want,
                    static_cast<unsigned long long>(r.endFrame));
        return 3;
    }
    if (run->jumps != r.jumps) {
        std::printf("replay: the run scored %d as recorded, but its jumps differ:\n", run->score);
        // Goes up to the longer list, so missing or extra jumps show as well: with 5 recorded and
        // 4 replayed, the fifth is compared with an empty jump.
        for (size_t i = 0; i < std::max(run->jumps.size(), r.jumps.size()); ++i) {
            const ReplayJump none{};
            const ReplayJump& a = i < r.jumps.size() ? r.jumps[i] : none;
            const ReplayJump& b = i < run->jumps.size() ? run->jumps[i] : none;
            if (!(a == b))
                std::printf("  jump %zu: recorded %g to %g (%d), replayed %g to %g (%d)\n", i + 1, a.launch,
                            a.land, a.advanced, b.launch, b.land, b.advanced);
        }
        return 3;
    }
    std::printf("replay: the run scored %d with the same %zu jumps, as recorded\n", run->score,
                run->jumps.size());
    return 0;
}

}  // namespace brisvane
