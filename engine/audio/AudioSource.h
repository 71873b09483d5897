#pragma once
// A player of clips on a scene object: one clip played (and looped) at a time, plus one-shots laid over
// it. Volume, mute, pause and pitch apply at once to what is playing. Sounds are flat (no 3D placement).
// Playback is timed by the main loop's real-time clock, so headless runs with a fixed frame time are
// repeatable.

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource();

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // Takes effect at the next Play.
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    float Volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    float Pitch() const { return _pitch; }
    // 1 plays the clip as it is, 2 an octave up (and twice as fast); applies to what is playing.
    void SetPitch(float pitch);
    // The pitch the mixer plays the clip at now (0 when nothing plays on a mixer channel).
    float AppliedPitch() const;
    // Whether the listener's volume (the effects mute) leaves this source alone (music).
    bool IgnoreListenerVolume() const { return _ignoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);

    // Starts the clip from its beginning (stopping what this source played, one-shots included).
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause continues them.
    void Pause();
    void UnPause();
    // The clip is playing (not paused, not finished).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused && MainActive(); }
    // Seconds into the clip (wrapping when looping); 0 when nothing plays.
    float PlaybackTime() const;
    // Plays a clip once over whatever the source plays, at the source's volume times volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    // One-shots still sounding.
    int OneShotCount() const;
    // The volume the clip plays at now: volume, mute and the listener's volume applied.
    float EffectiveVolume() const { return EffectiveVolume(1); }

    // Every woken source (the listener applies its changes through it).
    static const std::vector<AudioSource*>& All();
    // Re-applies volume and pause to every channel (after a listener change).
    void ApplyListener();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Describe(nlohmann::json& out) const override;

private:
    struct Voice {
        int channel = -1;
        std::shared_ptr<AudioClip> clip;
        double start = 0;
        double heldAt = 0;  // when the voice was paused
        bool held = false;
        bool loop = false;
        bool active = false;
        float scale = 1;
    };
    float EffectiveVolume(float scale) const;
    bool MainActive() const;
    bool Finished(const Voice& v) const;
    double Elapsed(const Voice& v) const;
    bool Start(Voice& v, const std::shared_ptr<AudioClip>& clip, bool loop, float scale, bool oneShot);
    void End(Voice& v);
    void ApplyVolume(Voice& v) const;
    void ApplyHold(Voice& v);
    void Reap();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _mute = false;
    bool _paused = false;
    bool _ignoreListenerVolume = false;
    bool _ignoreListenerPause = false;
    Voice _main;
    std::vector<Voice> _shots;
};

}  // namespace engine
