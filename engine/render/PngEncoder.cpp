#include "engine/render/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine {
namespace {

// One picture's raw (filtered) bytes at most: its compressed stream then fits one IDAT chunk, whose length
// must stay below 2^31.
constexpr uint64_t kMaxRawBytes = uint64_t{1} << 30;
// The room deflate is given at least each time it runs out.
constexpr size_t kOutputStep = size_t{64} << 10;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Filters go over a row in spans of this many bytes, so that a losing one stops early and a span's cost
// fits 16 bits.
constexpr size_t kSpan = 256;
static_assert(kSpan * 128 <= UINT16_MAX);

enum Filter : uint8_t { kNone, kSub, kUp, kAverage, kPaeth, kFilterCount };

void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Appends a chunk: its length, type, data and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, uint32_t size) {
    const size_t at = out.size();
    out.resize(at + 12 + size);
    uint8_t* p = out.data() + at;
    Put32(p, size);
    std::memcpy(p + 4, type, 4);
    if (size) std::memcpy(p + 8, data, size);
    Put32(p + 8 + size, static_cast<uint32_t>(crc32(0, p + 4, 4 + size)));
}

// What a filtered byte costs in the usual heuristic: read as signed, so small residuals either side of zero
// are cheap.
inline uint8_t Cost(uint8_t v) {
    return std::min(v, static_cast<uint8_t>(-v));
}

// Residuals of bytes [from, to) of a row under filter f, and what they cost; from is at least Bpp, so
// every byte has a left neighbour. prev is the row above, all zero for the first.
template <int Bpp>
uint32_t Residuals(Filter f, const uint8_t* cur, const uint8_t* prev, size_t from, size_t to, uint8_t* out) {
    // 16 bits let the sums run twice as wide as 32 would.
    uint16_t sum = 0;
    switch (f) {
        case kNone:
            for (size_t i = from; i < to; ++i) sum += Cost(out[i] = cur[i]);
            break;
        case kSub:
            for (size_t i = from; i < to; ++i)
                sum += Cost(out[i] = static_cast<uint8_t>(cur[i] - cur[i - Bpp]));
            break;
        case kUp:
            for (size_t i = from; i < to; ++i) sum += Cost(out[i] = static_cast<uint8_t>(cur[i] - prev[i]));
            break;
        case kAverage:
            for (size_t i = from; i < to; ++i)
                sum += Cost(out[i] = static_cast<uint8_t>(cur[i] - ((cur[i - Bpp] + prev[i]) >> 1)));
            break;
        case kPaeth:
            for (size_t i = from; i < to; ++i) {
                // In 16 bits, which the values fit, so that the compiler packs twice as many a step.
                const int16_t a = cur[i - Bpp], b = prev[i], c = prev[i - Bpp];
                const int16_t toB = static_cast<int16_t>(b - c), toA = static_cast<int16_t>(a - c);
                const int16_t both = static_cast<int16_t>(toA + toB);
                const int16_t pa = static_cast<int16_t>(toB < 0 ? -toB : toB);
                const int16_t pb = static_cast<int16_t>(toA < 0 ? -toA : toA);
                const int16_t pc = static_cast<int16_t>(both < 0 ? -both : both);
                const uint8_t predicted =
                    static_cast<uint8_t>((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
                sum += Cost(out[i] = static_cast<uint8_t>(cur[i] - predicted));
            }
            break;
        default:
            break;
    }
    return sum;
}

// Filters one row, each filter into its own buffer (type byte first), and picks the one whose bytes sum
// least as signed values: the usual heuristic, which tracks the compressed size well for little work.
// A filter is dropped as soon as its running sum reaches the best so far, and a row that filters to all
// zeros ends the search, so the cheap filters go first; ties go to the earlier one.
template <int Bpp>
Filter FilterRow(const uint8_t* cur, const uint8_t* prev, size_t n, uint8_t* const* outs) {
    constexpr Filter kOrder[kFilterCount] = {kUp, kSub, kNone, kAverage, kPaeth};
    Filter best = kUp;
    uint64_t bestSum = UINT64_MAX;
    for (Filter f : kOrder) {
        uint8_t* out = outs[f] + 1;
        uint64_t sum = 0;
        // The first pixel has no left neighbours (they count as zero), so each filter takes the byte above,
        // half of it, or nothing.
        for (size_t i = 0; i < Bpp && i < n; ++i) {
            const uint8_t above = f == kUp || f == kPaeth ? prev[i] : f == kAverage ? prev[i] >> 1 : 0;
            sum += Cost(out[i] = static_cast<uint8_t>(cur[i] - above));
        }
        for (size_t from = Bpp; from < n && sum < bestSum; from += kSpan)
            sum += Residuals<Bpp>(f, cur, prev, from, std::min(from + kSpan, n), out);
        if (sum < bestSum) {
            best = f;
            bestSum = sum;
            if (sum == 0) break;
        }
    }
    return best;
}

}  // namespace

struct PngEncoder::Stream {
    z_stream z{};
    bool ready = false;
};

PngEncoder::PngEncoder() : _stream(std::make_unique<Stream>()) {
    // Counted where the program counts its allocations, like any other.
    _stream->z.zalloc = [](voidpf, uInt items, uInt size) -> voidpf {
        return ::operator new(static_cast<size_t>(items) * size, std::nothrow);
    };
    _stream->z.zfree = [](voidpf, voidpf p) { ::operator delete(p); };
    // Run-length matches only (zlib's level then makes no difference). Measured on the 1080 x 1080 square
    // of a game frame / a flat one: 9.5 ms, 63 KB / 6 ms, 5 KB; zlib's usual matching takes 9 ms, 80 KB at
    // level 1, 10 ms, 71 KB at 3, 26 ms, 47 KB at 6 and 160 ms, 43 KB at 9 (flat: 17 KB up to level 3).
    // The filters chosen per row save an eighth over the byte above alone (70 KB, 8 ms).
    _stream->ready = deflateInit2(&_stream->z, 1, Z_DEFLATED, 15, 8, Z_RLE) == Z_OK;
}

PngEncoder::~PngEncoder() {
    if (_stream->ready) deflateEnd(&_stream->z);
}

bool PngEncoder::Encode(const uint8_t* rgba, int width, int height, bool bottomUp, bool keepAlpha,
                        std::vector<uint8_t>& out) {
    out.clear();
    const int bpp = keepAlpha ? 4 : 3;
    const size_t n = static_cast<size_t>(width) * bpp;
    if (!_stream->ready || width <= 0 || height <= 0 ||
        static_cast<uint64_t>(n + 1) * static_cast<uint64_t>(height) > kMaxRawBytes)
        return false;
    z_stream& z = _stream->z;
    if (deflateReset(&z) != Z_OK) return false;

    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    uint8_t header[13];
    Put32(header, static_cast<uint32_t>(width));
    Put32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;                             // bits per channel
    header[9] = keepAlpha ? 6 : 2;             // RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
    AppendChunk(out, "IHDR", header, sizeof header);
    const size_t idat = out.size();
    out.resize(idat + 8);
    std::memcpy(out.data() + idat + 4, "IDAT", 4);
    size_t used = out.size();

    // Runs deflate over what it was given, growing out whenever it fills; false when zlib fails.
    auto pump = [&](int flush) {
        for (;;) {
            if (out.size() - used < kOutputStep) out.resize(std::max(out.size() * 2, used + kOutputStep));
            z.next_out = out.data() + used;
            z.avail_out = static_cast<uInt>(out.size() - used);
            const int r = deflate(&z, flush);
            used = out.size() - z.avail_out;
            if (r == Z_STREAM_END) return true;
            if (r != Z_OK && r != Z_BUF_ERROR) return false;
            if (flush != Z_FINISH && z.avail_in == 0) return true;
        }
    };

    // Rows: the two unfiltered ones, a spare byte after each (RGB pictures are narrowed into them; RGBA
    // ones are read in place), then one per filter, its type byte first.
    _rows.resize(2 * (n + 1) + kFilterCount * (n + 1));
    uint8_t* prev = _rows.data();
    uint8_t* cur = prev + n + 1;
    uint8_t* outs[kFilterCount];
    for (int f = 0; f < kFilterCount; ++f) {
        outs[f] = _rows.data() + 2 * (n + 1) + f * (n + 1);
        outs[f][0] = static_cast<uint8_t>(f);
    }
    std::memset(prev, 0, n);
    const uint8_t* above = prev;
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
        const uint8_t* row = src;
        if (!keepAlpha) {
            // Four bytes a pixel, the fourth overwritten by the next pixel (the last one's by nothing):
            // one load and one store instead of three of each.
            for (int x = 0; x < width; ++x) std::memcpy(cur + 3 * x, src + 4 * x, 4);
            row = cur;
        }
        const Filter f = bpp == 3 ? FilterRow<3>(row, above, n, outs) : FilterRow<4>(row, above, n, outs);
        z.next_in = outs[f];
        z.avail_in = static_cast<uInt>(n + 1);
        if (!pump(y + 1 == height ? Z_FINISH : Z_NO_FLUSH)) {
            out.clear();
            return false;
        }
        if (keepAlpha) {
            above = row;
        } else {
            std::swap(prev, cur);
            above = prev;
        }
    }
    const uint32_t length = static_cast<uint32_t>(used - idat - 8);
    out.resize(used);
    Put32(out.data() + idat, length);
    out.resize(used + 4);
    Put32(out.data() + used, static_cast<uint32_t>(crc32(0, out.data() + idat + 4, 4 + length)));
    AppendChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace engine
