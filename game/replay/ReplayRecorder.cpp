#include "game/replay/ReplayRecorder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/hero/PlayerController.h"
#include "game/play/PlayDriver.h"
#include "game/progress/GameData.h"
#include "game/replay/DailyChallenge.h"
#include "game/replay/ReplayStore.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"

namespace brisvane {

namespace {
// Frame times kept without growing: ten minutes of frames that each took a different time.
constexpr size_t kReservedFrameRuns = 36000;
}  // namespace

ReplayRecorder::ReplayRecorder(Options options, const PlayDriver& driver)
    : _options(std::move(options)), _driver(driver) {
    if (_options.keep) _key = ReplayKey::Load(_options.dataFolder, true);
    _frames.frames.reserve(kReservedFrameRuns);
    _jumps.reserve(512);
}

void ReplayRecorder::SceneUnloading(engine::Scene& scene) {
    // The loading scene hands over to the game scene, whose level is drawn next.
    if (scene.Name() == "LoadingScene") DailyChallenge::SeedPendingScene();
    // A run left for another scene before its result screen has no score to keep.
    if (scene.Name() == "GameScene" && _inRun) {
        engine::Log::Info("Replays: a run was left unfinished; it is not kept");
        _inRun = false;
    }
}

void ReplayRecorder::PollInput() {
    // The frame now starting; what is seen below is how the last frame left the game.
    const uint64_t frame = _frame++;
    _frames.AddFrame(engine::Time::UnscaledDeltaTime());
    if (frame == 0) return;
    const uint64_t last = frame - 1;

    MainUIController* title = MainUIController::Instance();
    const bool onTitle = title && title->GetStartTouchStatus();
    PlayerController* hero = PlayerController::_sharedInstance;
    // Only a title that gives way counts: between scenes there is none.
    if (_wasTitle && title && !onTitle && hero && !_inRun) RunStarted(last);
    _wasTitle = onTitle || !title;
    if (!_inRun || !hero) {
        _wasResult = false;
        return;
    }

    const double now = engine::Time::GameTime() - _runStart;
    const bool pressed = hero->IsPressed(), jumping = hero->IsJumping();
    const int landings = hero->GetLandingCount();
    const engine::Vec3 at = hero->GetTransform().Position();
    if (_wasPressed && !pressed && jumping) {
        _jumps.push_back({static_cast<float>(now), static_cast<float>(now), 0, at, at});
        _inFlight = true;
    } else if (_inFlight) {
        ReplayJump& j = _jumps.back();
        if (landings > _landings || (_wasJumping && !jumping)) {
            // A landing, or back on its feet without one (a fall and a respawn).
            j.land = static_cast<float>(now);
            j.advanced = std::clamp(landings - _landings, 0, 3);
            j.to = at;
            _inFlight = false;
        }
    }
    _landings = landings;
    _wasPressed = pressed;
    _wasJumping = jumping;

    ResultUIController* result = ResultUIController::Instance();
    const bool onResult = result && result->IsPanelOpen();
    if (onResult && !_wasResult) RunEnded(last, landings);
    _wasResult = onResult;
}

void ReplayRecorder::RunStarted(uint64_t frame) {
    _inRun = true;
    _startFrame = frame;
    _runStart = engine::Time::GameTime();
    _jumps.clear();
    _landings = 0;
    _wasPressed = _wasJumping = _inFlight = false;
    DailyChallenge::SetLastStanding(nullptr);
    _costume = static_cast<int>(GameData::PlayerStat()._currentCostume);
}

void ReplayRecorder::RunEnded(uint64_t frame, int score) {
    _inRun = false;
    ++_runs;
    Replay r;
    r.version = _options.version;
    r.seed = _options.seed;
    r.lang = _options.lang;
    r.platform = _options.platform;
    r.clockMs = _options.clockMs;
    r.noIntroWaits = _options.noIntroWaits;
    r.costume = _costume;
    r.daily = DailyChallenge::ActiveDay();
    r.score = score;
    r.startFrame = _startFrame;
    r.endFrame = frame;
    r.prefs = _options.prefs;
    r.jumps = _jumps;
    // The frames the replay runs: every frame up to and with the run's last.
    uint64_t left = frame + 1;
    for (const FrameTimes& f : _frames.frames) {
        if (left == 0) break;
        r.frames.push_back({f.seconds, std::min(f.count, left)});
        left -= r.frames.back().count;
    }
    for (const ScriptEvent& e : _driver.Recorded())
        if (e.frame <= frame) r.events.push_back(e);

    if (r.daily != 0) {
        const DailyChallenge::Standing s = DailyChallenge::Record(r.daily, score);
        DailyChallenge::SetLastStanding(&s);
        engine::Log::Info("Daily challenge " + std::to_string(r.daily) + ": score " + std::to_string(score) +
                          ", day's best " + std::to_string(s.best) + ", streak " + std::to_string(s.streak));
        DailyChallenge::Finish();
    }
    if (_options.keep && _key) {
        // The result screen has already taken the run's score as the best when it beat it.
        const bool newBest = score > 0 && score >= GameData::PlayerStat()._bestScore;
        std::string why;
        const std::string bestPath =
            ReplayStore::FolderOf(_options.dataFolder) + "/" + ReplayStore::kBestFile;
        int bestReplayScore = -1;
        if (auto text = ReplayStore::ReadFile(bestPath, why))
            if (ParsedReplay p = ParseReplay(*text); p.replay) bestReplayScore = p.replay->score;
        ReplayStore::Keep(_options.dataFolder, r, *_key, newBest && score > bestReplayScore);
    }
    _last = std::move(r);
}

}  // namespace brisvane
