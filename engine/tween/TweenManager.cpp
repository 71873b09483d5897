#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

// ---- Handle ----

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* t = TweenManager::Current().FindTween(_id)) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::string_view name) {
    if (auto e = EaseFromName(name)) return SetEase(*e);
    Log::Warning("Unknown ease \"" + std::string(name) + "\"");
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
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
    if (App::Instance())
        if (auto* t = TweenManager::Current().FindTween(_id)) t->killed = true;
}

bool TweenHandle::IsActive() const {
    if (!App::Instance()) return false;
    auto* t = TweenManager::Current().FindTween(_id);
    return t && !t->killed && t->target;
}

// ---- Manager ----

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() {
    App* app = App::Instance();
    assert(app && "tweens need a live App");
    return app->Tweens();
}

TweenManager::Tween* TweenManager::FindTween(uint64_t id) {
    for (auto* list : {&_tweens, &_added})
        for (Tween& t : *list)
            if (t.id == id) return &t;
    return nullptr;
}

TweenHandle TweenManager::Add(Tween t) {
    t.id = _nextId++;
    t.duration = std::max(0.0f, t.duration);
    uint64_t id = t.id;
    (_ticking ? _added : _tweens).push_back(std::move(t));
    return TweenHandle(id);
}

namespace {
SceneObject* AsObject(Object* o) { return static_cast<SceneObject*>(o); }
}  // namespace

void TweenManager::Begin(Tween& t) {
    t.started = true;
    // Value tweens may be owned by a component, which has no transform of its own.
    if (t.kind == TweenKind::Float || t.kind == TweenKind::Vector) return;
    SceneObject* o = AsObject(t.target.Get());
    Transform& tr = o->GetTransform();
    switch (t.kind) {
        case TweenKind::Position: t.from = tr.Position(); break;
        case TweenKind::LocalPosition: t.from = tr.LocalPosition(); break;
        case TweenKind::PositionAxis: t.from = tr.Position(); break;
        case TweenKind::LocalPositionAxis: t.from = tr.LocalPosition(); break;
        case TweenKind::Scale: t.from = tr.LocalScale(); break;
        case TweenKind::Rotation: t.qfrom = tr.Rotation(); break;
        case TweenKind::LocalRotation: t.qfrom = tr.LocalRotation(); break;
        case TweenKind::Path:
        case TweenKind::LocalPath: {
            t.lengths.assign(1, 0.0f);
            for (size_t i = 1; i < t.points.size(); ++i)
                t.lengths.push_back(t.lengths.back() + glm::length(t.points[i] - t.points[i - 1]));
            break;
        }
        case TweenKind::Float:
        case TweenKind::Vector: break;
    }
}

void TweenManager::Apply(Tween& t, float k) {
    Object* target = t.target.Get();
    switch (t.kind) {
        case TweenKind::Float:
            if (t.floatSetter) t.floatSetter(t.from.x + (t.to.x - t.from.x) * k);
            return;
        case TweenKind::Vector:
            if (t.vecSetter) t.vecSetter(t.from + (t.to - t.from) * k);
            return;
        default: break;
    }
    Transform& tr = AsObject(target)->GetTransform();
    switch (t.kind) {
        case TweenKind::Position: tr.SetPosition(t.from + (t.to - t.from) * k); break;
        case TweenKind::LocalPosition: tr.SetLocalPosition(t.from + (t.to - t.from) * k); break;
        case TweenKind::PositionAxis:
        case TweenKind::LocalPositionAxis: {
            bool local = t.kind == TweenKind::LocalPositionAxis;
            Vec3 p = local ? tr.LocalPosition() : tr.Position();
            p[t.axis] = t.from[t.axis] + (t.to[t.axis] - t.from[t.axis]) * k;
            local ? tr.SetLocalPosition(p) : tr.SetPosition(p);
            break;
        }
        case TweenKind::Scale: tr.SetLocalScale(t.from + (t.to - t.from) * k); break;
        case TweenKind::Rotation: tr.SetRotation(glm::slerp(t.qfrom, t.qto, k)); break;
        case TweenKind::LocalRotation: tr.SetLocalRotation(glm::slerp(t.qfrom, t.qto, k)); break;
        case TweenKind::Path:
        case TweenKind::LocalPath: {
            if (t.points.empty()) break;
            Vec3 p = t.points.back();
            float total = t.lengths.back();
            if (total > 0 && k < 1) {
                float d = total * k;
                size_t i = 1;
                while (i + 1 < t.lengths.size() && t.lengths[i] < d) ++i;
                float seg = t.lengths[i] - t.lengths[i - 1];
                float f = seg > 0 ? (d - t.lengths[i - 1]) / seg : 1;
                p = t.points[i - 1] + (t.points[i] - t.points[i - 1]) * f;
            }
            t.kind == TweenKind::LocalPath ? tr.SetLocalPosition(p) : tr.SetPosition(p);
            break;
        }
        default: break;
    }
}

void TweenManager::Tick(float scaledDelta, float unscaledDelta) {
    if (_tweens.empty()) return;
    if (_paused) return;
    _ticking = true;
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Tween& t = _tweens[i];
        if (t.killed || !t.target) {
            t.killed = true;
            continue;
        }
        float dt = t.ignoreTimeScale ? unscaledDelta : scaledDelta;
        if (t.delay > 0) {
            t.delay -= dt;
            if (t.delay > 0) continue;
            dt = -t.delay;
            t.delay = 0;
        }
        if (!t.started) Begin(t);
        t.elapsed += dt;
        float progress = t.duration > 0 ? std::min(1.0f, t.elapsed / t.duration) : 1.0f;
        Apply(_tweens[i], progress >= 1 ? 1.0f : Evaluate(t.ease, progress));
        Tween& cur = _tweens[i];
        if (progress >= 1) {
            cur.killed = true;
            std::function<void()> done = std::move(cur.onComplete);
            if (done && cur.target) done();
        }
    }
    _ticking = false;
    std::erase_if(_tweens, [](const Tween& t) { return t.killed; });
    for (Tween& t : _added) _tweens.push_back(std::move(t));
    _added.clear();
}

TweenManager::Tween TweenManager::Make(TweenKind kind, Object* target, float duration) {
    Tween t;
    t.kind = kind;
    t.target = target;
    t.duration = duration;
    return t;
}

TweenHandle TweenManager::Move(SceneObject* target, const Vec3& to, float duration) {
    Tween t = Make(TweenKind::Position, target, duration);
    t.to = to;
    return Add(std::move(t));
}

TweenHandle TweenManager::MoveLocal(SceneObject* target, const Vec3& to, float duration) {
    Tween t = Make(TweenKind::LocalPosition, target, duration);
    t.to = to;
    return Add(std::move(t));
}

TweenHandle TweenManager::MoveAxis(SceneObject* target, int axis, float to, float duration, bool local) {
    Tween t = Make(local ? TweenKind::LocalPositionAxis : TweenKind::PositionAxis, target, duration);
    t.axis = std::clamp(axis, 0, 2);
    t.to[t.axis] = to;
    return Add(std::move(t));
}

TweenHandle TweenManager::Scale(SceneObject* target, const Vec3& to, float duration) {
    Tween t = Make(TweenKind::Scale, target, duration);
    t.to = to;
    return Add(std::move(t));
}

TweenHandle TweenManager::Rotate(SceneObject* target, const Vec3& toDegrees, float duration, bool local) {
    Tween t = Make(local ? TweenKind::LocalRotation : TweenKind::Rotation, target, duration);
    t.qto = EulerToQuat(toDegrees);
    return Add(std::move(t));
}

TweenHandle TweenManager::Value(Object* owner, float from, float to, std::function<void(float)> setter,
                                float duration) {
    Tween t = Make(TweenKind::Float, owner, duration);
    t.from.x = from;
    t.to.x = to;
    t.floatSetter = std::move(setter);
    return Add(std::move(t));
}

TweenHandle TweenManager::Value(Object* owner, const Vec3& from, const Vec3& to,
                                std::function<void(const Vec3&)> setter, float duration) {
    Tween t = Make(TweenKind::Vector, owner, duration);
    t.from = from;
    t.to = to;
    t.vecSetter = std::move(setter);
    return Add(std::move(t));
}

TweenHandle TweenManager::Path(SceneObject* target, std::vector<Vec3> points, float duration, bool local) {
    Tween t = Make(local ? TweenKind::LocalPath : TweenKind::Path, target, duration);
    t.points = std::move(points);
    return Add(std::move(t));
}

void TweenManager::Kill(Object* target) {
    Ref<Object> ref(target);
    for (auto* list : {&_tweens, &_added})
        for (Tween& t : *list)
            if (t.target == ref) t.killed = true;
    if (!_ticking) std::erase_if(_tweens, [](const Tween& t) { return t.killed; });
}

void TweenManager::KillAll() {
    for (auto* list : {&_tweens, &_added})
        for (Tween& t : *list) t.killed = true;
    if (!_ticking) _tweens.clear();
}

void TweenManager::PauseAll() { _paused = true; }
void TweenManager::ResumeAll() { _paused = false; }

int TweenManager::CountFor(Object* target) const {
    Ref<Object> ref(target);
    int n = 0;
    for (auto* list : {&_tweens, &_added})
        for (const Tween& t : *list)
            if (!t.killed && t.target == ref) ++n;
    return n;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&_tweens, &_added})
        for (const Tween& t : *list) n += !t.killed && t.target;
    return n;
}

}  // namespace engine
