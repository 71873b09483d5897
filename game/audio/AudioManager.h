#pragma once
// All of the game's sound: music tracks by number, named looping effect sources by key, one-shot effects by
// asset path, and the two mute settings kept in the preferences.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace brisvane {

class AudioManager : public engine::Component {
public:
    // The music tracks in track-number order, registered once by the game manager.
    static constexpr std::array<const char*, 7> kBgmTracks{
        "Sounds/BGM/BGM_Opening",  "Sounds/BGM/BGM_Chapter1", "Sounds/BGM/BGM_Chapter2",
        "Sounds/BGM/BGM_Chapter3", "Sounds/BGM/BGM_Boss",     "Sounds/BGM/BGM_NextChapter",
        "Sounds/BGM/BGM_Bonus"};

    // The manager, made on first use on a persistent "AudioManager" object.
    static AudioManager* GetSharedInstance();

    // Appends a music track (2D, ignoring the listener's volume and pause) and returns its source.
    engine::AudioSource* AddBgmAudioClip(const std::string& path, bool isLoop);
    // Registers a named 2D source on a child named key; returns its clip. volume is not applied.
    std::shared_ptr<engine::AudioClip> Add2DAudioClip(const std::string& path, const std::string& key,
                                                      float volume, bool isLoop);
    // The source registered under key, or null.
    engine::AudioSource* GetAudioSource(const std::string& key) const;
    // Plays the named source; its clip, or null when it has none.
    std::shared_ptr<engine::AudioClip> PlayAudioSource(const std::string& key);
    void PauseAudioSource(const std::string& key);
    void StopAudioSource(const std::string& key);
    bool GetIsAudioSourcePlaying(const std::string& key);
    // Plays a clip once on the manager's own source.
    void PlaySimpleSound(std::string_view path, float volume, bool ignoreListenerVolume);
    void PlaySimpleSound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                         bool ignoreListenerVolume);
    // Starts a track unless it already plays, stopping the others.
    void PlayBGM(int track, float pitch);
    // Plays a track from silence up to the music volume over duration seconds; returns its source.
    engine::AudioSource* PlayBgmWithFadeIn(int track, float duration);
    void StopBGM();
    // The smallest playing track number, or -1.
    int GetPlayingBgmIndex() const;
    void SetBgmVolume(float volume);
    float GetBgmVolume() const { return _bgmVolume; }
    // Music mute, stored under "IsBgmMute".
    void SetMute(bool isMute);
    bool IsBgmMute() const;
    // Effects mute, stored under "IsSfxMute"; silences everything that heeds the listener.
    void SetSfxMute(bool isMute);
    bool IsSfxMute() const;
    size_t TrackCount() const { return _bgmAudioSourceList.size(); }
    engine::AudioSource* Track(int track) const;

    void Start() override;
    void OnDestroy() override;
    void Describe(nlohmann::json& out) const override;

private:
    // The named source for the three operations of one kind, or null; a key that is not registered or
    // has no clip is logged the first time only (the charge sound asks at every press and release).
    engine::AudioSource* SourceWithClip(const std::string& key) const;
    engine::Routine FadeIn(engine::Ref<engine::AudioSource> source, float duration);

    static inline engine::Ref<AudioManager> _audioManager;
    static inline std::vector<engine::Ref<engine::AudioSource>> _bgmAudioSourceList;
    static inline std::map<std::string, engine::Ref<engine::AudioSource>, std::less<>> _audioSourceDictionary;
    // The keys SourceWithClip has logged, forgotten with the registrations.
    static inline std::set<std::string, std::less<>> _loggedKeys;
    float _bgmVolume = 1;
    engine::Ref<engine::AudioSource> _oneShotSource;
};

}  // namespace brisvane
