/*
 * Changes the pitch of a playing channel by resampling its chunk inside an SDL_mixer effect
 * callback. Attaching fills in the channel's state and registers the callback, which then runs on
 * the mixer thread and carries its position from one buffer to the next. The game thread changes
 * the pitch through an atomic, while the other fields are set under the audio lock before the
 * callback is registered.
 */
#include "engine/audio/PitchEffect.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

struct ChannelState {
    const int16_t* samples = nullptr;
    size_t frames = 0;
    int channels = 2;
    bool loop = false;
    bool attached = false;
    double pos = 0;  // read only by the mixer thread while attached
    std::atomic<float> pitch{1};
};

// One state per mixer channel, made the first time the channel is used; the states never move, so the
// mixer thread may hold a pointer to one.
std::vector<std::unique_ptr<ChannelState>>& States() {
    static std::vector<std::unique_ptr<ChannelState>> states;
    return states;
}

// Null both for a number outside the list and for a slot whose channel has not used the effect
// yet.
ChannelState* StateOf(int channel) {
    auto& states = States();
    if (channel < 0 || channel >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<size_t>(channel)].get();
}

// Overwrites the buffer the mixer prepared instead of altering it: the output is read from the
// chunk itself at this state's own position.
void Mix(int, void* stream, int len, void* udata) {
    auto* s = static_cast<ChannelState*>(udata);
    auto* out = static_cast<int16_t*>(stream);
    const size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * static_cast<size_t>(s->channels));
    s->pos = PitchEffect::Resample(s->samples, s->frames, s->channels, s->pos, s->pitch.load(), s->loop, out,
                                   frames);
}

}  // namespace

double PitchEffect::Resample(const int16_t* src, size_t srcFrames, int channels, double pos, float pitch,
                             bool loop, int16_t* out, size_t outFrames) {
    // The step is in source frames per output frame: 2 reads every other frame. A negative pitch
    // becomes 0, which stands still.
    const double step = std::max(0.0f, pitch);
    const double length = static_cast<double>(srcFrames);
    for (size_t f = 0; f < outFrames; ++f) {
        // The remainder, unlike a single subtraction, also holds when one step is longer than the
        // whole clip.
        if (loop && length > 0 && pos >= length) pos = std::fmod(pos, length);
        int16_t* o = out + f * static_cast<size_t>(channels);
        if (!src || pos >= length) {
            std::fill(o, o + channels, int16_t{0});
        } else {
            const size_t i = static_cast<size_t>(pos);
            const double t = pos - static_cast<double>(i);
            size_t j = i + 1;
            // The last frame has no successor: a loop blends it into frame 0 so the seam is
            // smooth, and a single play blends it with itself.
            if (j >= srcFrames) j = loop ? 0 : i;
            for (int c = 0; c < channels; ++c) {
                const double a = src[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                const double b = src[j * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                // Linear blend of two neighbours: at position 2.25, with samples 100 and 200, the
                // result is 125.
                o[c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
            }
        }
        pos += step;
    }
    return pos;
}

void PitchEffect::Attach(int channel, Mix_Chunk* chunk, bool loop, float pitch, double startFrame) {
    AudioMixer& mixer = AudioMixer::Get();
    if (channel < 0 || !chunk || !mixer.Ready()) return;
    auto& states = States();
    // Growing the list moves the pointers, not the states, so callbacks running on other channels
    // are unaffected.
    if (channel >= static_cast<int>(states.size())) states.resize(static_cast<size_t>(channel) + 1);
    auto& slot = states[static_cast<size_t>(channel)];
    if (!slot) slot = std::make_unique<ChannelState>();
    // Removes an effect still registered on this channel, so the callback is not run twice on one
    // state and the fields below are not in use when rewritten.
    Detach(channel);
    const int width = std::max(1, mixer.FrameBytes() / static_cast<int>(sizeof(int16_t)));
    // The lock keeps the mixer thread out until the state is complete and registered.
    SDL_LockAudio();
    slot->samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    slot->channels = width;
    slot->frames = chunk->alen / (sizeof(int16_t) * static_cast<size_t>(width));
    slot->loop = loop;
    slot->pos = std::max(0.0, startFrame);
    // Elapsed time may span several rounds of a loop: frame 250 of a 100-frame clip starts at 50.
    if (loop && slot->frames > 0) slot->pos = std::fmod(slot->pos, static_cast<double>(slot->frames));
    slot->pitch.store(pitch);
    slot->attached = Mix_RegisterEffect(channel, Mix, nullptr, slot.get()) != 0;
    SDL_UnlockAudio();
}

void PitchEffect::SetPitch(int channel, float pitch) {
    if (ChannelState* s = StateOf(channel); s && s->attached) s->pitch.store(pitch);
}

float PitchEffect::Pitch(int channel) {
    ChannelState* s = StateOf(channel);
    return s && s->attached ? s->pitch.load() : 0.0f;
}

// Unregisters the callback but keeps the state for the channel's next use. Clearing the flag makes
// Pitch report 0 and SetPitch do nothing.
void PitchEffect::Detach(int channel) {
    ChannelState* s = StateOf(channel);
    if (!s || !s->attached) return;
    Mix_UnregisterEffect(channel, Mix);
    s->attached = false;
}

}  // namespace engine
