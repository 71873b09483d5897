#pragma once
// Encodes RGBA pictures as PNG files in memory, deflated with zlib. One encoder keeps its compressor and
// row buffers from one picture to the next, so that encoding again allocates nothing once its output has
// grown to size.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Encodes width x height RGBA pixels, rows top to bottom (bottom to top when bottomUp, as GL reads
    // them), into out, replacing what it held. The file is RGB unless keepAlpha. False, with out empty,
    // when the size is not positive or too large for one picture, or the compressor fails.
    bool Encode(const uint8_t* rgba, int width, int height, bool bottomUp, bool keepAlpha,
                std::vector<uint8_t>& out);

private:
    struct Stream;
    std::unique_ptr<Stream> _stream;
    // The previous and current unfiltered rows, then one filtered row per filter type.
    std::vector<uint8_t> _rows;
};

}  // namespace engine
