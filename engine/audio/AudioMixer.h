#pragma once
// The SDL_mixer device behind the audio components: opened on first use (the dummy driver when headless
// or when no device can be opened), with mixer channels handed out as sources need them.

#include <vector>

namespace engine {

class AudioMixer {
public:
    static AudioMixer& Get();
    // Opens the device if it is not open; false when audio is unavailable (sources then keep their
    // state but make no sound).
    bool Open();
    bool Ready() const { return _ready; }
    // Samples per second and bytes per sample frame of the opened device.
    int Frequency() const { return _frequency; }
    int FrameBytes() const { return _frameBytes; }
    // Closes the device and keeps the loaded clips, whose samples are in its format; the next Open keeps
    // them when it gives the same format and forgets them otherwise. A process that forks games closes it
    // before forking: a child has no copy of the device's thread.
    void Close();
    // The name of the driver in use ("dummy", "pulseaudio", ...).
    const char* DriverName() const;

    // A free channel, or -1 when all are taken (the caller may free some and call Grow).
    int TryAcquire();
    // Doubles the number of channels; returns a free one.
    int Grow();
    // Halts the channel and makes it free.
    void Release(int channel);
    int ChannelCount() const { return static_cast<int>(_busy.size()); }
    int BusyCount() const;

    ~AudioMixer();

private:
    AudioMixer() = default;
    bool _tried = false;
    bool _ready = false;
    int _frequency = 0;
    int _frameBytes = 0;
    int _sampleFormat = 0;
    std::vector<char> _busy;
};

}  // namespace engine
