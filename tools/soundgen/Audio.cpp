/*
 * Holds the last steps for a finished sound: wrapping mono samples, scaling them to a peak level
 * and encoding them as a 16-bit WAV file. EncodeWav works out the exact file size first and then
 * fills a buffer of that size front to back through ByteWriter.
 */
#include "tools/soundgen/Audio.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// Little-endian writer into a buffer sized up front.
class ByteWriter {
public:
    // Writes are not checked against size, so EncodeWav's total must cover everything it writes.
    explicit ByteWriter(size_t size) : _bytes(size, 0) {}
    void U16(uint32_t v) {
        _bytes[_pos++] = static_cast<uint8_t>(v & 0xff);
        _bytes[_pos++] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    void U32(uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) _bytes[_pos++] = static_cast<uint8_t>(tag[i]);
    }
    // Gives the buffer away, so it must be the last call.
    std::vector<uint8_t> Take() { return std::move(_bytes); }

private:
    std::vector<uint8_t> _bytes;
    size_t _pos = 0;
};

}  // namespace

size_t Audio::FrameCount() const {
    return _channels > 0 ? _samples.size() / static_cast<size_t>(_channels) : 0;
}

Audio MakeMono(Mono samples) {
    Audio a;
    a._channels = 1;
    a._samples = std::move(samples);
    return a;
}

void NormalisePeak(Audio& audio, float dbfs) {
    float peak = Peak(audio._samples.data(), audio._samples.size());
    // Silence has no peak to scale and would divide by zero.
    if (peak <= 0.0f) return;
    float gain = DbToGain(dbfs) / peak;
    for (auto& s : audio._samples) s *= gain;
}

std::vector<uint8_t> EncodeWav(const Audio& audio) {
    const auto channels = static_cast<uint32_t>(audio._channels);
    const auto dataBytes = static_cast<uint32_t>(audio._samples.size() * 2);
    // Chunk header, count and 24 bytes per cue: two cues take 8 + 4 + 48 = 60 bytes. The size
    // field in the chunk leaves out its own 8-byte header and says 52.
    const auto cueBytes = audio._cues.empty() ? 0u : static_cast<uint32_t>(8 + 4 + 24 * audio._cues.size());
    ByteWriter out(44 + dataBytes + cueBytes);
    out.Tag("RIFF");
    out.U32(36 + dataBytes + cueBytes);
    out.Tag("WAVE");
    out.Tag("fmt ");
    out.U32(16);
    out.U16(1);  // PCM
    out.U16(channels);
    out.U32(kSampleRate);
    out.U32(kSampleRate * channels * 2);
    out.U16(channels * 2);
    out.U16(16);
    out.Tag("data");
    out.U32(dataBytes);
    for (float s : audio._samples) {
        // Clamping first keeps the result within -32767 to 32767, so the 16-bit cast cannot wrap.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        out.U16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    if (!audio._cues.empty()) {
        // Players skip the chunk; it lets anyone reading the file find the sections of a track.
        out.Tag("cue ");
        out.U32(cueBytes - 8);
        out.U32(static_cast<uint32_t>(audio._cues.size()));
        for (size_t i = 0; i < audio._cues.size(); ++i) {
            const auto frame = static_cast<uint32_t>(audio._cues[i]);
            // Cue ids count from 1, and positions are in frames, not in interleaved samples.
            out.U32(static_cast<uint32_t>(i + 1));
            out.U32(frame);
            out.Tag("data");
            out.U32(0);
            out.U32(0);
            out.U32(frame);
        }
    }
    return out.Take();
}

}  // namespace soundgen
