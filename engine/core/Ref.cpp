/*
 * Ties an object's slot to its lifetime: construction registers its address in one shared slot
 * map, and InvalidateRefs or destruction releases it.
 */
#include "engine/core/Ref.h"

namespace engine {

constinit SlotMap<Object*, 256> ObjectSlots::_slots;

SlotHandle ObjectSlots::Acquire(Object* object) {
    return _slots.Insert(object);
}

void ObjectSlots::Release(SlotHandle handle) {
    _slots.Erase(handle);
}

uint32_t ObjectSlots::LiveCount() {
    return static_cast<uint32_t>(_slots.Size());
}

Object::Object() : _slot(ObjectSlots::Acquire(this)) {}
Object::~Object() {
    InvalidateRefs();
}

void Object::InvalidateRefs() {
    if (_slot) ObjectSlots::Release(_slot);
    // Emptying the handle keeps the destructor from releasing the slot twice after an earlier
    // call.
    _slot = {};
}

}  // namespace engine
