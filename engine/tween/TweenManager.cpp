/*
 * Runs timed changes of transforms and values, each kept as a record holding a step that does the
 * writing. The creation calls wrap their arguments in a step and pass it to Custom, which adds the
 * record and returns a handle for setting ease, delay and callback. Tick walks the records in
 * creation order, waits out the delay, lets the step read its start and applies the eased
 * progress. During a Tick, killing just marks a record and new tweens wait in _added, so neither
 * the records nor _order shift under the loop.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

// ---- Handle ----

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // The handle holds an id and looks it up on each call, so one that outlives its tween finds
    // null and changes nothing.
    if (auto* t = TweenManager::Current().FindTween(_id)) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::string_view name) {
    if (auto e = EaseFromName(name)) return SetEase(*e);
    Log::Warning("Unknown ease \"" + std::string(name) + "\"");
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // A negative delay counts as 0. Set on a running tween, it holds the tween in place for that
    // long; the start value is not read again, because started stays set.
    if (auto* t = TweenManager::Current().FindTween(_id)) t->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* t = TweenManager::Current().FindTween(_id)) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (auto* t = TweenManager::Current().FindTween(_id)) t->ignoreTimeScale = ignore;
    return *this;
}

void TweenHandle::Kill() {
    // Current() asserts a live App, so this test comes first to allow a kill during shutdown. The
    // mark stops the tween; EraseKilled removes the record later.
    if (App::Instance())
        if (auto* t = TweenManager::Current().FindTween(_id)) t->killed = true;
}

bool TweenHandle::IsActive() const {
    if (!App::Instance()) return false;
    auto* t = TweenManager::Current().FindTween(_id);
    // A killed record can still be found until EraseKilled runs, so finding it is not enough.
    return t && !t->killed && t->target;
}

// ---- Steps: one per kind ----

namespace {

// The cast is unchecked: the target must be a SceneObject, which the transform tweens ensure by
// their parameter type. Steps whose owner may be a component must not call this.
Transform& TransformOf(Object* target) {
    return static_cast<SceneObject*>(target)->GetTransform();
}

// The start is read in Begin and not at creation, so a delayed move sets off from wherever the
// target is by then. From 2 to 10, k 0.25 gives 4.
struct PositionStep {
    Vec3 to;
    bool local;
    Vec3 from{0};
    void Begin(Object* target) {
        Transform& tr = TransformOf(target);
        from = local ? tr.LocalPosition() : tr.Position();
    }
    void Apply(Object* target, float k) {
        Vec3 p = from + (to - from) * k;
        local ? TransformOf(target).SetLocalPosition(p) : TransformOf(target).SetPosition(p);
    }
};

// Writes one axis only, so other code may move the other two meanwhile.
struct AxisStep {
    int axis;
    float to;
    bool local;
    float from = 0;
    void Begin(Object* target) {
        Transform& tr = TransformOf(target);
        from = (local ? tr.LocalPosition() : tr.Position())[axis];
    }
    void Apply(Object* target, float k) {
        Transform& tr = TransformOf(target);
        Vec3 p = local ? tr.LocalPosition() : tr.Position();
        p[axis] = from + (to - from) * k;
        local ? tr.SetLocalPosition(p) : tr.SetPosition(p);
    }
};

struct ScaleStep {
    Vec3 to;
    Vec3 from{1};
    void Begin(Object* target) { from = TransformOf(target).LocalScale(); }
    void Apply(Object* target, float k) { TransformOf(target).SetLocalScale(from + (to - from) * k); }
};

struct RotationStep {
    Quat to;
    bool local;
    Quat from{1, 0, 0, 0};
    void Begin(Object* target) {
        Transform& tr = TransformOf(target);
        from = local ? tr.LocalRotation() : tr.Rotation();
    }
    void Apply(Object* target, float k) {
        // slerp takes the shorter way round, so a turn from 0 to 270 degrees about one axis goes
        // 90 degrees backwards.
        Quat q = glm::slerp(from, to, k);
        local ? TransformOf(target).SetLocalRotation(q) : TransformOf(target).SetRotation(q);
    }
};

// Value tweens may be owned by a component, which has no transform of its own: no Begin.
struct FloatStep {
    float from, to;
    std::function<void(float)> setter;
    void Apply(Object*, float k) {
        // Calling an empty std::function throws, so a tween without a setter just runs out its
        // time.
        if (setter) setter(from + (to - from) * k);
    }
};

struct VectorStep {
    Vec3 from, to;
    std::function<void(const Vec3&)> setter;
    void Apply(Object*, float k) {
        if (setter) setter(from + (to - from) * k);
    }
};

// Has no Begin: the path starts at its own first point, wherever the target was.
struct PathStep {
    std::vector<Vec3> points;
    std::vector<float> lengths;  // cumulative along the path, made with the tween so ticking never allocates
    bool local;
    void Apply(Object* target, float k) {
        if (points.empty()) return;
        Vec3 p = points.back();
        float total = lengths.back();
        // A single point, a path of zero length, or k at or above 1 gives the last point, so an
        // overshooting ease rests at the end instead of running past it.
        if (total > 0 && k < 1) {
            float d = total * k;
            // Finds the segment holding distance d. With points at x 0, 3 and 10, lengths are 0,
            // 3, 10; k 0.5 gives d 5, so i becomes 2, f is 2/7 and x is 5.
            size_t i = 1;
            while (i + 1 < lengths.size() && lengths[i] < d) ++i;
            float seg = lengths[i] - lengths[i - 1];
            // Repeated points make a segment of length 0; taking its end avoids dividing by zero.
            float f = seg > 0 ? (d - lengths[i - 1]) / seg : 1;
            p = points[i - 1] + (points[i] - points[i - 1]) * f;
        }
        local ? TransformOf(target).SetLocalPosition(p) : TransformOf(target).SetPosition(p);
    }
};

}  // namespace

// ---- Manager ----

TweenManager::TweenManager() {
    // Room for a busy screen's tweens up front, so that a burst of them (coins flying to the counter)
    // does not grow the lists in the middle of play.
    _order.reserve(256);
    _added.reserve(256);
}
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() {
    App* app = App::Instance();
    assert(app && "tweens need a live App");
    return app->Tweens();
}

TweenManager::Tween* TweenManager::FindTween(uint64_t id) {
    return _tweens.Get(SlotHandle::Unpack(id));
}

// Adds a record with no step yet; Custom sets the step right after, before a Tick can reach it. A
// tween made by a callback during Tick goes to _added, because growing _order then would make the
// running loop visit it in the same frame.
std::pair<TweenHandle, TweenManager::Tween&> TweenManager::Add(Object* target, float duration) {
    SlotHandle h = _tweens.Emplace();
    Tween& t = *_tweens.Get(h);
    t.target = target;
    t.duration = std::max(0.0f, duration);
    (_ticking ? _added : _order).push_back(h);
    return {TweenHandle(h.Pack()), t};
}

// Must not run inside the Tick loop, which indexes _order and holds references to records.
void TweenManager::EraseKilled() {
    std::erase_if(_order, [this](SlotHandle h) {
        Tween* t = _tweens.Get(h);
        if (t && !t->killed) return false;
        _tweens.Erase(h);
        return true;
    });
}

void TweenManager::Tick(float scaledDelta, float unscaledDelta) {
    if (_order.empty()) return;
    // Pausing also holds tweens that ignore the time scale, since no delta is used at all.
    if (_paused) return;
    _ticking = true;
    for (size_t i = 0; i < _order.size(); ++i) {
        Tween* found = _tweens.Get(_order[i]);
        if (!found) continue;
        Tween& t = *found;  // stays put: nothing is erased while ticking
        Object* target = t.target.Get();
        // A target that has gone ends its tween without a completion callback.
        if (t.killed || !target) {
            t.killed = true;
            continue;
        }
        float dt = t.ignoreTimeScale ? unscaledDelta : scaledDelta;
        if (t.delay > 0) {
            t.delay -= dt;
            if (t.delay > 0) continue;
            // The time left over after the delay counts towards the motion: delay 0.3 with dt 0.5
            // leaves -0.2, so the tween starts 0.2 seconds in.
            dt = -t.delay;
            t.delay = 0;
        }
        if (!t.started) {
            t.started = true;
            t.step.Begin(target);
        }
        t.elapsed += dt;
        // A zero duration finishes on its first step, which also avoids dividing by zero. With
        // duration 2, elapsed 0.5 gives progress 0.25.
        float progress = t.duration > 0 ? std::min(1.0f, t.elapsed / t.duration) : 1.0f;
        t.step.Apply(target, progress >= 1 ? 1.0f : Evaluate(t.ease, progress));
        if (progress >= 1) {
            // Marked before the callback runs, so the handle already reports the tween as inactive
            // there and the callback can start a successor.
            t.killed = true;
            std::function<void()> done = std::move(t.onComplete);
            // The target is tested again because Apply may have run a setter that destroyed it.
            if (done && t.target) done();
        }
    }
    _ticking = false;
    // New tweens join after the erasing and get their first step in the next Tick. One killed
    // before joining is skipped and erased there.
    EraseKilled();
    _order.insert(_order.end(), _added.begin(), _added.end());
    _added.clear();
}

TweenHandle TweenManager::Move(SceneObject* target, const Vec3& to, float duration) {
    return Custom(target, duration, PositionStep{to, false});
}

TweenHandle TweenManager::MoveLocal(SceneObject* target, const Vec3& to, float duration) {
    return Custom(target, duration, PositionStep{to, true});
}

TweenHandle TweenManager::MoveAxis(SceneObject* target, int axis, float to, float duration, bool local) {
    // An axis outside 0..2 is clamped, as it indexes a Vec3: 5 becomes z.
    return Custom(target, duration, AxisStep{std::clamp(axis, 0, 2), to, local});
}

TweenHandle TweenManager::Scale(SceneObject* target, const Vec3& to, float duration) {
    return Custom(target, duration, ScaleStep{to});
}

TweenHandle TweenManager::Rotate(SceneObject* target, const Vec3& toDegrees, float duration, bool local) {
    return Custom(target, duration, RotationStep{EulerToQuat(toDegrees), local});
}

TweenHandle TweenManager::Value(Object* owner, float from, float to, std::function<void(float)> setter,
                                float duration) {
    return Custom(owner, duration, FloatStep{from, to, std::move(setter)});
}

TweenHandle TweenManager::Value(Object* owner, const Vec3& from, const Vec3& to,
                                std::function<void(const Vec3&)> setter, float duration) {
    return Custom(owner, duration, VectorStep{from, to, std::move(setter)});
}

TweenHandle TweenManager::Path(SceneObject* target, std::vector<Vec3> points, float duration, bool local) {
    // Starts with 0 for the first point, so that each point's index is also the index of its
    // distance from the start.
    std::vector<float> lengths(1, 0.0f);
    for (size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + glm::length(points[i] - points[i - 1]));
    return Custom(target, duration, PathStep{std::move(points), std::move(lengths), local});
}

void TweenManager::Kill(Object* target) {
    Ref<Object> ref(target);
    _tweens.ForEach([&](SlotHandle, Tween& t) {
        if (t.target == ref) t.killed = true;
    });
    // During a Tick the marks are enough, as Tick erases the records when its loop is done.
    if (!_ticking) EraseKilled();
}

void TweenManager::KillAll() {
    _tweens.ForEach([](SlotHandle, Tween& t) { t.killed = true; });
    // _added needs no clearing here, since it is filled during a Tick and emptied before that Tick
    // returns.
    if (!_ticking) {
        _tweens.Clear();
        _order.clear();
    }
}

void TweenManager::PauseAll() {
    _paused = true;
}
void TweenManager::ResumeAll() {
    _paused = false;
}

int TweenManager::CountFor(Object* target) const {
    Ref<Object> ref(target);
    int n = 0;
    _tweens.ForEach([&](SlotHandle, const Tween& t) { n += !t.killed && t.target == ref; });
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    // Records that are killed, or whose target has gone, may still await erasing and are not
    // counted.
    _tweens.ForEach([&](SlotHandle, const Tween& t) { n += !t.killed && t.target; });
    return n;
}

}  // namespace engine
