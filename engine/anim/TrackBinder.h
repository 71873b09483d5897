#pragma once
// Binds animation tracks to the objects they move (by child path below a root) and writes their values,
// keeping each object's rest pose so that offsets and restores are relative to it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class TrackBinder {
public:
    // The slot of the object at path below root ("" for root itself); one slot per path. A missing child
    // logs one line and gives a slot that writes nothing.
    int Bind(SceneObject* root, std::string_view path);
    // Writes the track's value at sample time t (in [0, 1]) to the slot's object.
    void Apply(int slot, const AnimationTrack& track, float t);
    // Puts one property of the slot's object back to its rest pose.
    void Restore(int slot, TrackProperty property);
    // Forgets every slot (the next Bind reads rest poses again).
    void Clear() { _slots.clear(); }
    size_t SlotCount() const { return _slots.size(); }

private:
    struct Slot {
        std::string path;
        Ref<SceneObject> target;
        Vec3 restPosition{0};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1};
    };
    std::vector<Slot> _slots;
};

}  // namespace engine
