/*
 * Turns Bullet's contact manifolds after a physics step into start events and hands them to the
 * components on both sides. CollectEvents notes the pairs of volumes that touch now, compares them
 * with the sorted list kept from the previous call and queues an event for a pair that is new.
 * Dispatch then walks that queue, so it must run after CollectEvents. The queue holds references
 * that are looked up again before each callback, since callbacks can remove volumes or components.
 */
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Surfaces closer than this count as touching (and start contacts and trigger overlaps).
constexpr float kContactOffset = 0.01f;

// Sorting the two serials makes the key the same whichever way round Bullet reports the pair: (5,
// 3) and (3, 5) both give 3 in the upper half and 5 in the lower.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

void PhysicsWorld::CollectEvents() {
    _touchingNext.clear();
    _events.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = PhysicsInternal::IsTrigger(o0) || PhysicsInternal::IsTrigger(o1);
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps points whose surfaces are still slightly apart, so having a contact
            // point is not yet touching.
            if (pt.getDistance() > kContactOffset) continue;
            BoxVolume* a = PhysicsInternal::VolumeOf(o0, pt.m_index0);
            BoxVolume* b = PhysicsInternal::VolumeOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            uint64_t key = PairKey(a->_serial, b->_serial);
            if (_touchingNext.empty() || _touchingNext.back() != key) _touchingNext.push_back(key);
            // The pair touched after the previous step too: it stays in the new list but starts no
            // second event.
            if (std::binary_search(_touching.begin(), _touching.end(), key)) continue;
            PendingEvent* e = nullptr;
            for (size_t j = _events.size(); j-- > 0;)
                if (_events[j].key == key) {
                    e = &_events[j];
                    break;
                }
            if (!e) {
                e = &_events.emplace_back();
                e->key = key;
                e->a = a;
                e->b = b;
                e->trigger = trigger;
                // The velocities from before the step are used because the solver has already
                // changed the current ones by now; a volume without a body counts as still.
                Vec3 va = a->_body ? a->_body->_preStepVelocity : Vec3(0);
                Vec3 vb = b->_body ? b->_body->_preStepVelocity : Vec3(0);
                e->relativeVelocity = va - vb;
                e->pointCount = 0;
            }
            if (trigger || e->pointCount >= Contact::kMaxPoints) continue;
            // The first point fixed which volume is a; a point that reports the pair the other way
            // round gets its normal negated, so that stored normals run from b towards a.
            bool flipped = e->a.Get() != a;
            ContactPoint& cp = e->points[e->pointCount++];
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
        }
    }
    std::sort(_touchingNext.begin(), _touchingNext.end());
    _touchingNext.erase(std::unique(_touchingNext.begin(), _touchingNext.end()), _touchingNext.end());
    _touching.swap(_touchingNext);
}

void PhysicsWorld::Dispatch() {
    for (size_t i = 0; i < _events.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            const PendingEvent& e = _events[i];
            const Ref<BoxVolume>& selfRef = side == 0 ? e.a : e.b;
            const Ref<BoxVolume>& otherRef = side == 0 ? e.b : e.a;
            BoxVolume* self = selfRef.Get();
            BoxVolume* other = otherRef.Get();
            if (!self || !other || !self->_world || !other->_world) continue;
            Contact contact;
            if (!e.trigger) {
                contact.otherVolume = other;
                contact.otherBody = other->_body;
                contact.other = other->_body ? other->_body->Owner() : other->Owner();
                contact.thisVolume = self;
                contact.thisBody = self->_body;
                // Both signs turn with the side, so each receiver gets its own velocity minus the
                // other's and normals that point towards itself.
                contact.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
                contact.pointCount = e.pointCount;
                for (int k = 0; k < e.pointCount; ++k) {
                    contact.points[k] = e.points[k];
                    if (side == 1) contact.points[k].normal = -contact.points[k].normal;
                }
            }
            // The body's object first, then the volume's own object when it is another one.
            Ref<SceneObject> targets[2] = {self->_body ? self->_body->Owner() : nullptr, self->Owner()};
            // Without this a volume on the body's own object would have its components called
            // twice.
            if (targets[0] == targets[1]) targets[1].Reset();
            for (const Ref<SceneObject>& target : targets) {
                // Indexed, with the size read again each round, because a callback may add or
                // remove components.
                for (size_t c = 0;; ++c) {
                    SceneObject* obj = target.Get();
                    self = selfRef.Get();
                    other = otherRef.Get();
                    // Anything a callback switched off, deactivated or freed takes no further part.
                    if (!obj || !self || !other || !self->_world || !other->_world ||
                        !obj->ActiveInHierarchy())
                        break;
                    if (c >= obj->Components().size()) break;
                    Component* comp = obj->Components()[c].get();
                    if (comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
                    if (e.trigger)
                        comp->OnTriggerStart(*other);
                    else
                        comp->OnContactStart(contact);
                }
            }
        }
    }
}

}  // namespace engine
