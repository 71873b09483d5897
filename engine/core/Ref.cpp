#include "engine/core/Ref.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<uint32_t> free;
    uint32_t live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

uint32_t ObjectSlots::Acquire(Object* object, uint32_t& generation) {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    generation = t.slots[index].generation;
    ++t.live;
    return index;
}

void ObjectSlots::Release(uint32_t index) {
    SlotTable& t = Table();
    if (index == 0 || index >= t.slots.size() || !t.slots[index].object) return;
    t.slots[index].object = nullptr;
    ++t.slots[index].generation;
    t.free.push_back(index);
    --t.live;
}

Object* ObjectSlots::Lookup(uint32_t index, uint32_t generation) {
    const SlotTable& t = Table();
    if (index == 0 || index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

uint32_t ObjectSlots::LiveCount() { return Table().live; }

Object::Object() { _slot = ObjectSlots::Acquire(this, _generation); }
Object::~Object() { InvalidateRefs(); }

void Object::InvalidateRefs() {
    if (_slot) ObjectSlots::Release(_slot);
    _slot = 0;
}

}  // namespace engine
