/*
 * Plays sound by three routes: numbered music sources, sources looked up by key, and a single
 * source shared by one-shot sounds. The sources belong to one manager object that survives scene
 * loads, while the track list and key map are static. GetSharedInstance empties both when it has
 * to make a new manager, so tracks and keys must be registered after that call. Music ignores the
 * listener and is muted source by source; effects are muted through the listener's volume. Both
 * mute flags are kept in the preferences.
 */
#include "game/audio/AudioManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"

namespace brisvane {

AudioManager* AudioManager::GetSharedInstance() {
    if (AudioManager* m = _audioManager.Get()) return m;
    // The static registries can outlast a manager. Without this clearing, seven stale tracks would
    // make the next registered one number 7 instead of 0.
    _audioSourceDictionary.clear();
    _loggedKeys.clear();
    _bgmAudioSourceList.clear();
    engine::Scene* scene = engine::Scene::Current();
    // With no current scene there is nowhere to put the manager, so callers must be ready for
    // null.
    if (!scene) return nullptr;
    engine::SceneObject* o = scene->CreateObject("AudioManager");
    AudioManager* m = o->AddComponent<AudioManager>();
    m->_oneShotSource = o->AddComponent<engine::AudioSource>();
    o->AddComponent<engine::AudioListener>();
    engine::DontDestroyOnLoad(o);
    _audioManager = m;
    return m;
}

void AudioManager::Start() {
    // Writing the stored flag back looks redundant, but SetSfxMute also sets the listener's
    // volume, which is how a mute saved in an earlier run takes effect.
    SetSfxMute(IsSfxMute());
}

void AudioManager::OnDestroy() {
    // Only the registered manager clears the reference, so destroying another instance leaves the
    // current one reachable.
    if (_audioManager.Get() == this) _audioManager.Reset();
}

engine::AudioSource* AudioManager::AddBgmAudioClip(const std::string& path, bool isLoop) {
    // The name is built before the source is appended, so its number equals the track number: the
    // first track is "BGM0".
    engine::SceneObject* child =
        Owner()->GetScene()->CreateObject("BGM" + std::to_string(_bgmAudioSourceList.size()), Owner());
    auto* source = child->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Load(path));
    source->SetLoop(isLoop);
    // The effects mute sets the listener's volume to 0; without this flag it would silence the
    // music as well.
    source->SetIgnoreListenerVolume(true);
    source->SetIgnoreListenerPause(true);
    _bgmAudioSourceList.emplace_back(source);
    return source;
}

std::shared_ptr<engine::AudioClip> AudioManager::Add2DAudioClip(const std::string& path,
                                                                const std::string& key, float volume,
                                                                bool isLoop) {
    // For a key already in use the new path and loop flag are ignored and the first clip is
    // returned, which is null if that clip failed to load.
    if (engine::AudioSource* existing = GetAudioSource(key)) return existing->Clip();  // registered once
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Load(path);
    engine::SceneObject* child = Owner()->GetScene()->CreateObject(key, Owner());
    auto* source = child->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    source->SetLoop(isLoop);
    _audioSourceDictionary[key] = source;
    _loggedKeys.erase(key);  // a clip missing now is news, whatever was logged before registering
    return clip;
}

engine::AudioSource* AudioManager::GetAudioSource(const std::string& key) const {
    auto it = _audioSourceDictionary.find(key);
    return it == _audioSourceDictionary.end() ? nullptr : it->second.Get();
}

engine::AudioSource* AudioManager::SourceWithClip(const std::string& key) const {
    engine::AudioSource* source = GetAudioSource(key);
    if (source && source->Clip()) return source;
    // Looked up before anything is built, so that asking again allocates nothing.
    if (_loggedKeys.contains(key)) return nullptr;
    // Play, pause, stop and the playing query share this set, so whichever asks first uses up the
    // key's single message.
    _loggedKeys.insert(key);
    if (!source)
        engine::Log::Warning("key : " + key + "\tis not registered");
    else
        engine::Log::Info("key : " + key + "\tAudioClip is null");
    return nullptr;
}

std::shared_ptr<engine::AudioClip> AudioManager::PlayAudioSource(const std::string& key) {
    engine::AudioSource* source = SourceWithClip(key);
    if (!source) return nullptr;
    source->Play();
    return source->Clip();
}

void AudioManager::PauseAudioSource(const std::string& key) {
    if (engine::AudioSource* source = SourceWithClip(key)) source->Pause();
}

void AudioManager::StopAudioSource(const std::string& key) {
    if (engine::AudioSource* source = SourceWithClip(key)) source->Stop();
}

bool AudioManager::GetIsAudioSourcePlaying(const std::string& key) {
    engine::AudioSource* source = SourceWithClip(key);
    return source && source->IsPlaying();
}

void AudioManager::PlaySimpleSound(std::string_view path, float volume, bool ignoreListenerVolume) {
    PlaySimpleSound(engine::AudioClip::Load(path), volume, ignoreListenerVolume);
}

void AudioManager::PlaySimpleSound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                   bool ignoreListenerVolume) {
    engine::AudioSource* source = _oneShotSource.Get();
    if (!source || !clip) return;  // a missing clip was logged by the loader
    // These settings stay on the shared source between calls, so each call writes them all;
    // otherwise a sound would inherit the previous caller's.
    source->SetVolume(volume);
    source->SetPitch(1);
    source->SetIgnoreListenerVolume(ignoreListenerVolume);
    source->PlayOneShot(clip);
}

engine::AudioSource* AudioManager::Track(int track) const {
    // The range is checked while the number is still signed: cast to size_t, -1 would become a
    // huge index.
    if (track < 0 || track >= static_cast<int>(_bgmAudioSourceList.size())) return nullptr;
    return _bgmAudioSourceList[static_cast<size_t>(track)].Get();
}

void AudioManager::PlayBGM(int track, float pitch) {
    engine::AudioSource* source = Track(track);
    if (!source) {
        engine::Log::Warning("PlayBGM: no music track " + std::to_string(track));
        return;
    }
    // Must come before StopBGM, which stops this track too. A request for a track already playing
    // also leaves its pitch as it was.
    if (source->IsPlaying()) return;  // never restarted
    StopBGM();
    source->SetPitch(pitch);
    // Set again at each start, since an interrupted fade can leave the source below the music
    // volume and the mute setting may have changed.
    source->SetVolume(_bgmVolume);
    source->SetMute(IsBgmMute());
    source->Play();
}

engine::AudioSource* AudioManager::PlayBgmWithFadeIn(int track, float duration) {
    engine::AudioSource* source = Track(track);
    if (!source) return nullptr;
    // Unlike PlayBGM, this leaves other tracks playing; a caller that wants only this one calls
    // StopBGM first.
    StartRoutine(FadeIn(source, duration));
    return source;
}

engine::Routine AudioManager::FadeIn(engine::Ref<engine::AudioSource> source, float duration) {
    if (!source) co_return;
    source->SetVolume(0);
    source->Play();
    if (engine::Preferences::Shared().GetInt("IsBgmMute", 0) == 1) source->SetMute(true);
    float elapsed = 0;
    while (elapsed < duration) {
        // The source can disappear while the routine waits for the next frame, so the reference is
        // tested again on every pass.
        if (!source) co_return;
        // With a music volume of 0.8 and a duration of 2, the volume at 0.5 s is 0.8 * 0.5 / 2 =
        // 0.2. The music volume is read anew each frame, so a change during the fade moves its
        // target. A duration of 0 skips the loop and so never divides by zero.
        source->SetVolume(_bgmVolume * elapsed / duration);
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // The loop ends before it sets the full volume, because elapsed stays below duration inside
    // it.
    if (source) source->SetVolume(_bgmVolume);
}

void AudioManager::StopBGM() {
    for (auto& ref : _bgmAudioSourceList)
        if (engine::AudioSource* s = ref.Get()) s->Stop();
}

int AudioManager::GetPlayingBgmIndex() const {
    for (size_t i = 0; i < _bgmAudioSourceList.size(); ++i)
        if (engine::AudioSource* s = _bgmAudioSourceList[i].Get(); s && s->IsPlaying())
            return static_cast<int>(i);
    return -1;
}

void AudioManager::SetBgmVolume(float volume) {
    // Kept as well as applied, because PlayBGM and the fade take their volume from here.
    _bgmVolume = volume;
    for (auto& ref : _bgmAudioSourceList)
        if (engine::AudioSource* s = ref.Get()) s->SetVolume(volume);
}

void AudioManager::SetMute(bool isMute) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetInt("IsBgmMute", isMute ? 1 : 0);
    prefs.Save();
    for (auto& ref : _bgmAudioSourceList)
        if (engine::AudioSource* s = ref.Get()) s->SetMute(isMute);
}

bool AudioManager::IsBgmMute() const {
    return engine::Preferences::Shared().GetInt("IsBgmMute", 0) != 0;
}

void AudioManager::SetSfxMute(bool isMute) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetInt("IsSfxMute", isMute ? 1 : 0);
    prefs.Save();
    engine::AudioListener::SetVolume(isMute ? 0.0f : 1.0f);
}

bool AudioManager::IsSfxMute() const {
    return engine::Preferences::Shared().GetInt("IsSfxMute", 0) != 0;
}

void AudioManager::Describe(nlohmann::json& out) const {
    out["tracks"] = _bgmAudioSourceList.size();
    out["sources"] = _audioSourceDictionary.size();
    out["playingBgm"] = GetPlayingBgmIndex();
    out["bgmVolume"] = _bgmVolume;
}

}  // namespace brisvane
