/*
 * Draws the menu icons pixel by pixel from signed distance functions. An icon is a list of shapes,
 * and for each pixel the painter takes the smallest distance to any of them, which joins them into
 * one figure, and turns it into a white fill and a dark rim. The public functions run their
 * drawing on first use, keep the texture in a static and hand out shared pointers to it.
 * Coordinates are pixels with y running downwards, so angles and turns have to be read with that
 * in mind.
 */
#include "content/MenuIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace brisvane::content {

using engine::Vec2;

namespace {

// The shapes below are written in pixels of this 128 square, so another size would crop or pad the
// icons and not scale them.
constexpr int kSize = 128;

// Signed distance in pixels from a point to a shape (negative inside); picture rows run downwards.
using Shape = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

// A segment from a to b of half width w with round ends.
float Stroke(Vec2 p, Vec2 a, Vec2 b, float w) {
    const Vec2 ab = b - a;
    // The position of the nearest point along the segment, held between 0 and 1; the clamping is
    // what rounds the ends. The two ends must differ, or this divides zero by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - w;
}

// Takes half extents. With a half size of (4.5, 34), a point 6.5 to the right of the centre gives
// 2, and the centre itself gives -4.5, its distance to the nearest side.
float Box(Vec2 p, Vec2 c, Vec2 h) {
    const Vec2 e = glm::abs(p - c) - h;
    return glm::length(glm::max(e, Vec2(0))) + std::min(std::max(e.x, e.y), 0.0f);
}

// An ellipse of radii r turned by degrees (an approximate distance, exact enough for a 1-pixel edge).
float Ellipse(Vec2 p, Vec2 c, Vec2 r, float degrees) {
    const float a = glm::radians(degrees);
    const Vec2 d = p - c;
    // Turns the point into the ellipse's own axes. As y runs down, a negative angle lifts the
    // right-hand end, which tilts the note heads upwards.
    const Vec2 q(std::cos(a) * d.x + std::sin(a) * d.y, -std::sin(a) * d.x + std::cos(a) * d.y);
    const float k = glm::length(q / r);
    // Exact on the outline and along the short axis, too small along the long one: with radii 18
    // and 13, a point 9 pixels beyond the long end gives 6.5.
    return (k - 1.0f) * std::min(r.x, r.y);
}

// A convex polygon given clockwise on screen.
float Polygon(Vec2 p, const std::vector<Vec2>& corners) {
    // The size comes from the nearest edge and the sign from counting crossings of a ray to the
    // right. Neighbouring corners must differ, for the same reason as in Stroke.
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Vec2 a = corners[j], b = corners[i], ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        d = std::min(d, glm::length(p - (a + ab * t)));
        // Comparing with a strict "greater" at both ends counts a shared corner once. It also
        // skips level edges, whose height of zero would otherwise be a divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
    }
    return inside ? -d : d;
}

// An arc of the ring of radius r around c, half width w, between the angles (degrees, 0 to the right).
float Arc(Vec2 p, Vec2 c, float r, float w, float fromDegrees, float toDegrees) {
    const Vec2 d = p - c;
    // Negating y makes angles grow counter-clockwise as seen. The result lies between -180 and
    // 180, so an arc cannot run across the left-hand side.
    const float angle = glm::degrees(std::atan2(-d.y, d.x));
    if (angle < fromDegrees || angle > toDegrees) {
        // Beyond its span the arc is measured to a disc at either end, which rounds the ends off.
        auto end = [&](float deg) {
            const float a = glm::radians(deg);
            return Circle(p, c + Vec2(std::cos(a), -std::sin(a)) * r, w);
        };
        return std::min(end(fromDegrees), end(toDegrees));
    }
    return std::abs(glm::length(d) - r) - w;
}

// Spreads an edge over one pixel: a distance of -0.5 or less is full, 0 is half and 0.5 or more is
// empty.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// White shapes with a dark rim in the interface's outline ink, so the icon reads on blue and on grey.
std::shared_ptr<engine::Texture> Draw(const std::vector<Shape>& shapes) {
    const engine::Vec3 ink(0.165f, 0.165f, 0.235f);
    std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples the middle of the pixel, so that the half-pixel edge in Cover is centred.
            const Vec2 p(x + 0.5f, y + 0.5f);
            float d = 1e9f;
            for (const Shape& s : shapes) d = std::min(d, s(p));
            const float fill = Cover(d);
            const float rim = Cover(d - 5.0f) * 0.55f;  // 5 pixels outside the fill
            // At a distance of 0 the fill is 0.5 and the rim 0.55, so alpha is 0.55 and the colour
            // about 0.91 white. At 2 the fill is gone and pure ink remains at 0.55.
            const float alpha = std::max(fill, rim);
            // Leaves the pixel at its initial transparent zeros and keeps the division below from
            // meeting zero.
            if (alpha <= 0) continue;
            const engine::Vec3 c = glm::mix(ink, engine::Vec3(1), fill / alpha);
            uint8_t* px = &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(255 * c.r));
            px[1] = static_cast<uint8_t>(std::lround(255 * c.g));
            px[2] = static_cast<uint8_t>(std::lround(255 * c.b));
            px[3] = static_cast<uint8_t>(std::lround(255 * alpha));
        }
    return std::make_shared<engine::Texture>(kSize, kSize, std::move(rgba));
}

// Each stem ends at the height of its head's centre, 60 + 34 = 94 and 50 + 34 = 84, so the parts
// overlap and merge without a seam.
std::vector<Shape> Note() {
    return {
        [](Vec2 p) {
            return Ellipse(p, {44, 94}, {18, 13}, -20);
        },
        [](Vec2 p) {
            return Ellipse(p, {90, 84}, {18, 13}, -20);
        },
        [](Vec2 p) {
            return Box(p, {58, 60}, {4.5f, 34});
        },
        [](Vec2 p) {
            return Box(p, {104, 50}, {4.5f, 34});
        },
        [](Vec2 p) {
            // Static because the lambda runs for each of the 16384 pixels; the corners are built
            // once.
            static const std::vector<Vec2> flag{{54, 24}, {108, 14}, {108, 32}, {54, 42}};
            return Polygon(p, flag);
        },
    };
}

std::vector<Shape> Speaker() {
    return {
        [](Vec2 p) {
            return Box(p, {30, 64}, {12, 16});
        },
        [](Vec2 p) {
            // Starts at x 34 inside the box, which reaches 42, and with the box's height of 48 to
            // 80, so the two read as one body.
            static const std::vector<Vec2> cone{{34, 48}, {66, 24}, {66, 104}, {34, 80}};
            return Polygon(p, cone);
        },
    };
}

Shape Slash() {
    return [](Vec2 p) { return Stroke(p, {22, 22}, {106, 106}, 6); };
}

// The gap around the slash, so it stands clear of the shape below it.
Shape SlashGap() {
    // Half width 13 against the slash's 6 leaves 7 pixels between the white parts. The two rims of
    // 5 pixels overlap there and fill the gap with ink.
    return [](Vec2 p) { return Stroke(p, {22, 22}, {106, 106}, 13); };
}

std::shared_ptr<engine::Texture> DrawMusicOnIcon() {
    return Draw(Note());
}

std::shared_ptr<engine::Texture> DrawMusicOffIcon() {
    return Draw({[note = Note(), gap = SlashGap()](Vec2 p) {
                     float d = 1e9f;
                     for (const Shape& s : note) d = std::min(d, s(p));
                     // Taking the larger of the note's distance and the negated gap cuts the gap
                     // out of the note. The slash is a shape of its own, so the cut does not touch
                     // it.
                     return std::max(d, -gap(p));
                 },
                 Slash()});
}

std::shared_ptr<engine::Texture> DrawSoundOnIcon() {
    std::vector<Shape> shapes = Speaker();
    // Both waves are centred on the mouth of the cone. The inner one covers radii 15.5 to 24.5 and
    // the outer 33.5 to 42.5, 9 pixels apart.
    shapes.push_back([](Vec2 p) { return Arc(p, {66, 64}, 20, 4.5f, -50, 50); });
    shapes.push_back([](Vec2 p) { return Arc(p, {66, 64}, 38, 4.5f, -50, 50); });
    return Draw(shapes);
}

std::shared_ptr<engine::Texture> DrawSoundOffIcon() {
    std::vector<Shape> shapes = Speaker();
    shapes.push_back([](Vec2 p) { return Stroke(p, {82, 46}, {110, 82}, 5); });
    shapes.push_back([](Vec2 p) { return Stroke(p, {82, 82}, {110, 46}, 5); });
    return Draw(shapes);
}

std::shared_ptr<engine::Texture> DrawCloseIcon() {
    return Draw({[](Vec2 p) {
                     return Stroke(p, {34, 34}, {94, 94}, 9);
                 },
                 [](Vec2 p) {
                     return Stroke(p, {34, 94}, {94, 34}, 9);
                 }});
}

std::shared_ptr<engine::Texture> DrawCheckIcon() {
    // Both strokes meet at (52, 94), where their round ends form the corner.
    return Draw({[](Vec2 p) {
                     return Stroke(p, {24, 66}, {52, 94}, 10);
                 },
                 [](Vec2 p) {
                     return Stroke(p, {52, 94}, {106, 34}, 10);
                 }});
}

}  // namespace

// Each icon is drawn once and shared: the screens that show it hold the same pixels.
std::shared_ptr<engine::Texture> MusicOnIcon() {
    // The static holds a reference of its own, so the texture outlives the screens that use it.
    static const std::shared_ptr<engine::Texture> icon = DrawMusicOnIcon();
    return icon;
}

std::shared_ptr<engine::Texture> MusicOffIcon() {
    static const std::shared_ptr<engine::Texture> icon = DrawMusicOffIcon();
    return icon;
}

std::shared_ptr<engine::Texture> SoundOnIcon() {
    static const std::shared_ptr<engine::Texture> icon = DrawSoundOnIcon();
    return icon;
}

std::shared_ptr<engine::Texture> SoundOffIcon() {
    static const std::shared_ptr<engine::Texture> icon = DrawSoundOffIcon();
    return icon;
}

std::shared_ptr<engine::Texture> CloseIcon() {
    static const std::shared_ptr<engine::Texture> icon = DrawCloseIcon();
    return icon;
}

std::shared_ptr<engine::Texture> CheckIcon() {
    static const std::shared_ptr<engine::Texture> icon = DrawCheckIcon();
    return icon;
}

}  // namespace brisvane::content
