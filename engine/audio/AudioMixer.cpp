/*
 * Owns the SDL audio device and records which mixer channels are taken. The first open settles the
 * driver and the sample format, which clips use to decode or map their samples. Callers acquire a
 * channel, grow the pool when none is free, and release the channel afterwards; the busy list is
 * the one record of this, and its indexes are SDL_mixer channel numbers.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {
constexpr int kInitialChannels = 16;

// Undoes the subsystem start when the device cannot be opened, so a second attempt with another
// driver starts afresh.
bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

AudioMixer& AudioMixer::Get() {
    static AudioMixer mixer;
    return mixer;
}

bool AudioMixer::Open() {
    if (_tried) return _ready;
    // Set before the attempt, so a failure is remembered too and later calls return false at once
    // until Close resets it.
    _tried = true;
    // Headless runs and tests never touch a sound card.
    if (Platform::Headless() && !std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool ok = OpenDevice();
    if (!ok) {
        Log::Warning(std::string("No audio device (") + SDL_GetError() + "); playing silently");
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = OpenDevice();
    }
    if (!ok) {
        Log::Error(std::string("Audio is unavailable: ") + Mix_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Sixteen-bit stereo gives 16 / 8 * 2 = 4 bytes. The floor of 1 keeps divisions by the frame
    // size valid.
    const int frameBytes = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    // Clips kept from a closed device are in its format; another one would play them wrong.
    if (_frequency != 0 &&
        (frequency != _frequency || frameBytes != _frameBytes || format != _sampleFormat)) {
        Log::Info("Audio format changed; loaded clips are decoded again");
        AudioClip::ClearCache();
    }
    _frequency = frequency;
    _frameBytes = frameBytes;
    _sampleFormat = format;
    _busy.assign(kInitialChannels, 0);
    Mix_AllocateChannels(kInitialChannels);
    _ready = true;
    return true;
}

// The frequency, frame size and sample format are left in place, because the next Open compares
// them with the new device's to decide whether the cached clips still fit.
void AudioMixer::Close() {
    if (_ready) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    _tried = false;
    _ready = false;
    _busy.clear();
}

const char* AudioMixer::DriverName() const {
    const char* name = _ready ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

// Marks the channel busy before returning it, so the caller must hand it back through Release even
// if playing fails.
int AudioMixer::TryAcquire() {
    for (size_t i = 0; i < _busy.size(); ++i)
        if (!_busy[i]) {
            _busy[i] = 1;
            return static_cast<int>(i);
        }
    return -1;
}

// With 16 channels in use it allocates 32 and returns number 16, the first new one. Existing
// numbers stay valid, so voices already playing are not disturbed.
int AudioMixer::Grow() {
    size_t old = _busy.size();
    size_t grown = std::max<size_t>(kInitialChannels, old * 2);
    Mix_AllocateChannels(static_cast<int>(grown));
    _busy.resize(grown, 0);
    _busy[old] = 1;
    return static_cast<int>(old);
}

void AudioMixer::Release(int channel) {
    if (channel < 0 || channel >= static_cast<int>(_busy.size())) return;
    Mix_HaltChannel(channel);
    _busy[channel] = 0;
}

int AudioMixer::BusyCount() const {
    return static_cast<int>(std::count(_busy.begin(), _busy.end(), 1));
}

// Playback is halted before the cached clips are dropped, and both happen while the device is
// still open.
AudioMixer::~AudioMixer() {
    if (!_ready) return;
    Mix_HaltChannel(-1);
    AudioClip::ClearCache();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
