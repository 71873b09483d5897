#include "content/HudPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace brisvane::content {

using engine::Vec2;
using engine::Vec4;

namespace {

// Signed distance in pixels from a point to a shape (negative inside).
using Shape = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

// A box of half size h centred at c and turned by degrees.
float TurnedBox(Vec2 p, Vec2 c, Vec2 h, float degrees) {
    const float a = glm::radians(degrees);
    const Vec2 d = p - c;
    const Vec2 q(std::cos(a) * d.x + std::sin(a) * d.y, -std::sin(a) * d.x + std::cos(a) * d.y);
    const Vec2 e = glm::abs(q) - h;
    return glm::length(glm::max(e, Vec2(0))) + std::min(std::max(e.x, e.y), 0.0f);
}

// A five-pointed star of outer radius r: its outline polygon, made once for every pixel it is tested at.
struct Star {
    static constexpr int kPoints = 10;
    Vec2 corner[kPoints];

    Star(Vec2 c, float r) {
        for (int i = 0; i < kPoints; ++i) {
            const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
            const float radius = i % 2 == 0 ? r : r * 0.45f;
            corner[i] = c + Vec2(std::cos(a), -std::sin(a)) * radius;  // picture rows run downwards
        }
    }

    // The distance from p to the outline (negative inside).
    float operator()(Vec2 p) const {
        float d = 1e9f;
        bool inside = false;
        for (int i = 0, j = kPoints - 1; i < kPoints; j = i++) {
            const Vec2 a = corner[j], b = corner[i];
            const Vec2 ab = b - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            d = std::min(d, glm::length(p - (a + ab * t)));
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
        }
        return inside ? -d : d;
    }
};

// How much of a pixel lies inside at a signed distance.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Paints colour over dst where the cover is.
void Over(Vec4& dst, const Vec4& colour, float cover) {
    const float a = colour.a * cover;
    const float outA = a + dst.a * (1 - a);
    if (outA <= 0) return;
    const engine::Vec3 rgb = (engine::Vec3(colour) * a + engine::Vec3(dst) * dst.a * (1 - a)) / outA;
    dst = Vec4(rgb, outA);
}

std::shared_ptr<engine::Texture> Paint(int w, int h, const char* name,
                                       const std::function<Vec4(Vec2 pixelCentre)>& shade) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec4 c = glm::clamp(shade(Vec2(x + 0.5f, y + 0.5f)), Vec4(0), Vec4(1));
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::lround(c[k] * 255));
        }
    auto texture = std::make_shared<engine::Texture>(w, h, std::move(rgba));
    texture->SetName(name);
    return texture;
}

constexpr int kHeartW = 128, kHeartH = 116;
constexpr float kOutline = 7.0f;
const Vec4 kInk = engine::ColorFromHex("#2A2A3C");
// Read once: the pictures are shaded a pixel at a time.
const Vec4 kHeartTop = engine::ColorFromHex("#FF6B81"), kHeartPoint = engine::ColorFromHex("#E0334F");
const Vec4 kCoinRim = engine::ColorFromHex("#E39A1C"), kCoinTop = engine::ColorFromHex("#FFE27A"),
           kCoinBottom = engine::ColorFromHex("#FFB627"), kCoinStar = engine::ColorFromHex("#FFF1B8");

// A heart: a square on its corner with two circles on its upper sides.
float Heart(Vec2 p) {
    const float s = 58.0f;  // side of the square
    const Vec2 c(64.0f, 62.0f);
    const float box = TurnedBox(p, c, Vec2(s / 2), 45.0f);
    const float half = s / 2 * 0.70710678f;
    const float left = Circle(p, c + Vec2(-half, -half), s / 2);
    const float right = Circle(p, c + Vec2(half, -half), s / 2);
    return std::min(box, std::min(left, right));
}

std::shared_ptr<engine::Texture> HeartPicture(bool full) {
    return Paint(kHeartW, kHeartH, full ? "heart-on" : "heart-off", [full](Vec2 p) {
        const float d = Heart(p);
        if (Cover(d - kOutline) <= 0) return Vec4(0);  // outside the outline nothing covers the pixel
        Vec4 c(0);
        Over(c, kInk, Cover(d - kOutline));
        if (full) {
            // Red, a shade darker toward the point, with a soft shine at the upper left.
            const float t = std::clamp((p.y - 20.0f) / 90.0f, 0.0f, 1.0f);
            const Vec4 red = glm::mix(kHeartTop, kHeartPoint, t);
            Over(c, red, Cover(d));
            const float shine = Circle(Vec2((p.x - 40.0f) * 0.8f, p.y - 38.0f), Vec2(0), 11.0f);
            Over(c, Vec4(1, 1, 1, 0.85f), Cover(shine) * Cover(d + 4));
        } else {
            Over(c, Vec4(0.16f, 0.16f, 0.24f, 0.55f), Cover(d));
            Over(c, Vec4(0.75f, 0.78f, 0.85f, 0.5f), Cover(std::fabs(d + 6.0f) - 1.5f));
        }
        return c;
    });
}

}  // namespace

std::shared_ptr<engine::Texture> HeartOnPicture() {
    static const std::shared_ptr<engine::Texture> picture = HeartPicture(true);
    return picture;
}

std::shared_ptr<engine::Texture> HeartOffPicture() {
    static const std::shared_ptr<engine::Texture> picture = HeartPicture(false);
    return picture;
}

std::shared_ptr<engine::Texture> CoinPicture() {
    static const std::shared_ptr<engine::Texture> picture =
        Paint(128, 128, "coin",
              [rim = Star(Vec2(64, 64) + Vec2(0, 2), 27.0f),
               inner = Star(Vec2(64, 64) + Vec2(-1, 0), 24.0f)](Vec2 p) {
                  const Vec2 c(64, 64);
                  const float d = Circle(p, c, 54.0f);
                  // Outside the outline every layer covers nothing (a painting over nothing keeps nothing).
                  if (Cover(d - kOutline) <= 0) return Vec4(0);
                  Vec4 col(0);
                  Over(col, kInk, Cover(d - kOutline));
                  Over(col, kCoinRim, Cover(d));
                  // The face, lighter toward the top, inside the rim.
                  const float t = std::clamp((p.y - 20.0f) / 88.0f, 0.0f, 1.0f);
                  const Vec4 gold = glm::mix(kCoinTop, kCoinBottom, t);
                  const float face = Circle(p, c, 42.0f);
                  Over(col, gold, Cover(face));
                  // The stars sit in the middle: far from them they cover nothing.
                  if (glm::length(p - c) < 36.0f) {
                      Over(col, kCoinRim, Cover(rim(p) - 1.5f));
                      Over(col, kCoinStar, Cover(inner(p)));
                  }
                  const float shine = Circle(Vec2((p.x - 44.0f) * 0.7f, p.y - 36.0f), Vec2(0), 8.0f);
                  Over(col, Vec4(1, 1, 1, 0.7f), Cover(shine) * Cover(face + 2));
                  return col;
              });
    return picture;
}

}  // namespace brisvane::content
