/*
 * Plays clips for scene objects as voices, each pairing a mixer channel with a start time on the
 * real-time clock. One main voice and a list of one-shots share the same path: start, apply volume
 * and hold, then end when stopped or finished. The clock, not the mixer, decides when a voice is
 * over, so playback state still advances when there is no audio device. Woken sources sit in a
 * registry, through which listener changes reach them and through which finished voices are
 * cleared when channels run short.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDebug.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/PitchEffect.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> all;
    return all;
}

float gListenerVolume = 1;
bool gListenerPaused = false;

}  // namespace

// ---- Listener ----

float AudioListener::Volume() {
    return gListenerVolume;
}
void AudioListener::SetVolume(float volume) {
    gListenerVolume = std::clamp(volume, 0.0f, 1.0f);
    for (AudioSource* s : Registry()) s->ApplyListener();
}
bool AudioListener::Paused() {
    return gListenerPaused;
}
void AudioListener::SetPaused(bool paused) {
    gListenerPaused = paused;
    for (AudioSource* s : Registry()) s->ApplyListener();
}

// ---- Source ----

AudioSource::AudioSource() {
    // Room for four overlapping one-shots before the list has to allocate.
    _shots.reserve(4);
}

const std::vector<AudioSource*>& AudioSource::All() {
    return Registry();
}

void AudioSource::Awake() {
    Registry().push_back(this);
}

void AudioSource::OnDisable() {
    Stop();
}

// Leaving the registry is essential: a listener change or a search for channels would otherwise
// call through a dangling pointer.
void AudioSource::OnDestroy() {
    Stop();
    std::erase(Registry(), this);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyListener();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    ApplyListener();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
    _ignoreListenerVolume = ignore;
    ApplyListener();
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    _ignoreListenerPause = ignore;
    ApplyListener();
}

// The clamp comes before the listener's share: volume 0.5 with scale 1.5 gives 0.75, and a
// listener at 0.4 brings that to 0.3. Mute wins even for sources that ignore the listener.
float AudioSource::EffectiveVolume(float scale) const {
    if (_mute) return 0;
    float v = std::clamp(_volume * scale, 0.0f, 1.0f);
    return _ignoreListenerVolume ? v : v * gListenerVolume;
}

// A held voice is measured to the moment it was held: started at 10 and held at 12, it stays at 2
// seconds however late it is asked.
double AudioSource::Elapsed(const Voice& v) const {
    return (v.held ? v.heldAt : Time::RealTime()) - v.start;
}

// A looping voice ends just by being stopped. The active test comes first because an inactive
// voice may have no clip.
bool AudioSource::Finished(const Voice& v) const {
    return !v.active || (!v.loop && Elapsed(v) >= v.clip->Length());
}

bool AudioSource::MainActive() const {
    return !Finished(_main);
}

// Returns false, leaving the voice untouched, when the source is disabled or the samples cannot be
// had. Without a device it still succeeds with channel -1, so the voice keeps time silently.
bool AudioSource::Start(Voice& v, const std::shared_ptr<AudioClip>& clip, bool loop, float scale,
                        bool oneShot) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source (" + Owner()->Name() + ")");
        return false;
    }
    AudioMixer& mixer = AudioMixer::Get();
    // A clip whose samples cannot be decoded (the clip says so once) plays nothing.
    if (mixer.Open() && !clip->Chunk()) return false;
    v = Voice{};
    v.clip = clip;
    v.loop = loop;
    v.scale = scale;
    v.start = Time::RealTime();
    v.active = true;
    if (mixer.Open() && clip->Chunk()) {
        int ch = mixer.TryAcquire();
        if (ch < 0) {
            // Channels of finished voices stay busy until their source reaps them, so all sources
            // are asked to do so before the pool is enlarged.
            for (AudioSource* s : Registry()) s->Reap();
            ch = mixer.TryAcquire();
        }
        if (ch < 0) ch = mixer.Grow();
        v.channel = ch;
        // Silences the channel until ApplyVolume sets the right level below, so no sound slips out
        // at the level its previous user left.
        Mix_Volume(ch, 0);
        if (Mix_PlayChannel(ch, clip->Chunk(), loop ? -1 : 0) < 0) {
            Log::Error("Audio clip \"" + clip->Path() + "\" cannot play: " + Mix_GetError());
            mixer.Release(ch);
            v.channel = -1;
        } else if (_pitch != 1) {
            PitchEffect::Attach(ch, clip->Chunk(), loop, _pitch);
        }
    }
    ApplyVolume(v);
    // A sound started while the listener is paused begins held, at its first moment, unless the
    // source ignores that pause.
    ApplyHold(v);
    AudioDebug::Record(clip->Path(), Owner()->Name(), EffectiveVolume(scale), oneShot, loop, v.start);
    return true;
}

// The effect is removed while the channel still belongs to this voice. Ending a voice twice does
// no harm, since its channel is -1 after the first time.
void AudioSource::End(Voice& v) {
    if (v.channel >= 0) {
        PitchEffect::Detach(v.channel);
        AudioMixer::Get().Release(v.channel);
    }
    v.channel = -1;
    v.active = false;
    v.held = false;
}

void AudioSource::ApplyVolume(Voice& v) const {
    if (v.channel < 0) return;
    // Scales to SDL_mixer's 0..128 range: 0.3 gives 38.4, rounded to 38.
    Mix_Volume(v.channel, static_cast<int>(std::lround(EffectiveVolume(v.scale) * MIX_MAX_VOLUME)));
}

// Acts just on a change of state, so repeated calls do not move the times again. The source's own
// pause and the listener's are combined, and the voice resumes when neither applies.
void AudioSource::ApplyHold(Voice& v) {
    bool want = _paused || (gListenerPaused && !_ignoreListenerPause);
    if (!v.active || want == v.held) return;
    double now = Time::RealTime();
    if (want) {
        v.heldAt = now;
        if (v.channel >= 0) Mix_Pause(v.channel);
    } else {
        // Shifts the start by the time spent held: started at 10, held at 12 and resumed at 15, it
        // now starts at 13 and continues from 2 seconds.
        v.start += now - v.heldAt;
        if (v.channel >= 0) Mix_Resume(v.channel);
    }
    v.held = want;
}

// Finished voices are ended first, so volume and hold are applied to those still sounding.
void AudioSource::ApplyListener() {
    Reap();
    ApplyVolume(_main);
    ApplyHold(_main);
    for (Voice& v : _shots) {
        ApplyVolume(v);
        ApplyHold(v);
    }
}

void AudioSource::Reap() {
    if (_main.active && Finished(_main)) End(_main);
    for (Voice& v : _shots)
        if (Finished(v)) End(v);
    std::erase_if(_shots, [](const Voice& v) { return !v.active; });
}

void AudioSource::Play() {
    if (!_clip) return;
    // Also clears a pause left on the source, so the new sound is not held by it.
    Stop();
    Start(_main, _clip, _loop, 1, false);
}

void AudioSource::Stop() {
    End(_main);
    for (Voice& v : _shots) End(v);
    _shots.clear();
    _paused = false;
}

// A voice without the effect is switched to it in mid-sound, starting at the frame its elapsed
// time points to: 1.5 seconds at 44,100 Hz is frame 66,150. A voice that already has it just
// receives the new pitch.
void AudioSource::SetPitch(float pitch) {
    if (pitch == _pitch) return;
    _pitch = pitch;
    auto apply = [&](Voice& v) {
        if (!v.active || v.channel < 0 || !v.clip) return;
        // A voice started at pitch 1 plays without the effect until its pitch first changes.
        if (PitchEffect::Pitch(v.channel) == 0) {
            PitchEffect::Attach(v.channel, v.clip->Chunk(), v.loop, pitch,
                                Elapsed(v) * AudioMixer::Get().Frequency());
            return;
        }
        PitchEffect::SetPitch(v.channel, pitch);
    };
    apply(_main);
    for (Voice& v : _shots) apply(v);
}

float AudioSource::AppliedPitch() const {
    if (!MainActive() || _main.channel < 0) return 0;
    const float applied = PitchEffect::Pitch(_main.channel);
    // Zero from the effect means none is attached, and the mixer then plays the samples unchanged,
    // at pitch 1.
    return applied == 0 ? 1.0f : applied;
}

void AudioSource::Pause() {
    _paused = true;
    ApplyListener();
}

void AudioSource::UnPause() {
    _paused = false;
    ApplyListener();
}

bool AudioSource::IsPlaying() const {
    return !_paused && MainActive();
}

float AudioSource::PlaybackTime() const {
    if (!MainActive()) return 0;
    double t = Elapsed(_main), length = _main.clip->Length();
    // Five seconds into a looping 2-second clip reads as 1. The length test avoids a remainder by
    // zero.
    if (_main.loop && length > 0) t = std::fmod(t, length);
    return static_cast<float>(std::min(t, length));
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    Reap();
    Voice v;
    // The voice is started as a local and stored after it succeeds, so a refused one-shot leaves
    // no entry behind.
    if (Start(v, clip, false, volumeScale, true)) _shots.push_back(std::move(v));
}

int AudioSource::OneShotCount() const {
    int n = 0;
    // Finished voices may still be in the list until the next reap, so they are left out of the
    // count here.
    for (const Voice& v : _shots) n += !Finished(v);
    return n;
}

void AudioSource::Describe(nlohmann::json& out) const {
    if (_clip) out["clip"] = _clip->Path();
    out["volume"] = _volume;
    out["loop"] = _loop;
    out["mute"] = _mute;
    out["playing"] = IsPlaying();
}

}  // namespace engine
