#pragma once
// What a contact-start callback receives: the other side and where the two touch.

#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class BoxVolume;
class PhysicsBody;

// One point of a contact, in world space.
struct ContactPoint {
    Vec3 point{0};
    // Unit normal pointing from the other side toward this one (up for a body resting on a floor).
    Vec3 normal{0, 1, 0};
    // Distance between the surfaces; negative while they overlap.
    float separation = 0;
};

// A contact that began in the last physics step, seen from the receiving side. Valid during the callback
// only: hold the other side through Ref<T> if it is needed later.
struct Contact {
    static constexpr int kMaxPoints = 4;

    // The object carrying the other side's body, or the other volume's own object when it has no body.
    SceneObject* other = nullptr;
    // The other side's volume.
    BoxVolume* otherVolume = nullptr;
    // The other side's body; nullptr for a static volume.
    PhysicsBody* otherBody = nullptr;
    // This side's volume and body (nullptr when static).
    BoxVolume* thisVolume = nullptr;
    PhysicsBody* thisBody = nullptr;
    // This side's velocity minus the other's, as they were before the step.
    Vec3 relativeVelocity{0};
    int pointCount = 0;
    ContactPoint points[kMaxPoints];

    const ContactPoint& GetContact(int i) const { return points[i]; }
};

}  // namespace engine
