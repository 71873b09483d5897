// brisvane-icon: draws the game's desktop icon (two floating blocks over the lake, the hero at the top of
// its arc, the arc dotted as the practice arc shows it) and writes it as a PNG of the given size.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Distance from p to a rounded rectangle centred at c with half size h and corner radius r (negative inside).
float RoundedBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::abs(px - cx) - hx + r, qy = std::abs(py - cy) - hy + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The icon's colour at a point of the unit square (y down).
Rgba Shade(float x, float y) {
    const Rgba clear{0, 0, 0, 0};
    if (RoundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.12f) > 0) return clear;
    Rgba c =
        Mix(Rgba{0.55f, 0.82f, 0.98f, 1}, Rgba{0.98f, 0.86f, 0.72f, 1}, std::clamp(y / 0.7f, 0.0f, 1.0f));
    if (y > 0.74f) c = Mix(Rgba{0.20f, 0.55f, 0.78f, 1}, Rgba{0.10f, 0.36f, 0.62f, 1}, (y - 0.74f) / 0.26f);
    if (y > 0.74f && std::fmod(x * 9 + y * 31, 1.0f) < 0.08f && std::fmod(y * 40, 1.0f) < 0.3f)
        c = Mix(c, Rgba{1, 1, 1, 1}, 0.5f);  // glints on the water
    // The blocks: a top face and a darker front.
    const struct { float cx, top, hx; } blocks[] = {{0.26f, 0.62f, 0.13f}, {0.76f, 0.55f, 0.11f}};
    for (const auto& b : blocks) {
        if (RoundedBox(x, y, b.cx, b.top + 0.035f, b.hx, 0.035f, 0.02f) < 0) c = {0.98f, 0.78f, 0.36f, 1};
        if (RoundedBox(x, y, b.cx, b.top + 0.12f, b.hx, 0.06f, 0.015f) < 0 && y > b.top + 0.07f)
            c = {0.84f, 0.52f, 0.24f, 1};
    }
    // The dotted arc from the left block to the right one.
    for (int i = 1; i < 12; ++i) {
        const float t = i / 12.0f;
        const float ax = 0.26f + 0.5f * t, ay = 0.60f - 0.42f * 4 * t * (1 - t) + (0.53f - 0.60f) * t;
        if (std::hypot(x - ax, y - ay) < 0.014f) c = {1, 1, 1, 1};
    }
    // The hero near the top of the arc: a round body with an eye.
    const float hx = 0.47f, hy = 0.22f;
    if (std::hypot(x - hx, y - hy) < 0.075f) c = {0.93f, 0.30f, 0.32f, 1};
    if (std::hypot(x - hx - 0.03f, y - hy + 0.01f) < 0.018f) c = {1, 1, 1, 1};
    if (std::hypot(x - hx - 0.035f, y - hy + 0.01f) < 0.008f) c = {0.1f, 0.1f, 0.15f, 1};
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: brisvane-icon OUT.png [SIZE]\n");
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 2048) {
        std::fprintf(stderr, "brisvane-icon: the size must be from 16 to 2048\n");
        return 2;
    }
    constexpr int kSamples = 4;  // per axis, for smooth edges
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c =
                        Shade((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            const float a = sum.a / (kSamples * kSamples);
            out[0] = static_cast<unsigned char>(sum.a > 0 ? 255 * sum.r / sum.a + 0.5f : 0);
            out[1] = static_cast<unsigned char>(sum.a > 0 ? 255 * sum.g / sum.a + 0.5f : 0);
            out[2] = static_cast<unsigned char>(sum.a > 0 ? 255 * sum.b / sum.a + 0.5f : 0);
            out[3] = static_cast<unsigned char>(255 * a + 0.5f);
        }
    if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "brisvane-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
