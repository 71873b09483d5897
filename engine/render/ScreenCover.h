#pragma once
// Screen rectangles that opaque UI covers in front of the whole scene: what projects wholly inside one
// is skipped before it reaches the rasteriser.

#include <cstddef>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

struct ScreenCover {
    const Vec4* rects = nullptr;  // min x, min y, max x, max y in window pixels
    size_t count = 0;
    Mat4 viewProj{1};
    Vec2 screen{1};  // pixel size of the picture

    // The window-pixel rectangle (min x, min y, max x, max y) that the box projects into; false when any
    // corner is behind the camera.
    bool Project(const Bounds& box, Vec4& rect) const {
        Vec2 lo(1e30f), hi(-1e30f);
        const Vec3 c = box.center, e = box.Extents();
        for (int i = 0; i < 8; ++i) {
            Vec3 p = c + Vec3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
            Vec4 clip = viewProj * Vec4(p, 1);
            if (clip.w <= 1e-4f) return false;
            Vec2 px = (Vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
        rect = Vec4(lo, hi);
        return true;
    }

    // The box's projection lies inside one rectangle (false when any corner is behind the camera).
    bool Hides(const Bounds& box) const {
        Vec4 b;
        if (!count || !Project(box, b)) return false;
        for (size_t r = 0; r < count; ++r)
            if (b.x >= rects[r].x && b.y >= rects[r].y && b.z <= rects[r].z && b.w <= rects[r].w) return true;
        return false;
    }
};

}  // namespace engine
