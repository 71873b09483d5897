// PNG encoding: files that decode back to the same pixels (RGB and RGBA, odd sizes, rows either way up),
// chunks whose CRCs hold, the filter chosen per row, and one encoder reused across pictures.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PngEncoder.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

uint32_t Read32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// The chunks of a PNG file, checking the signature, every length and every CRC on the way.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<Chunk> chunks;
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    for (size_t at = 8; at < png.size();) {
        if (png.size() - at < 12 || png.size() - at - 12 < Read32(&png[at])) {
            ADD_FAILURE() << "a chunk runs past the end at " << at;
            return chunks;
        }
        const uint32_t length = Read32(&png[at]);
        const uint8_t* type = &png[at + 4];
        EXPECT_EQ(Read32(type + 4 + length), crc32(0, type, 4 + length)) << "CRC at " << at;
        chunks.push_back({std::string(reinterpret_cast<const char*>(type), 4),
                          std::vector<uint8_t>(type + 4, type + 4 + length)});
        at += 12 + length;
    }
    return chunks;
}

// The filtered rows inside a file's IDAT chunks, inflated.
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& png, size_t size) {
    std::vector<uint8_t> stream;
    for (const Chunk& c : Chunks(png))
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    std::vector<uint8_t> raw(size + 1);
    uLongf got = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &got, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(got, size) << "raw bytes";
    raw.resize(got);
    return raw;
}

// A repeatable mix of flat runs, ramps and noise, so that every filter gets rows to win.
std::vector<uint8_t> Picture(int w, int h, uint32_t seed) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                seed = seed * 1664525u + 1013904223u;
                const size_t i = (static_cast<size_t>(y) * w + x) * 4 + c;
                switch ((y / 3 + c) % 4) {
                    case 0:
                        px[i] = static_cast<uint8_t>(40 * c + 7);
                        break;
                    case 1:
                        px[i] = static_cast<uint8_t>(3 * x + 5 * y + c);
                        break;
                    case 2:
                        px[i] = static_cast<uint8_t>(seed >> 24);
                        break;
                    default:
                        px[i] = static_cast<uint8_t>(x * 11 + (seed >> 29));
                        break;
                }
            }
    return px;
}

TEST(PngEncoder, DecodesBackToTheSamePixels) {
    struct Case {
        int w, h;
        bool keepAlpha, bottomUp;
    } cases[] = {
        {1, 1, false, false},  {1, 1, true, true},      {3, 2, false, true},      {2, 3, true, false},
        {1, 37, false, false}, {41, 1, true, false},    {17, 13, false, false},   {17, 13, true, true},
        {255, 9, false, true}, {129, 130, true, false}, {300, 200, false, false},
    };
    // One encoder for every case, big pictures between small ones: what it keeps must not leak across.
    PngEncoder reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.keepAlpha ? " RGBA" : " RGB") +
                     (c.bottomUp ? " bottom up" : ""));
        const std::vector<uint8_t> px = Picture(c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h));
        std::vector<uint8_t> png, fresh;
        ASSERT_TRUE(reused.Encode(px.data(), c.w, c.h, c.bottomUp, c.keepAlpha, png));
        ASSERT_TRUE(PngEncoder().Encode(px.data(), c.w, c.h, c.bottomUp, c.keepAlpha, fresh));
        EXPECT_EQ(png, fresh) << "a reused encoder writes what a new one does";

        const std::vector<Chunk> chunks = Chunks(png);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().type, "IHDR");
        ASSERT_EQ(chunks.front().data.size(), 13u);
        EXPECT_EQ(Read32(&chunks.front().data[0]), static_cast<uint32_t>(c.w));
        EXPECT_EQ(Read32(&chunks.front().data[4]), static_cast<uint32_t>(c.h));
        EXPECT_EQ(chunks.front().data[9], c.keepAlpha ? 6 : 2) << "colour type";
        EXPECT_EQ(chunks.back().type, "IEND");
        EXPECT_TRUE(chunks.back().data.empty());

        std::shared_ptr<Texture> back = DecodeImage(png);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->Width(), c.w);
        ASSERT_EQ(back->Height(), c.h);
        const size_t stride = static_cast<size_t>(c.w) * 4;
        std::vector<uint8_t> want(px.size());
        for (int y = 0; y < c.h; ++y)
            std::memcpy(&want[y * stride], &px[(c.bottomUp ? c.h - 1 - y : y) * stride], stride);
        if (!c.keepAlpha)
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
        EXPECT_EQ(back->Pixels(), want);
    }
}

TEST(PngEncoder, TheFirstPixelIsTheWellKnownOneByOneFile) {
    // A 1 x 1 RGB file's header and end chunks are the same bytes in every encoder.
    const uint8_t white[4] = {255, 255, 255, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(PngEncoder().Encode(white, 1, 1, false, false, png));
    const std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0,    0,
                                       13,   'I', 'H', 'D', 'R',  0,    0,    0,    1,    0,    0,
                                       0,    1,   8,   2,   0,    0,    0,    0x90, 0x77, 0x53, 0xde};
    const std::vector<uint8_t> tail = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    ASSERT_GT(png.size(), head.size() + tail.size());
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + head.size()), head);
    EXPECT_EQ(std::vector<uint8_t>(png.end() - tail.size(), png.end()), tail);
}

TEST(PngEncoder, EachRowTakesTheFilterThatLeavesTheLeast) {
    // Every other row is made so that one filter predicts it (nearly) exactly; the rows between are
    // noise. Filter types: 0 none, 1 left, 2 above, 3 average, 4 paeth.
    constexpr int kW = 64, kH = 9;
    struct Case {
        const char* name;
        uint8_t filter;
        // The byte at (x, y) from the picture so far (rows above, bytes to the left: RGB, 3 a pixel).
        uint8_t (*make)(const std::vector<uint8_t>& rgb, int x, int y, uint32_t noise);
    } cases[] = {
        {"the row above again", 2,
         [](const std::vector<uint8_t>& p, int x, int y, uint32_t) { return p[(y - 1) * kW * 3 + x]; }},
        {"a ramp across", 1,
         [](const std::vector<uint8_t>&, int x, int y, uint32_t) {
             return static_cast<uint8_t>(y * 37 + x * 5);
         }},
        // Its residuals are all -5, which only a cost that reads them as signed sees as small.
        {"a ramp down across", 1,
         [](const std::vector<uint8_t>&, int x, int y, uint32_t) {
             return static_cast<uint8_t>(y * 37 - x * 5);
         }},
        {"small values over noise", 0,
         [](const std::vector<uint8_t>&, int x, int, uint32_t) {
             return static_cast<uint8_t>(x / 3 % 2 * 2);
         }},
        {"the mean of left and above", 3,
         [](const std::vector<uint8_t>& p, int x, int y, uint32_t noise) {
             return x < 3 ? static_cast<uint8_t>(noise >> 24)
                          : static_cast<uint8_t>((p[y * kW * 3 + x - 3] + p[(y - 1) * kW * 3 + x]) / 2);
         }},
        // (Every eighth pixel is noise: once it takes the byte above, the next byte's left and upper
        // left are the same and it would take the byte above from then on.)
        {"each byte the neighbour paeth picks", 4,
         [](const std::vector<uint8_t>& p, int x, int y, uint32_t noise) {
             if (x / 3 % 8 == 0) return static_cast<uint8_t>(noise >> 24);
             const int a = p[y * kW * 3 + x - 3], b = p[(y - 1) * kW * 3 + x],
                       c = p[(y - 1) * kW * 3 + x - 3];
             const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
             return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgb(kW * kH * 3);
        uint32_t seed = 12345;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW * 3; ++x) {
                seed = seed * 1664525u + 1013904223u;
                rgb[y * kW * 3 + x] = y % 2 == 0 ? static_cast<uint8_t>(seed >> 24) : c.make(rgb, x, y, seed);
            }
        std::vector<uint8_t> rgba(kW * kH * 4, 255);
        for (int i = 0; i < kW * kH; ++i) std::memcpy(&rgba[i * 4], &rgb[i * 3], 3);
        std::vector<uint8_t> png;
        ASSERT_TRUE(PngEncoder().Encode(rgba.data(), kW, kH, false, false, png));
        const std::vector<uint8_t> raw = Inflated(png, static_cast<size_t>(kH) * (1 + kW * 3));
        ASSERT_EQ(raw.size(), static_cast<size_t>(kH) * (1 + kW * 3));
        for (int y = 1; y < kH; y += 2) EXPECT_EQ(raw[y * (1 + kW * 3)], c.filter) << "row " << y;
        // The rows between are noise; whatever they take, the picture comes back.
        std::shared_ptr<Texture> back = DecodeImage(png);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Pixels(), rgba);
    }
}

TEST(PngEncoder, RefusesPicturesWithoutPixels) {
    const uint8_t px[4] = {1, 2, 3, 4};
    struct Case {
        int w, h;
    } cases[] = {{0, 1}, {1, 0}, {-3, 2}, {2, -3}, {0, 0}};
    PngEncoder encoder;
    for (const Case& c : cases) {
        std::vector<uint8_t> out = {9, 9};
        EXPECT_FALSE(encoder.Encode(px, c.w, c.h, false, false, out)) << c.w << "x" << c.h;
        EXPECT_TRUE(out.empty());
    }
    // And still encodes after them.
    std::vector<uint8_t> out;
    EXPECT_TRUE(encoder.Encode(px, 1, 1, false, true, out));
    EXPECT_EQ(DecodeImage(out)->Pixels(), std::vector<uint8_t>(px, px + 4));
}

}  // namespace
}  // namespace engine
