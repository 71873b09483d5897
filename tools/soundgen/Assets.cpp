/*
 * Maps asset paths to render functions and turns them into WAV files. A table entry's function
 * makes the raw sound, RenderAsset brings it to the common peak level, RenderWav encodes it, and
 * WriteAssets spreads that work over several threads. Effects pass through a one-shot or a loop
 * wrapper first, while music functions stand in the table directly. The table is constant, so
 * threads read it without a lock; they share just an index counter, a failure flag and the error
 * text.
 */
#include "tools/soundgen/Assets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"

namespace soundgen {

namespace {

// One-shots start and end on silence; the tail below -60 dB is cut so a sound ends when it is heard to end.
Audio OneShot(Mono m) {
    // The cut is relative to the sound's own peak, so quiet and loud effects are trimmed alike
    // before normalising. In a silent sound the peak is 0, no sample is below it, and nothing is
    // trimmed.
    float peak = Peak(m.data(), m.size());
    size_t end = m.size();
    while (end > 0 && std::fabs(m[end - 1]) < peak * 1e-3f) --end;
    // Keeps 10 ms after the last sample above the threshold, or what there is of it. The 8 ms
    // fade-out below then falls in that tail and leaves the audible part alone.
    m.resize(std::min(m.size(), end + Frames(0.01)));
    FadeIn(m, 0.0005);
    FadeOut(m, 0.008);
    return MakeMono(std::move(m));
}

// Looping effects are already exactly one cycle long and seamless; they are taken as they are.
Audio LoopedEffect(Mono m) {
    // A fade here would put a dip at every repeat.
    return MakeMono(std::move(m));
}

// The step is a template argument because _render is a plain function pointer without parameters;
// each step thus becomes a function of its own.
template <int Step>
Audio ComboStep() {
    return OneShot(effect::Combo(Step));
}

// The lambdas capture nothing, which is what lets them convert to the function pointer in Asset. A
// capture would stop the table from compiling.
#define SOUNDGEN_ONESHOT(name) [] { return OneShot(effect::name()); }
#define SOUNDGEN_LOOP(name) [] { return LoopedEffect(effect::name()); }

// Callers of AllAssets see this order. The paths are views of string literals and so stay valid
// for the whole program.
const std::vector<Asset> kAssets = {
    // Music, in track order.
    {"Sounds/BGM/BGM_Opening", AssetKind::Music, true, music::Opening},
    {"Sounds/BGM/BGM_Chapter1", AssetKind::Music, true, music::Chapter1},
    {"Sounds/BGM/BGM_Chapter2", AssetKind::Music, true, music::Chapter2},
    {"Sounds/BGM/BGM_Chapter3", AssetKind::Music, true, music::Chapter3},
    {"Sounds/BGM/BGM_Boss", AssetKind::Music, true, music::Boss},
    {"Sounds/BGM/BGM_NextChapter", AssetKind::Music, true, music::NextChapter},
    {"Sounds/BGM/BGM_Bonus", AssetKind::Music, true, music::Bonus},
    // Named sources, registered as looping.
    {"Sounds/SFX/sfx_jump_01", AssetKind::Effect, true, SOUNDGEN_LOOP(Charge)},
    {"Sounds/SFX/sfx_jump_02", AssetKind::Effect, true, SOUNDGEN_ONESHOT(Jump)},
    {"Sounds/SFX/sfx_time_slow", AssetKind::Effect, true, SOUNDGEN_LOOP(TimerSlow)},
    {"Sounds/SFX/sfx_time_fast", AssetKind::Effect, true, SOUNDGEN_LOOP(TimerFast)},
    // One-shots.
    {"Sounds/SFX/sfx_button", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Button)},
    {"Sounds/SFX/UI_popup", AssetKind::Effect, false, SOUNDGEN_ONESHOT(PanelPopup)},
    {"Sounds/UI/sfx_popup", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Popup)},
    {"Sounds/SFX/sfx_landing", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Landing)},
    {"Sounds/SFX/sfx_combo_01", AssetKind::Effect, false, ComboStep<1>},
    {"Sounds/SFX/sfx_combo_02", AssetKind::Effect, false, ComboStep<2>},
    {"Sounds/SFX/sfx_combo_03", AssetKind::Effect, false, ComboStep<3>},
    {"Sounds/SFX/sfx_combo_04", AssetKind::Effect, false, ComboStep<4>},
    {"Sounds/SFX/sfx_combo_05", AssetKind::Effect, false, ComboStep<5>},
    {"Sounds/SFX/sfx_combo_06", AssetKind::Effect, false, ComboStep<6>},
    {"Sounds/SFX/sfx_combo_07", AssetKind::Effect, false, ComboStep<7>},
    {"Sounds/SFX/sfx_combo_08", AssetKind::Effect, false, ComboStep<8>},
    {"Sounds/SFX/sfx_coin", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Coin)},
    {"Sounds/SFX/sfx_heart", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Heart)},
    {"Sounds/SFX/ComboHit_1", AssetKind::Effect, false, SOUNDGEN_ONESHOT(ComboHit)},
    {"Sounds/SFX/sfx_monster_attack", AssetKind::Effect, false, SOUNDGEN_ONESHOT(MonsterAttack)},
    {"Sounds/SFX/sfx_monster_kill", AssetKind::Effect, false, SOUNDGEN_ONESHOT(MonsterKill)},
    {"Sounds/SFX/sfx_boss_jump", AssetKind::Effect, false, SOUNDGEN_ONESHOT(BossJump)},
    {"Sounds/SFX/sfx_boss_attack", AssetKind::Effect, false, SOUNDGEN_ONESHOT(BossAttack)},
    {"Sounds/SFX/sfx_boss_kill", AssetKind::Effect, false, SOUNDGEN_ONESHOT(BossKill)},
    {"Sounds/SFX/Hero_Death", AssetKind::Effect, false, SOUNDGEN_ONESHOT(HeroDeath)},
    {"Sounds/SFX/sfx_die_water", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Splash)},
    {"Sounds/SFX/sfx_die_wall", AssetKind::Effect, false, SOUNDGEN_ONESHOT(WallHit)},
    {"Sounds/SFX/sfx_resurrection", AssetKind::Effect, false, SOUNDGEN_ONESHOT(Resurrection)},
    {"Sounds/SFX/sfx_costume_on", AssetKind::Effect, false, SOUNDGEN_ONESHOT(CostumeOn)},
    {"Sounds/SFX/sfx_costume_slide", AssetKind::Effect, false, SOUNDGEN_ONESHOT(CostumeSlide)},
    {"Sounds/SFX/sfx_box_open", AssetKind::Effect, false, SOUNDGEN_ONESHOT(BoxOpen)},
    {"Sounds/SFX/sfx_get_costume2", AssetKind::Effect, false, SOUNDGEN_ONESHOT(WalnutIdle)},
    {"Sounds/SFX/sfx_get_costume3", AssetKind::Effect, false, SOUNDGEN_ONESHOT(WalnutOpen)},
    {"Sound/CAMERA_SHUTTER", AssetKind::Effect, false, SOUNDGEN_ONESHOT(CameraShutter)},
};

#undef SOUNDGEN_ONESHOT
#undef SOUNDGEN_LOOP

}  // namespace

const std::vector<Asset>& AllAssets() {
    return kAssets;
}

// Compares the exact path, case included and without ".wav". The pointer refers into the constant
// table, so it stays valid and can be passed on to WriteAssets.
const Asset* FindAsset(std::string_view path) {
    for (const Asset& a : kAssets) {
        if (a._path == path) return &a;
    }
    return nullptr;
}

// Normalising comes last, after trimming and fading, so those cannot lower the final peak. The one
// gain covers all channels, which keeps the stereo balance, and samples faded to zero remain zero.
Audio RenderAsset(const Asset& asset) {
    Audio audio = asset._render();
    NormalisePeak(audio, kPeakDbfs);
    return audio;
}

std::vector<uint8_t> RenderWav(const Asset& asset) {
    return EncodeWav(RenderAsset(asset));
}

// Slashes in the asset path become folders: "Sounds/SFX/sfx_coin" gives
// outDir/Sounds/SFX/sfx_coin.wav. WriteAssets creates these folders as needed.
std::filesystem::path AssetFile(const std::filesystem::path& outDir, const Asset& asset) {
    return outDir / (std::string(asset._path) + ".wav");
}

// Files finished before a failure stay in place. error is left untouched on success.
bool WriteAssets(const std::filesystem::path& outDir, const std::vector<const Asset*>& assets, int jobs,
                 std::string& error) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    // Keeps the first message only; later failures find the flag already set. The caller reads
    // error after the threads are joined.
    auto fail = [&](const std::string& message) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (!failed.exchange(true)) error = message;
    };
    auto worker = [&] {
        // The atomic increment gives each index to one thread. A failure elsewhere stops a thread
        // before its next asset, not in the middle of one.
        for (size_t i = next++; i < assets.size() && !failed; i = next++) {
            const Asset& asset = *assets[i];
            try {
                std::vector<uint8_t> bytes = RenderWav(asset);
                std::filesystem::path file = AssetFile(outDir, asset);
                std::filesystem::create_directories(file.parent_path());
                // Written beside the target and renamed, so a reader never sees half a file.
                std::filesystem::path partial = file;
                // Added to the full name, as in sfx_coin.wav.line, so the file is in the target's
                // folder and the rename stays within one file system.
                partial += ".line";
                {
                    // The inner block closes the stream, and so flushes it, before the rename.
                    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
                    out.write(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<std::streamsize>(bytes.size()));
                    if (!out) throw std::runtime_error("cannot write " + partial.string());
                }
                std::filesystem::rename(partial, file);
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole program, so it is
                // turned into an error message here.
                fail(std::string(asset._path) + ": " + e.what());
            }
        }
    };
    // At least one thread and no more than there are assets: 16 jobs for 3 assets give 3, and 0
    // jobs give 1. An empty list also gives 1, which finds no work and succeeds.
    int threads = std::clamp(jobs, 1, static_cast<int>(std::max<size_t>(1, assets.size())));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread runs worker too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The threads use this function's locals by reference, so they must all end before it returns.
    for (auto& t : pool) t.join();
    return !failed;
}

}  // namespace soundgen
