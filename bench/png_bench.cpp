// PNG encoding of highlight-sized pictures (1080 x 1080): one like a frame of the game (sky, shaded
// blocks with soft shadows and landing spots, a round shaded hero, buttons with lettering, edges smoothed)
// and one of a flat colour (what the headless game's snapshots are); and one whole job of the PNG worker
// on the flat picture as the headless game hands it over (rows bottom up, made upright, encoded, written
// beside the file and renamed over it), with the CPU time and allocations it costs.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/PngWriter.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int kSize = 1080;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class Canvas {
public:
    explicit Canvas(int size) : _size(size), _px(static_cast<size_t>(size) * size * 4, 255) {}

    // Covers the pixels of [x0, x1) x [y0, y1) where inside holds, sampled 3 x 3 a pixel so that edges are
    // smooth, in colour(x, y) at opacity alpha.
    void Fill(int x0, int y0, int x1, int y1, const std::function<bool(float, float)>& inside,
              const std::function<Rgb(float, float)>& colour, float alpha = 1) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, _size), y1 = std::min(y1, _size);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 3; ++sy)
                    for (int sx = 0; sx < 3; ++sx) hits += inside(x + (sx + 0.5f) / 3, y + (sy + 0.5f) / 3);
                if (hits) Blend(x, y, colour(x + 0.5f, y + 0.5f), alpha * hits / 9.0f);
            }
    }

    void Blend(int x, int y, Rgb c, float a) {
        uint8_t* p = &_px[(static_cast<size_t>(y) * _size + x) * 4];
        const float in[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::clamp(p[i] + (in[i] * 255 - p[i]) * a + 0.5f, 0.0f, 255.0f));
    }

    std::vector<uint8_t>& Pixels() { return _px; }

private:
    int _size;
    std::vector<uint8_t> _px;
};

// Whether p lies inside the convex quad a b c d (either winding).
bool InQuad(const float (*q)[2], float x, float y) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const float* a = q[i];
        const float* b = q[(i + 1) % 4];
        const float cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (s == 0) continue;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

std::vector<uint8_t> GameLikePicture() {
    Canvas canvas(kSize);
    const Rgb skyTop{0.42f, 0.90f, 1.0f}, skyLow{0.50f, 0.94f, 1.0f};
    canvas.Fill(
        0, 0, kSize, kSize, [](float, float) { return true; },
        [&](float, float y) { return Mix(skyTop, skyLow, y / kSize); });
    // Blocks seen from above and behind: a lit top, a darker side below it, a soft shadow on the sky.
    struct Block {
        float x, y, w, d, h;
    } blocks[] = {{120, 80, 260, 90, 110},
                  {560, 140, 300, 110, 150},
                  {60, 420, 330, 120, 130},
                  {620, 500, 280, 100, 160},
                  {300, 760, 420, 150, 180}};
    const Rgb top{0.71f, 0.97f, 0.54f}, side{0.66f, 0.56f, 0.44f}, spot{0.86f, 0.98f, 0.74f};
    for (const Block& b : blocks) {
        const float skew = b.d * 0.6f;
        const float topQuad[4][2] = {{b.x + skew, b.y},
                                     {b.x + b.w + skew, b.y + b.d * 0.3f},
                                     {b.x + b.w, b.y + b.d},
                                     {b.x, b.y + b.d * 0.7f}};
        const float sideQuad[4][2] = {{b.x, b.y + b.d * 0.7f},
                                      {b.x + b.w, b.y + b.d},
                                      {b.x + b.w - 6, b.y + b.d + b.h},
                                      {b.x + 8, b.y + b.d * 0.7f + b.h}};
        const float cx = b.x + b.w * 0.5f, cy = b.y + b.d + b.h + 40;
        for (int y = static_cast<int>(cy - 80); y < cy + 80; ++y)
            for (int x = static_cast<int>(cx - b.w); x < cx + b.w; ++x) {
                const float dx = (x - cx) / b.w, dy = (y - cy) / 80;
                const float r = dx * dx + dy * dy;
                if (r < 1 && x >= 0 && y >= 0 && x < kSize && y < kSize)
                    canvas.Blend(x, y, Rgb{0.25f, 0.55f, 0.85f}, 0.35f * (1 - r) * (1 - r));
            }
        canvas.Fill(
            static_cast<int>(b.x), static_cast<int>(b.y + b.d * 0.6f), static_cast<int>(b.x + b.w + 1),
            static_cast<int>(b.y + b.d + b.h + 1), [&](float x, float y) { return InQuad(sideQuad, x, y); },
            [&](float x, float y) {
                return Mix(side, Rgb{0.55f, 0.45f, 0.36f}, (x - b.x) / b.w);
            });
        canvas.Fill(
            static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.x + b.w + skew + 1),
            static_cast<int>(b.y + b.d + 1), [&](float x, float y) { return InQuad(topQuad, x, y); },
            [&](float x, float y) {
                return Mix(top, Rgb{0.66f, 0.93f, 0.50f}, (x - b.x + y - b.y) / (b.w + b.d));
            });
        const float sx = b.x + b.w * 0.5f + skew * 0.5f, sy = b.y + b.d * 0.5f, rx = b.w * 0.16f,
                    ry = b.d * 0.22f;
        canvas.Fill(
            static_cast<int>(sx - rx), static_cast<int>(sy - ry), static_cast<int>(sx + rx + 1),
            static_cast<int>(sy + ry + 1),
            [&](float x, float y) {
                return (x - sx) * (x - sx) / (rx * rx) + (y - sy) * (y - sy) / (ry * ry) < 1;
            },
            [&](float, float) { return spot; }, 0.8f);
    }
    // The hero: a shaded ball, lit from the upper left.
    const float hx = 470, hy = 640, hr = 70;
    canvas.Fill(
        static_cast<int>(hx - hr), static_cast<int>(hy - hr), static_cast<int>(hx + hr + 1),
        static_cast<int>(hy + hr + 1), [&](float x, float y) { return std::hypot(x - hx, y - hy) < hr; },
        [&](float x, float y) {
            const float light = std::clamp(
                1.2f - std::hypot(x - hx + hr * 0.4f, y - hy + hr * 0.4f) / (1.6f * hr), 0.0f, 1.0f);
            return Mix(Rgb{0.12f, 0.45f, 0.15f}, Rgb{0.45f, 0.85f, 0.40f}, light);
        });
    // Buttons along the bottom with white lettering: rounded panels and strokes like glyphs.
    for (int i = 0; i < 3; ++i) {
        const float bx = 60 + i * 340.0f, by = 950, bw = 280, bh = 100, round = 28;
        canvas.Fill(
            static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bx + bw), static_cast<int>(by + bh),
            [&](float x, float y) {
                const float qx = std::max(std::abs(x - bx - bw / 2) - (bw / 2 - round), 0.0f);
                const float qy = std::max(std::abs(y - by - bh / 2) - (bh / 2 - round), 0.0f);
                return qx * qx + qy * qy < round * round;
            },
            [](float, float) {
                return Rgb{0.27f, 0.56f, 0.96f};
            });
        for (int g = 0; g < 6; ++g) {
            const float gx = bx + 50 + g * 32.0f, gy = by + 30;
            canvas.Fill(
                static_cast<int>(gx), static_cast<int>(gy), static_cast<int>(gx + 26),
                static_cast<int>(gy + 42),
                [&](float x, float y) {
                    const float u = x - gx, v = y - gy;
                    return (u < 7 + (g % 3)) || (v < 7 && g % 2 == 0) || (std::abs(u - v * 0.5f - 4) < 4);
                },
                [](float, float) {
                    return Rgb{1, 1, 1};
                });
        }
    }
    return std::move(canvas.Pixels());
}

std::vector<uint8_t> FlatPicture() {
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 191, px[i + 1] = 232, px[i + 2] = 255, px[i + 3] = 255;
    }
    return px;
}

void BM_EncodePng(benchmark::State& state, bool gameLike) {
    const engine::Texture picture(kSize, kSize, gameLike ? GameLikePicture() : FlatPicture());
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = engine::EncodePng(picture);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK_CAPTURE(BM_EncodePng, game_like, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodePng, flat, false)->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Timed in the process's CPU time while this thread sleeps in WaitIdle: what the worker spends, whatever
// the machine's load does to it at its low priority.
void BM_PngWriterJob(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "brisvane-png-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "shot.png").string();
    const std::vector<uint8_t> flat = FlatPicture();
    // The first job warms the worker's buffers; each later one is counted.
    engine::PngWriter::Write(kSize, kSize, flat, true, path);
    engine::PngWriter::WaitIdle();
    std::vector<double> allocs;
    bool written = true;
    for (auto _ : state) {
        std::vector<uint8_t> rows = flat;
        std::string target = path;
        const uint64_t before = gAllocations.load();
        const double t0 = ProcessCpuSeconds();
        auto job = engine::PngWriter::Write(kSize, kSize, std::move(rows), true, std::move(target));
        engine::PngWriter::WaitIdle();
        state.SetIterationTime(ProcessCpuSeconds() - t0);
        allocs.push_back(static_cast<double>(gAllocations.load() - before));
        written = written && job->written;
    }
    std::filesystem::remove_all(folder);
    if (!written) state.SkipWithError("a job was not written");
    // The job and its upright picture are the caller's; anything over those two is the worker's.
    std::nth_element(allocs.begin(), allocs.begin() + allocs.size() / 2, allocs.end());
    state.counters["allocs_per_job"] = allocs.empty() ? 0 : allocs[allocs.size() / 2];
}
BENCHMARK(BM_PngWriterJob)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
