// The sound manager: tracks, named sources, one-shots, fades and the two mutes.

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "engine/audio/AudioDebug.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "game/audio/AudioManager.h"

using namespace brisvane;

namespace {

// Plays music and effects through the one shared sound manager and reads the outcome from its
// sources and from the engine's record of played sounds. The headless app is a member, so it
// exists before SetUp asks for the manager. SetUp then adds the music tracks and clears the
// record, so that each test counts its own sounds only. Fades, playback times and the manager's
// own start move on only when a test steps frames.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = AudioManager::GetSharedInstance();
        for (const char* path : AudioManager::kBgmTracks) manager->AddBgmAudioClip(path, true);
        engine::AudioDebug::Clear();
    }
    engine::test::HeadlessApp app;
    AudioManager* manager = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, OneManagerOnAPersistentObjectWithItsTracksAsChildren) {
    EXPECT_EQ(AudioManager::GetSharedInstance(), manager);
    engine::SceneObject* o = engine::FindObject("AudioManager");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetScene(), &app.GetApp().PersistentScene());
    EXPECT_EQ(o->GetTransform().ChildCount(), 7u);
    EXPECT_NE(o->GetComponent<engine::AudioListener>(), nullptr);
    ASSERT_EQ(manager->TrackCount(), 7u);
    // The effects mute works by turning the listener down to 0. Music tracks ignore that volume,
    // which is how they stay audible while effects are muted.
    EXPECT_TRUE(manager->Track(0)->IgnoreListenerVolume());
}

TEST_F(AudioManagerTest, PlayingATrackThatPlaysDoesNotRestartIt) {
    EXPECT_EQ(manager->GetPlayingBgmIndex(), -1);
    manager->PlayBGM(1, 1);
    app.Step(60);
    float t = manager->Track(1)->PlaybackTime();
    EXPECT_GT(t, 0.9f);
    manager->PlayBGM(1, 1);
    app.Step(1);
    EXPECT_GT(manager->Track(1)->PlaybackTime(), t);  // still running, not back at 0
    // One entry for two calls shows that the second PlayBGM started nothing. The playback time
    // above shows that it did not rewind the track either.
    EXPECT_EQ(engine::AudioDebug::CountOf("Sounds/BGM/BGM_Chapter1"), 1);

    manager->PlayBGM(4, 1);
    // One track plays at a time: starting track 4 stops track 1, and the other way round.
    EXPECT_FALSE(manager->Track(1)->IsPlaying());
    EXPECT_EQ(manager->GetPlayingBgmIndex(), 4);
    manager->PlayBGM(1, 1);
    EXPECT_FALSE(manager->Track(4)->IsPlaying());
    EXPECT_EQ(manager->GetPlayingBgmIndex(), 1);
    manager->StopBGM();
    EXPECT_EQ(manager->GetPlayingBgmIndex(), -1);
}

TEST_F(AudioManagerTest, FadeInReachesHalfHalfwayAndFullAtTheEnd) {
    manager->SetBgmVolume(0.8f);
    engine::AudioSource* s = manager->PlayBgmWithFadeIn(2, 1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Volume(), 0.0f);
    app.Step(30);
    // 30 frames are half of the one-second fade, so the volume is half of 0.8. A frame adds about
    // 0.013, which makes the tolerance a little over two frames.
    EXPECT_NEAR(s->Volume(), 0.4f, 0.03f);
    // Brings the total to 65 frames, about 1.08 s. The fade is over by then, and the volume must
    // rest at exactly the music volume, not beyond it.
    app.Step(35);
    EXPECT_FLOAT_EQ(s->Volume(), 0.8f);
    EXPECT_TRUE(s->IsPlaying());
    // There are seven tracks, so index 99 is out of range and gives null.
    EXPECT_EQ(manager->PlayBgmWithFadeIn(99, 1.0f), nullptr);
}

TEST_F(AudioManagerTest, EffectsMuteSilencesOneShotsButNotMusic) {
    manager->SetSfxMute(true);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("IsSfxMute"), 1);
    manager->PlayBGM(1, 1);
    manager->PlaySimpleSound("Sounds/SFX/sfx_coin", 1, false);
    const engine::PlayedSound* coin = engine::AudioDebug::Last("Sounds/SFX/sfx_coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->oneShot);
    // A muted one-shot is still played and recorded, but at volume 0, so the mute shows in the
    // volume and not in a missing entry.
    EXPECT_EQ(coin->volume, 0.0f);
    EXPECT_FLOAT_EQ(manager->Track(1)->EffectiveVolume(), 1.0f);

    manager->SetSfxMute(false);
    manager->PlaySimpleSound("Sounds/SFX/sfx_combo_03", 0.8f, false);
    EXPECT_FLOAT_EQ(engine::AudioDebug::Last("Sounds/SFX/sfx_combo_03")->volume, 0.8f);

    // The music mute uses each track's own flag and is stored too.
    manager->SetMute(true);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("IsBgmMute"), 1);
    EXPECT_TRUE(manager->Track(1)->Mute());
    EXPECT_TRUE(manager->IsBgmMute());
}

TEST_F(AudioManagerTest, StoredEffectsMuteIsAppliedWhenTheManagerStarts) {
    engine::Preferences::Shared().SetInt("IsSfxMute", 1);
    engine::AudioListener::SetVolume(1);
    // SetUp made the manager before the preference was written, so the stored mute can only be
    // picked up in this first step. The listener was set to 1 beforehand so that the 0 below must
    // come from there.
    app.Step();
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
    // The listener volume is static, so the mute is lifted again for the tests that follow.
    manager->SetSfxMute(false);
}

TEST_F(AudioManagerTest, NamedSources) {
    EXPECT_EQ(manager->GetAudioSource("Jump01"), nullptr);
    auto clip = manager->Add2DAudioClip("Sounds/SFX/sfx_jump_01", "Jump01", 1, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(manager->Add2DAudioClip("Sounds/SFX/sfx_jump_01", "Jump01", 1, true), clip);  // registered once
    EXPECT_EQ(manager->PlayAudioSource("Jump01"), clip);
    EXPECT_TRUE(manager->GetIsAudioSourcePlaying("Jump01"));
    EXPECT_TRUE(manager->GetAudioSource("Jump01")->Loop());
    manager->PauseAudioSource("Jump01");
    EXPECT_FALSE(manager->GetIsAudioSourcePlaying("Jump01"));
    manager->StopAudioSource("Jump01");
    EXPECT_EQ(engine::FindObject("Jump01")->Parent()->Name(), "AudioManager");

    // A key whose sound cannot be loaded is still registered. Asking for it therefore reports a
    // null clip, not an unknown key, and playing it returns null.
    manager->Add2DAudioClip("Sounds/SFX/no_such_sound", "Broken", 1, true);
    EXPECT_FALSE(manager->GetIsAudioSourcePlaying("Broken"));
    EXPECT_TRUE(app.Log().Contains("key : Broken\tAudioClip is null"));
    EXPECT_EQ(manager->PlayAudioSource("Broken"), nullptr);
}

// A source without its sound is asked for at every press and release: it is logged the first time only,
// each key on its own, and a key registered after being asked for is logged again when its clip is missing.
TEST_F(AudioManagerTest, ASourceWithoutItsSoundIsLoggedOncePerKey) {
    manager->Add2DAudioClip("Sounds/SFX/no_such_sound", "Broken", 1, true);
    manager->Add2DAudioClip("Sounds/SFX/no_such_sound_either", "AlsoBroken", 1, false);
    // Each key is asked for 20 times, by four calls in five rounds, yet each may leave a single
    // line in the log.
    for (int press = 0; press < 5; ++press)
        for (const char* key : {"Broken", "AlsoBroken", "Unknown", "Later"}) {
            EXPECT_EQ(manager->PlayAudioSource(key), nullptr) << key;
            manager->PauseAudioSource(key);
            manager->StopAudioSource(key);
            EXPECT_FALSE(manager->GetIsAudioSourcePlaying(key)) << key;
        }
    // "Later" has been logged as not registered. Now that it is registered without a clip, its
    // trouble is a different one and gets one line of its own, even though it is played twice.
    manager->Add2DAudioClip("Sounds/SFX/no_such_sound", "Later", 1, false);
    manager->PlayAudioSource("Later");
    manager->PlayAudioSource("Later");
    const struct {
        const char* line;
        int count;
    } cases[] = {
        {"key : Broken\tAudioClip is null", 1},  {"key : AlsoBroken\tAudioClip is null", 1},
        {"key : Unknown\tis not registered", 1}, {"key : Later\tis not registered", 1},
        {"key : Later\tAudioClip is null", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(app.Log().Count(c.line), c.count) << c.line;
}

TEST_F(AudioManagerTest, DestroyedManagerIsMadeAfresh) {
    engine::Destroy(manager->Owner());
    // Destroy takes effect during the step. Without it the next call could still find the old
    // manager.
    app.Step();
    AudioManager* fresh = AudioManager::GetSharedInstance();
    ASSERT_NE(fresh, nullptr);
    // The tracks of the old manager were added by SetUp, not by the manager itself, so a new one
    // starts with none.
    EXPECT_EQ(fresh->TrackCount(), 0u);
    EXPECT_EQ(fresh->GetPlayingBgmIndex(), -1);
}
