#pragma once
// Pitch for SDL_mixer, which has none: a mixer effect on the playing channel that ignores the channel's
// own samples and writes the clip resampled from its own read position, so the pitch can change while
// the sound plays. A looping clip wraps; a clip that plays once keeps its length in time (faster ends
// early in silence, slower is cut off at the clip's length).

#include <cstddef>
#include <cstdint>

struct Mix_Chunk;

namespace engine {

class PitchEffect {
public:
    // Interleaved 16-bit frames of src (srcFrames of them, channels wide) read from pos at pitch frames
    // per output frame, with linear interpolation, into outFrames frames of out. Past the end a looping
    // clip wraps and one that plays once gives silence. Returns the read position after the last frame.
    static double Resample(const int16_t* src, size_t srcFrames, int channels, double pos, float pitch,
                           bool loop, int16_t* out, size_t outFrames);

    // Starts the effect on a mixer channel that plays chunk, reading on from startFrame (main thread).
    static void Attach(int channel, Mix_Chunk* chunk, bool loop, float pitch, double startFrame = 0);
    // Changes the pitch of what the channel plays (main thread; applies from the next mixed buffer).
    static void SetPitch(int channel, float pitch);
    // The pitch the channel plays at, or 0 when no effect is attached.
    static float Pitch(int channel);
    // Removes the effect before the channel is halted or reused (main thread).
    static void Detach(int channel);
};

}  // namespace engine
