/*
 * Replays the recorded jumps of the best run as a moving figure. Update watches the title screen:
 * when it gives way to a run, LoadBest reads the replay file and passes its jumps to Begin, which
 * notes the game time and prepares the figure. From then on each frame asks PoseAt for the place
 * at the elapsed time, until End stops the ghost. PoseAt depends only on its arguments, while the
 * rest shares the jump list, the start time and the running flag.
 */
#include "game/replay/GhostRunner.h"

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "game/replay/ReplayStore.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/MainUIController.h"

namespace brisvane {

bool GhostRunner::Enabled() {
    return engine::Preferences::Shared().GetInt(kPreferenceKey, 1) != 0;
}

void GhostRunner::SetEnabled(bool on) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetInt(kPreferenceKey, on ? 1 : 0);
    prefs.Save();
}

GhostRunner::Pose GhostRunner::PoseAt(const std::vector<ReplayJump>& jumps, float t) {
    Pose p;
    if (jumps.empty()) return p;
    p.shown = true;
    p.at = jumps.front().from;
    for (const ReplayJump& j : jumps) {
        // Between jumps the pose keeps the place and facing left by the jump before. The early
        // return relies on the jumps being in time order.
        if (t < j.launch) return p;
        p.yaw = j.to.x < j.from.x - 0.1f ? 90.0f : 180.0f;
        if (t < j.land) {
            // A miss fell out of sight; it shows again where the hero stood afterwards.
            if (j.advanced == 0) {
                p.shown = false;
                return p;
            }
            // u runs from 0 at take-off to just under 1 at landing. The height term is 0 at the
            // ends and peaks halfway: 4 * 5 * 0.5 * 0.5 = 5. A jump with land equal to launch
            // never gets here, so the divisor is not zero.
            const float u = (t - j.launch) / (j.land - j.launch);
            p.at = j.from + (j.to - j.from) * u + engine::Vec3(0, 4 * kArcHeight * u * (1 - u), 0);
            return p;
        }
        p.at = j.to;
    }
    p.shown = t < jumps.back().land + kLinger;
    return p;
}

GhostRunner::GhostRunner(std::string bestReplay, FigureBuilder figure)
    : _bestReplay(std::move(bestReplay)), _build(std::move(figure)) {}

bool GhostRunner::Shown() const {
    const engine::SceneObject* f = _figure.Get();
    return f && f->ActiveSelf();
}

void GhostRunner::LoadBest() {
    // Until a best run is kept there is nothing to race; asked without building a path at each run's start.
    struct stat info;
    if (::stat(_bestReplay.c_str(), &info) != 0) return;
    std::string why;
    std::optional<std::string> text = ReplayStore::ReadFile(_bestReplay, why);
    if (!text) return;
    ParsedReplay parsed = ParseReplay(*text);
    if (!parsed.replay) {
        engine::Log::Warning("Ghost: the best run's replay cannot be read (" + parsed.error + "); no ghost");
        return;
    }
    Begin(std::move(parsed.replay->jumps), parsed.replay->costume);
}

void GhostRunner::Begin(std::vector<ReplayJump> jumps, int costume) {
    _jumps = std::move(jumps);
    _start = engine::Time::GameTime();
    _running = !_jumps.empty();
    // The figure is kept from run to run and rebuilt only for another costume or when the old one
    // is gone.
    if (_running && (_figureCostume != costume || !_figure) && _build) {
        if (engine::SceneObject* old = _figure.Get()) engine::Destroy(old);
        _figure = _build(Owner(), costume);
        _figureCostume = costume;
    }
    if (engine::SceneObject* f = _figure.Get()) f->SetActive(false);
}

void GhostRunner::End() {
    _running = false;
    if (engine::SceneObject* f = _figure.Get()) f->SetActive(false);
}

void GhostRunner::Update() {
    const MainUIController* title = MainUIController::Instance();
    const bool onTitle = title && title->GetStartTouchStatus();
    if (_wasTitle && !onTitle && title) {
        if (Enabled())
            LoadBest();
        else
            End();
    }
    // A missing title counts as being on the title, so a title that first appears already
    // dismissed still starts the ghost.
    _wasTitle = onTitle || !title;
    // Checked after the start above, so an open result panel also ends a ghost begun in this same
    // frame.
    if (const ResultUIController* result = ResultUIController::Instance(); result && result->IsPanelOpen())
        End();
    if (!_running) return;
    engine::SceneObject* f = _figure.Get();
    if (!f) return;
    const Pose pose = PoseAt(_jumps, static_cast<float>(engine::Time::GameTime() - _start));
    if (pose.shown) {
        f->GetTransform().SetPosition(pose.at);
        f->GetTransform().SetEulerAngles({0, pose.yaw, 0});
    }
    if (f->ActiveSelf() != pose.shown) f->SetActive(pose.shown);
}

}  // namespace brisvane
