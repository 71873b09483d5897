/*
 * Resolves child paths to numbered slots and writes track values to the objects behind them. Bind
 * records the object's pose at that moment as its rest pose, so it should run before anything
 * animates the object. Apply and Restore take the slot number that Bind returned, which is valid
 * until Clear.
 */
#include "engine/anim/TrackBinder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

int TrackBinder::Bind(SceneObject* root, std::string_view path) {
    // The path alone is the key and root is not compared, so one binder serves one root.
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].path == path) return static_cast<int>(i);
    Slot s;
    s.path = std::string(path);
    SceneObject* target = path.empty() ? root : root->Find(path);
    if (!target) {
        Log::Warning("Animation: no child \"" + s.path + "\" under \"" + root->Path() + "\"");
    } else {
        const Transform& t = target->GetTransform();
        s.target = target;
        s.restPosition = t.LocalPosition();
        s.restRotation = t.LocalRotation();
        s.restScale = t.LocalScale();
    }
    // A missing child gets a slot too, so later calls find it here and don't log again.
    _slots.push_back(std::move(s));
    return static_cast<int>(_slots.size() - 1);
}

void TrackBinder::Apply(int slot, const AnimationTrack& track, float t) {
    Slot& s = _slots[slot];
    SceneObject* o = s.target.Get();
    if (!o || track.keys.empty()) return;
    Vec3 v = track.Evaluate(t);
    Transform& tr = o->GetTransform();
    bool offset = track.blend == TrackBlend::Offset;
    switch (track.property) {
        case TrackProperty::LocalPosition:
            // Offsets start from the rest pose, not the current one, so repeated calls don't add
            // up: rest y 2 with a key of 0.5 gives 2.5 each time.
            tr.SetLocalPosition(offset ? s.restPosition + v : v);
            break;
        case TrackProperty::LocalEulerAngles:
            tr.SetLocalRotation(offset ? s.restRotation * EulerToQuat(v) : EulerToQuat(v));
            break;
        case TrackProperty::LocalScale:
            // Scale offsets multiply: a key of 1 keeps the rest scale, and 1.5 on a rest scale of
            // 2 gives 3.
            tr.SetLocalScale(offset ? s.restScale * v : v);
            break;
    }
}

void TrackBinder::Restore(int slot, TrackProperty property) {
    Slot& s = _slots[slot];
    SceneObject* o = s.target.Get();
    if (!o) return;
    Transform& tr = o->GetTransform();
    switch (property) {
        case TrackProperty::LocalPosition:
            tr.SetLocalPosition(s.restPosition);
            break;
        case TrackProperty::LocalEulerAngles:
            tr.SetLocalRotation(s.restRotation);
            break;
        case TrackProperty::LocalScale:
            tr.SetLocalScale(s.restScale);
            break;
    }
}

}  // namespace engine
