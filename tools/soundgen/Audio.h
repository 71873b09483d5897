#pragma once
// A finished sound: interleaved float samples at the output rate, and its 16-bit WAV form.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// Interleaved samples, one or two channels.
struct Audio {
    int _channels = 1;
    std::vector<float> _samples;
    std::vector<size_t> _cues;  // frames where a piece of music starts a new section; kept in the WAV file

    // Frames (samples per channel).
    size_t FrameCount() const;
};

// A mono sound.
Audio MakeMono(Mono samples);
// Scales a sound so that its largest sample sits at dbfs (e.g. -1).
void NormalisePeak(Audio& audio, float dbfs);
// The sound as a 16-bit PCM WAV file at kSampleRate, its cues (if any) in a cue chunk after the data.
std::vector<uint8_t> EncodeWav(const Audio& audio);

}  // namespace soundgen
