// Clips, sources, one-shots, listener volume and pause, on the dummy driver with synthesised sounds.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDebug.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/PitchEffect.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// A 16-bit sine tone, mono or with the same tone on every channel.
void WriteWav(const std::filesystem::path& file, float seconds, int rate, float hz, int channels = 1) {
    // Opening an output stream doesn't create folders, so the missing ones on the way to the file
    // are made first.
    std::filesystem::create_directories(file.parent_path());
    // Counts samples over all channels, not frames. The cast cuts to whole frames before
    // multiplying by the channels, so no partial frame is written: 0.5 s at 22050 Hz in mono is
    // 11025 samples, 7 s at 44100 Hz in stereo is 308700 frames and 617400 samples.
    int n = static_cast<int>(seconds * rate) * channels;
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(6.2831853f * hz * (i / channels) / rate));
    // These write the number's bytes as they lie in memory, which is the order WAV wants on a
    // little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, then come 2 bytes per sample.
    u32(o, 36 + n * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    // Format 1 is plain PCM, which the 16-byte format chunk announced above is enough to describe.
    u16(o, 1);
    u16(o, static_cast<uint16_t>(channels));
    u32(o, rate);
    // Bytes per second, then bytes per frame. Both must agree with the channel count, or a reader
    // would get the sound's length wrong.
    u32(o, rate * 2 * channels);
    u16(o, static_cast<uint16_t>(2 * channels));
    u16(o, 16);
    o.write("data", 4);
    u32(o, n * 2);
    o.write(reinterpret_cast<const char*>(samples.data()), n * 2);
}

// gtest builds a new fixture object for each test, so every test has its own app and scene, while
// the sound folder is static and shared by the suite. The clip cache, the listener's settings and
// the record of played sounds are reached through static calls, so the hooks below reset them.
class AudioTest : public ::testing::Test {
protected:
    // The tests' step counts rest on these lengths: 0.5 s is 30 frames at 60 per second, 0.25 s is
    // 15 and 1 s is 60. Changing one means recomputing the expected times. The beep's 22050 Hz
    // differs from the other two, so that a clip has to be resampled.
    static void SetUpTestSuite() {
        root = test::MakeTempFolder("brisvane-audio");
        WriteWav(root + "/Sounds/SFX/test_beep.wav", 0.5f, 22050, 880);
        WriteWav(root + "/Sounds/SFX/test_coin.wav", 0.25f, 44100, 1320);
        WriteWav(root + "/Sounds/BGM/test_music.wav", 1.0f, 44100, 220);
        Assets::AddRoot(root);
    }
    static void TearDownTestSuite() {
        // Cached clips go before the folder does, since a long clip can play straight from its
        // file.
        AudioClip::ClearCache();
        std::filesystem::remove_all(root);
    }
    // Tests look at played sounds by index and count, so the record must start empty for each of
    // them.
    void SetUp() override { AudioDebug::Clear(); }
    // Volume and pause belong to the listener, not to the app, so a test that silences or pauses
    // it must not leave the next one silent.
    void TearDown() override {
        AudioListener::SetVolume(1);
        AudioListener::SetPaused(false);
    }
    AudioSource* MakeSource(const std::string& name, const char* clip = nullptr) {
        AudioSource* s = app.ActiveScene().CreateObject(name)->AddComponent<AudioSource>();
        // Without a clip name the source stays empty, which is enough for one-shots. A clip that
        // fails to load is handed on as null, and the missing clip test relies on that.
        if (clip) s->SetClip(AudioClip::Load(clip));
        return s;
    }
    // The mixer volume (0..128) of the channel playing a clip, or -1 when none plays it.
    static int ChannelVolume(const std::shared_ptr<AudioClip>& clip) {
        // Channels are matched by chunk pointer, so two sources playing the same clip can't be
        // told apart and the first channel wins. Mix_Playing is asked as well because a finished
        // channel may still name its last chunk. A volume of -1 makes Mix_Volume report the level
        // without changing it.
        for (int ch = 0; ch < AudioMixer::Get().ChannelCount(); ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == clip->Chunk()) return Mix_Volume(ch, -1);
        return -1;
    }

    static inline std::string root;
    test::HeadlessApp app;
};

}  // namespace

TEST_F(AudioTest, ClipsLoadByAssetPathOnTheDummyDriver) {
    auto beep = AudioClip::Load("Sounds/SFX/test_beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->Path(), "Sounds/SFX/test_beep");
    EXPECT_NEAR(beep->Length(), 0.5f, 0.01f);  // resampled to the device rate, same duration
    // A second load of the same path gives the same object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("Sounds/SFX/test_beep"), beep);
    EXPECT_STREQ(AudioMixer::Get().DriverName(), "dummy");
    EXPECT_TRUE(Mix_HasChunkDecoder("OGG"));
}

// A folder's clips loaded at once (sub-folders too, other files skipped) stay loaded when the device
// closes: with their files gone they still load, and play once the device opens again.
TEST_F(AudioTest, AFoldersClipsLoadAtOnceAndOutliveTheDeviceClosing) {
    const std::string folder = root + "/Sounds/Ready";
    WriteWav(folder + "/tick.wav", 0.25f, 22050, 660);
    WriteWav(folder + "/More/tock.wav", 0.25f, 44100, 990);
    std::ofstream(folder + "/notes.txt") << "not a sound";
    // Only the two WAV files count, one of them in a sub-folder. The text file is passed over
    // without failing the call.
    EXPECT_EQ(AudioClip::LoadFolder("Sounds/Ready"), 2);
    // From here on the clips can only come from memory, so a load that went back to the disk would
    // fail.
    std::filesystem::remove_all(folder);
    auto tick = AudioClip::Load("Sounds/Ready/tick");
    auto tock = AudioClip::Load("Sounds/Ready/More/tock");
    ASSERT_TRUE(tick && tock);
    AudioMixer::Get().Close();
    EXPECT_FALSE(AudioMixer::Get().Ready());
    EXPECT_EQ(AudioClip::Load("Sounds/Ready/tick"), tick);
    AudioSource* s = MakeSource("s", "Sounds/Ready/More/tock");
    // Nothing reopens the device explicitly: Play does it, as the two Ready checks around it show.
    s->Play();
    EXPECT_TRUE(AudioMixer::Get().Ready());
    EXPECT_EQ(AudioClip::Load("Sounds/Ready/More/tock"), tock);  // the same format: kept
    // Zero or more means that some channel holds this very chunk; -1 would mean that the play
    // never reached the mixer.
    EXPECT_GE(ChannelVolume(tock), 0);
    EXPECT_EQ(AudioClip::LoadFolder("Sounds/NoSuchFolder"), 0);
}

TEST_F(AudioTest, AMissingClipLogsItsPathAndPlaysNothing) {
    EXPECT_FALSE(AudioClip::Load("Sounds/SFX/not_there"));
    EXPECT_TRUE(app.Log().ContainsFragment("Audio clip \"Sounds/SFX/not_there\" not found"));
    EXPECT_FALSE(AudioClip::Load("../outside"));
    // The source ends up with a null clip, so both ways of playing are tried with nothing to play.
    // Neither may crash, nor leave an entry in the record.
    AudioSource* s = MakeSource("s", "Sounds/SFX/not_there");
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(AudioDebug::Played().empty());
}

TEST_F(AudioTest, AClipPlaysForItsLengthAndALoopWraps) {
    AudioSource* once = MakeSource("once", "Sounds/SFX/test_beep");
    AudioSource* loop = MakeSource("loop", "Sounds/BGM/test_music");
    loop->SetLoop(true);
    once->Play();
    loop->Play();
    // A step is 1/60 s by default, so 15 of them make 0.25 s, half of the beep.
    app.Step(15);  // 0.25 s
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_NEAR(once->PlaybackTime(), 0.25f, 1e-3);
    app.Step(30);  // 0.75 s
    EXPECT_FALSE(once->IsPlaying());
    // A clip that ran out reports time 0, not its length.
    EXPECT_EQ(once->PlaybackTime(), 0);
    app.Step(30);  // 1.25 s
    EXPECT_TRUE(loop->IsPlaying());
    // 75 frames are 1.25 s, and the music lasts 1 s, so the loop has wrapped once and stands at
    // 0.25 s.
    EXPECT_NEAR(loop->PlaybackTime(), 0.25f, 1e-3);
    loop->Stop();
    EXPECT_FALSE(loop->IsPlaying());
    // One entry for each Play: the loop's wrap does not add another.
    ASSERT_EQ(AudioDebug::Played().size(), 2u);
    EXPECT_EQ(AudioDebug::Played()[1].source, "loop");
    EXPECT_TRUE(AudioDebug::Played()[1].loop);
}

TEST_F(AudioTest, PauseHoldsThePlaybackTime) {
    AudioSource* s = MakeSource("s", "Sounds/BGM/test_music");
    s->Play();
    app.Step(12);  // 0.2 s
    s->Pause();
    app.Step(60);
    // A paused source counts as not playing. IsPaused is what tells it from a stopped one.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    EXPECT_NEAR(s->PlaybackTime(), 0.2f, 1e-3);
    s->UnPause();
    app.Step(6);
    EXPECT_TRUE(s->IsPlaying());
    // 12 frames before the pause and 6 after it make 0.3 s; the 60 paused frames add nothing.
    EXPECT_NEAR(s->PlaybackTime(), 0.3f, 1e-3);
    s->Play();  // from the start again
    EXPECT_EQ(s->PlaybackTime(), 0);
}

TEST_F(AudioTest, OneShotsPlayOverWhatTheSourcePlays) {
    AudioSource* s = MakeSource("AudioManager", "Sounds/BGM/test_music");
    s->SetLoop(true);
    s->Play();
    auto coin = AudioClip::Load("Sounds/SFX/test_coin");
    s->PlayOneShot(coin, 0.5f);
    app.Step(6);
    s->PlayOneShot(coin);
    EXPECT_EQ(s->OneShotCount(), 2);
    EXPECT_TRUE(s->IsPlaying());
    const PlayedSound* last = AudioDebug::Last("Sounds/SFX/test_coin");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->oneShot);
    // Entry 0 is the music, so entry 1 is the first coin, played at half volume.
    EXPECT_EQ(AudioDebug::Played()[1].volume, 0.5f);
    EXPECT_EQ(AudioDebug::CountOf("Sounds/SFX/test_coin"), 2);
    // The coin lasts 15 frames. The first was started 18 frames ago and is over, the second 12
    // frames ago and still sounds.
    app.Step(12);  // the first one-shot is over
    EXPECT_EQ(s->OneShotCount(), 1);
    // Stop ends the one-shots along with the source's own clip.
    s->Stop();
    EXPECT_EQ(s->OneShotCount(), 0);
}

TEST_F(AudioTest, ListenerVolumeSilencesEffectsButNotSourcesThatIgnoreIt) {
    AudioSource* music = MakeSource("music", "Sounds/BGM/test_music");
    music->SetLoop(true);
    music->SetIgnoreListenerVolume(true);
    music->SetVolume(0.8f);
    AudioSource* effect = MakeSource("effect", "Sounds/SFX/test_beep");
    effect->SetLoop(true);
    music->Play();
    effect->Play();
    AudioListener::SetVolume(0);  // applied to what already plays
    EXPECT_EQ(effect->EffectiveVolume(), 0);
    EXPECT_FLOAT_EQ(music->EffectiveVolume(), 0.8f);
    EXPECT_EQ(ChannelVolume(effect->Clip()), 0);
    // 0.8 of the mixer's 128 steps is 102.4, which becomes 102 as a whole number.
    EXPECT_EQ(ChannelVolume(music->Clip()), 102);
    // A one-shot takes on its source's listener rule: it is played and recorded, but at volume 0.
    effect->PlayOneShot(AudioClip::Load("Sounds/SFX/test_coin"));
    EXPECT_EQ(AudioDebug::Last("Sounds/SFX/test_coin")->volume, 0);
    AudioListener::SetVolume(1);
    EXPECT_EQ(ChannelVolume(effect->Clip()), MIX_MAX_VOLUME);
    // A source's own mute silences it whatever the listener says.
    music->SetMute(true);
    EXPECT_EQ(ChannelVolume(music->Clip()), 0);
    // Mute only turns the channel down. The clip keeps running, so unmuting would not restart it.
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioTest, ListenerPauseHoldsEffectsButNotSourcesThatIgnoreIt) {
    AudioSource* music = MakeSource("music", "Sounds/BGM/test_music");
    music->SetLoop(true);
    music->SetIgnoreListenerPause(true);
    // Both sources share one clip, so the position must be kept by each source and not by the
    // clip.
    AudioSource* effect = MakeSource("effect", "Sounds/BGM/test_music");
    effect->SetLoop(true);
    music->Play();
    effect->Play();
    app.Step(6);
    AudioListener::SetPaused(true);
    app.Step(30);
    AudioListener::SetPaused(false);
    // The music ran all 36 frames, 0.6 s. The effect ran only the 6 before the pause, 0.1 s. Both
    // stay under the clip's 1 s, so no wrap blurs the result.
    EXPECT_NEAR(music->PlaybackTime(), 0.6f, 1e-3);
    EXPECT_NEAR(effect->PlaybackTime(), 0.1f, 1e-3);
}

TEST_F(AudioTest, ManySimultaneousSoundsGetChannelsAsNeeded) {
    AudioSource* s = MakeSource("s");
    auto beep = AudioClip::Load("Sounds/SFX/test_beep");
    // All forty start within one frame, so none can end and free its channel for another.
    for (int i = 0; i < 40; ++i) s->PlayOneShot(beep);
    EXPECT_EQ(s->OneShotCount(), 40);
    int channels = AudioMixer::Get().ChannelCount();
    EXPECT_GE(channels, 40);
    // 40 frames are about 0.67 s, longer than the 0.5 s beep. Were any still sounding, the next
    // batch could need more channels.
    app.Step(40);  // all over
    for (int i = 0; i < 40; ++i) s->PlayOneShot(beep);
    EXPECT_EQ(AudioMixer::Get().ChannelCount(), channels);  // finished channels are reused
    s->Stop();
    EXPECT_EQ(AudioMixer::Get().BusyCount(), 0);
}

TEST_F(AudioTest, AnInactiveSourceCannotPlayAndDeactivatingStopsIt) {
    AudioSource* s = MakeSource("s", "Sounds/BGM/test_music");
    // A looping clip never ends by itself, so the silence checked below can only come from
    // switching the object off or destroying it.
    s->SetLoop(true);
    s->Play();
    s->Owner()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(app.Log().ContainsFragment("Can not play a disabled audio source (s)"));
    s->Owner()->SetActive(true);
    s->Play();
    Destroy(s->Owner());
    // Destroy takes effect at the end of the frame, so the channel is free only after a step.
    app.Step();
    EXPECT_EQ(AudioMixer::Get().BusyCount(), 0);
}

// ---- Pitch ----

TEST(PitchResample, ReadsTheClipFasterOrSlowerWrapsLoopsAndEndsInSilence) {
    // A stereo ramp: frame i holds (100 i, -100 i).
    std::vector<int16_t> src;
    for (int i = 0; i < 8; ++i)
        src.insert(src.end(), {static_cast<int16_t>(100 * i), static_cast<int16_t>(-100 * i)});
    struct Case {
        const char* name;
        double from;
        float pitch;
        bool loop;
        std::vector<int16_t> left;  // the left samples written, 6 frames
        // The read position after the 6 frames: start plus 6 times the pitch, taken within the
        // 8-frame clip when looping.
        double end;
    };
    // OctaveUp reads frames 0, 2, 4 and 6, then 8 and 10, which lie past the end and give silence;
    // it stops at 12. Slower reads 1, 1.5, 2 and so on, and halfway between 100 and 200 gives 150.
    // LoopWraps reads 6 and 7, then starts over at 0, ending at 12, which is 4 within the clip.
    const Case cases[] = {
        {"AsItIs", 0, 1.0f, false, {0, 100, 200, 300, 400, 500}, 6},
        {"OctaveUp", 0, 2.0f, false, {0, 200, 400, 600, 0, 0}, 12},
        {"Slower", 1, 0.5f, false, {100, 150, 200, 250, 300, 350}, 4},
        {"LoopWraps", 6, 1.0f, true, {600, 700, 0, 100, 200, 300}, 4},
        {"LoopingFastWraps", 4, 2.0f, true, {400, 600, 0, 200, 400, 600}, 0},
    };
    for (const Case& c : cases) {
        // Filled with a value that no case expects, so silence has to be written, not just left
        // alone.
        std::vector<int16_t> out(12, 123);
        const double end = PitchEffect::Resample(src.data(), 8, 2, c.from, c.pitch, c.loop, out.data(), 6);
        for (size_t f = 0; f < 6; ++f) {
            EXPECT_EQ(out[2 * f], c.left[f]) << c.name << " frame " << f;
            // The right channel is the left one negated, so swapped or mixed channels would show.
            EXPECT_EQ(out[2 * f + 1], static_cast<int16_t>(-c.left[f])) << c.name << " frame " << f;
        }
        if (!c.loop) {
            EXPECT_DOUBLE_EQ(end, c.end) << c.name;
        } else {
            // The remainder lets the function return a looping position either wrapped or still
            // counting up.
            EXPECT_DOUBLE_EQ(std::fmod(end, 8.0), c.end) << c.name;
        }
    }
}

TEST_F(AudioTest, APitchSetWhilePlayingReachesTheMixerAndStaysAfterAReplay) {
    AudioSource* s = MakeSource("Charge", "Sounds/SFX/test_beep");
    s->SetLoop(true);
    s->Play();
    ASSERT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->AppliedPitch(), 1.0f);
    // No step is taken in between, so each change has to reach the playing sound at once. The list
    // ends with 1 to cover the way back to normal speed.
    for (float pitch : {1.25f, 1.75f, 0.8f, 1.0f}) {
        s->SetPitch(pitch);
        EXPECT_FLOAT_EQ(s->AppliedPitch(), pitch);
    }
    s->SetPitch(1.5f);
    s->Stop();
    EXPECT_EQ(s->AppliedPitch(), 0.0f) << "nothing plays";
    s->Play();
    EXPECT_FLOAT_EQ(s->AppliedPitch(), 1.5f) << "a new play starts at the source's pitch";
    s->Stop();
}

// Music is opened on its first play: its length is known from the file's header at once; samples in the
// mixer's format play straight from the file, others are decoded; a file that can no longer be read by
// then is said in the log and plays nothing.
TEST_F(AudioTest, ALongTrackIsOpenedWhenItFirstPlays) {
    WriteWav(root + "/Sounds/BGM/test_long.wav", 7.0f, 44100, 330, 2);  // over a MiB, the mixer's format
    WriteWav(root + "/Sounds/BGM/test_mono.wav", 13.0f, 22050 * 2, 330);
    WriteWav(root + "/Sounds/BGM/test_gone.wav", 13.0f, 44100, 330);
    auto longTrack = AudioClip::Load("Sounds/BGM/test_long");
    auto gone = AudioClip::Load("Sounds/BGM/test_gone");
    ASSERT_TRUE(longTrack && gone);
    // Nothing has played yet, so this length can't come from decoded samples.
    EXPECT_NEAR(longTrack->Length(), 7.0f, 1e-3);
    // The file goes after a successful load but before the first play, so the failure can only
    // show up when the track is opened.
    std::filesystem::remove(root + "/Sounds/BGM/test_gone.wav");

    AudioSource* music = MakeSource("music", "Sounds/BGM/test_long");
    music->SetLoop(true);
    music->Play();
    app.Step(30);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_GE(ChannelVolume(longTrack), 0);
    ASSERT_TRUE(longTrack->Chunk());
    // A frame is 4 bytes, two channels of 16 bits, so 7 s at 44100 Hz make 1,234,800 bytes.
    EXPECT_EQ(longTrack->Chunk()->alen, 7u * 44100u * 4u);
    EXPECT_EQ(longTrack->Chunk()->allocated, 0) << "played from the file, not copied";
    // The mono track is converted to the mixer's two channels when it is decoded.
    auto mono = AudioClip::Load("Sounds/BGM/test_mono");
    // Asking for the chunk opens the track too, without a source playing it.
    ASSERT_TRUE(mono && mono->Chunk());
    EXPECT_EQ(mono->Chunk()->alen, 13u * 44100u * 4u);
    // SDL_mixer marks with 1 a chunk whose samples it must free itself, unlike the long track's
    // above.
    EXPECT_EQ(mono->Chunk()->allocated, 1);

    AudioSource* broken = MakeSource("broken", "Sounds/BGM/test_gone");
    // Played twice on purpose: the failure has to be remembered, so that the log gets one line and
    // not one per try.
    broken->Play();
    broken->Play();
    EXPECT_FALSE(broken->IsPlaying());
    int said = 0;
    for (const LogEntry& e : app.Log().Entries())
        said += e.text.find("Audio clip \"Sounds/BGM/test_gone\" cannot be decoded") != std::string::npos;
    EXPECT_EQ(said, 1);
}
