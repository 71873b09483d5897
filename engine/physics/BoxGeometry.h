#pragma once
// Exact tests on oriented boxes, with which the casts refine the candidates Bullet finds.

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace engine {

// Ray (unit direction) against a box of half extents half placed at box. On a hit gives the entry distance
// and the outward normal of the face entered. False when the ray misses, points away, or starts inside.
bool RayBox(const Vec3& origin, const Vec3& dir, const btTransform& box, const btVector3& half, float& tEnter,
            Vec3& normal);

// Separating-axis test of two oriented boxes; touching counts as overlapping.
bool BoxesOverlap(const btTransform& a, const btVector3& ha, const btTransform& b, const btVector3& hb);

}  // namespace engine
