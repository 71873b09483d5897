#include "engine/core/Ref.h"

namespace engine {
namespace {

SlotMap<Object*, 256>& Slots() {
    static SlotMap<Object*, 256> slots;
    return slots;
}

}  // namespace

SlotHandle ObjectSlots::Acquire(Object* object) {
    return Slots().Insert(object);
}

void ObjectSlots::Release(SlotHandle handle) {
    Slots().Erase(handle);
}

Object* ObjectSlots::Lookup(SlotHandle handle) {
    Object* const* o = Slots().Get(handle);
    return o ? *o : nullptr;
}

uint32_t ObjectSlots::LiveCount() {
    return static_cast<uint32_t>(Slots().Size());
}

Object::Object() : _slot(ObjectSlots::Acquire(this)) {}
Object::~Object() {
    InvalidateRefs();
}

void Object::InvalidateRefs() {
    if (_slot) ObjectSlots::Release(_slot);
    _slot = {};
}

}  // namespace engine
