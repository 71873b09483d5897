// Checks the generated sound and music assets as a listener would: that every file loads, that loops
// have no seam, that the charge rises, that the combo notes climb a major scale, and that renders repeat.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "tools/soundgen/Assets.h"

namespace {

namespace fs = std::filesystem;
using soundgen::Asset;
using soundgen::AssetKind;

const fs::path kOutputDir = SOUNDGEN_OUTPUT_DIR;

struct Wav {
    int _rate = 0;
    int _channels = 0;
    bool _pcm16 = false;
    std::vector<int16_t> _samples;  // interleaved

    size_t Frames() const { return _samples.size() / static_cast<size_t>(_channels); }
    std::vector<double> Channel(int c) const {
        std::vector<double> out(Frames());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = _samples[i * static_cast<size_t>(_channels) + static_cast<size_t>(c)] / 32768.0;
        return out;
    }
};

// Loads through SDL, as the game's audio layer will.
bool LoadWav(const fs::path& file, Wav& wav) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &format, &buffer, &length) == nullptr) return false;
    wav._rate = format.freq;
    wav._channels = format.channels;
    wav._pcm16 = format.format == AUDIO_S16LSB;
    wav._samples.resize(length / 2);
    std::copy_n(reinterpret_cast<const int16_t*>(buffer), wav._samples.size(), wav._samples.begin());
    SDL_FreeWAV(buffer);
    return true;
}

Wav LoadAsset(std::string_view path) {
    Wav wav;
    const Asset* asset = soundgen::FindAsset(path);
    EXPECT_NE(asset, nullptr) << path;
    if (asset != nullptr) {
        EXPECT_TRUE(LoadWav(soundgen::AssetFile(kOutputDir, *asset), wav)) << path << ": " << SDL_GetError();
    }
    return wav;
}

double Rms(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x * x;
    return v.empty() ? 0.0 : std::sqrt(s / static_cast<double>(v.size()));
}

// Differences of a signal, read as a loop (the last entry is the step across the seam).
std::vector<double> LoopDiff(const std::vector<double>& x) {
    std::vector<double> d(x.size());
    for (size_t i = 0; i < x.size(); ++i) d[i] = x[(i + 1) % x.size()] - x[i];
    return d;
}

size_t ZeroCrossings(const std::vector<double>& x, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (x[i - 1] < 0.0) != (x[i] < 0.0);
    return n;
}

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k];
                std::complex<double> v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Frequency of the loudest partial between lo and hi Hz, refined between FFT bins.
double DominantFrequency(const std::vector<double>& x, int rate, double lo, double hi) {
    constexpr size_t kWindow = 16384;
    constexpr size_t kSize = 65536;
    std::vector<std::complex<double>> a(kSize);
    for (size_t i = 0; i < std::min(kWindow, x.size()); ++i) {
        double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (kWindow - 1));
        a[i] = x[i] * hann;
    }
    Fft(a);
    const double binHz = static_cast<double>(rate) / kSize;
    auto first = static_cast<size_t>(lo / binHz);
    auto last = static_cast<size_t>(hi / binHz);
    size_t best = first;
    for (size_t k = first; k <= last; ++k) {
        if (std::abs(a[k]) > std::abs(a[best])) best = k;
    }
    double l = std::log(std::abs(a[best - 1]));
    double c = std::log(std::abs(a[best]));
    double r = std::log(std::abs(a[best + 1]));
    double shift = 0.5 * (l - r) / (l - 2.0 * c + r);
    return (static_cast<double>(best) + shift) * binHz;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(in ? static_cast<size_t>(fs::file_size(file)) : 0, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::vector<const Asset*> Assets(bool (*keep)(const Asset&)) {
    std::vector<const Asset*> out;
    for (const Asset& a : soundgen::AllAssets()) {
        if (keep(a)) out.push_back(&a);
    }
    return out;
}

TEST(SoundgenList, NamesEachAssetOnceAndTheToolPrintsIt) {
    std::set<std::string_view> unique;
    for (const Asset& a : soundgen::AllAssets()) {
        EXPECT_TRUE(unique.insert(a._path).second) << "listed twice: " << a._path;
        EXPECT_EQ(a._path.find(".wav"), std::string_view::npos) << a._path;
    }
    EXPECT_EQ(Assets([](const Asset& a) { return a._kind == AssetKind::Music; }).size(), 7u);

    std::FILE* pipe = popen(SOUNDGEN_TOOL " --list", "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) printed += buf;
    EXPECT_EQ(pclose(pipe), 0);
    std::string expected;
    for (const Asset& a : soundgen::AllAssets()) expected += std::string(a._path) + "\n";
    EXPECT_EQ(printed, expected);
}

TEST(SoundgenFiles, EveryListedAssetIsAPeakNormalisedWav) {
    for (const Asset& a : soundgen::AllAssets()) {
        SCOPED_TRACE(std::string(a._path));
        Wav wav = LoadAsset(a._path);
        EXPECT_EQ(wav._rate, 44100);
        EXPECT_TRUE(wav._pcm16);
        EXPECT_EQ(wav._channels, a._kind == AssetKind::Music ? 2 : 1);
        ASSERT_FALSE(wav._samples.empty());
        int peak = 0;
        for (int16_t s : wav._samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        double peakDb = 20.0 * std::log10(peak / 32767.0);
        EXPECT_NEAR(peakDb, -1.0, 0.1);
        double seconds = static_cast<double>(wav.Frames()) / wav._rate;
        if (a._kind == AssetKind::Music) {
            EXPECT_GE(seconds, 16.0);
            EXPECT_LE(seconds, 32.0);
        } else {
            EXPECT_GE(seconds, 0.05);
            EXPECT_LE(seconds, 5.0);
        }
    }
}

TEST(SoundgenFiles, LoopsRunIntoTheirStartWithoutAClick) {
    for (const Asset* a : Assets([](const Asset& x) { return x._loops; })) {
        Wav wav = LoadAsset(a->_path);
        for (int c = 0; c < wav._channels; ++c) {
            SCOPED_TRACE(std::string(a->_path) + " channel " + std::to_string(c));
            std::vector<double> x = wav.Channel(c);
            ASSERT_GT(x.size(), 4u);
            std::vector<double> d = LoopDiff(x);
            std::vector<double> d2 = LoopDiff(d);
            // The step from the last sample to the first, and the change of slope around it, must look like
            // any other moment of the sound rather than an outlier.
            double seam = std::fabs(d[x.size() - 1]);
            double bend = std::max(std::fabs(d2[x.size() - 2]), std::fabs(d2[x.size() - 1]));
            EXPECT_LE(seam, 0.1);
            EXPECT_LE(seam, 4.0 * Rms(d) + 1e-4);
            EXPECT_LE(bend, 6.0 * Rms(d2) + 1e-4);
        }
    }
}

TEST(SoundgenFiles, OneShotsStartAndEndInSilence) {
    for (const Asset* a : Assets([](const Asset& x) { return !x._loops; })) {
        SCOPED_TRACE(std::string(a->_path));
        Wav wav = LoadAsset(a->_path);
        ASSERT_FALSE(wav._samples.empty());
        EXPECT_LE(std::abs(wav._samples.front()), 16);
        EXPECT_LE(std::abs(wav._samples.back()), 16);
    }
}

TEST(SoundgenFiles, ChargeRisesInPitchOverAFullCharge) {
    Wav wav = LoadAsset("Sounds/SFX/sfx_jump_01");
    std::vector<double> x = wav.Channel(0);
    ASSERT_GE(x.size(), static_cast<size_t>(2 * wav._rate));
    const size_t n = x.size();
    double first = static_cast<double>(ZeroCrossings(x, 0, n / 4));
    double last = static_cast<double>(ZeroCrossings(x, n - n / 4, n));
    EXPECT_GT(last, 1.8 * first);
    // And it keeps climbing through the two seconds that a full charge takes.
    const size_t step = static_cast<size_t>(wav._rate) / 4;
    size_t previous = 0;
    for (size_t at = 0; at + step <= static_cast<size_t>(2 * wav._rate); at += step) {
        size_t z = ZeroCrossings(x, at, at + step);
        EXPECT_GT(z, previous) << "window at " << at;
        previous = z;
    }
}

TEST(SoundgenFiles, ComboNotesClimbAMajorScale) {
    const double ratios[8] = {1.0, 9.0 / 8.0, 5.0 / 4.0, 4.0 / 3.0, 3.0 / 2.0, 5.0 / 3.0, 15.0 / 8.0, 2.0};
    double base = 0.0;
    for (int step = 1; step <= 8; ++step) {
        std::string path = "Sounds/SFX/sfx_combo_0" + std::to_string(step);
        SCOPED_TRACE(path);
        Wav wav = LoadAsset(path);
        ASSERT_FALSE(wav._samples.empty());
        double f = DominantFrequency(wav.Channel(0), wav._rate, 150.0, 5000.0);
        if (step == 1) base = f;
        EXPECT_NEAR(f / base, ratios[step - 1], ratios[step - 1] * 0.02) << "fundamental " << f << " Hz";
    }
}

TEST(SoundgenRender, ASecondRunWritesIdenticalBytes) {
    fs::path dir = fs::path(testing::TempDir()) / "soundgen_second_run";
    fs::remove_all(dir);
    std::vector<const Asset*> all = Assets([](const Asset&) { return true; });
    std::string error;
    ASSERT_TRUE(soundgen::WriteAssets(dir, all, 8, error)) << error;
    for (const Asset* a : all) {
        SCOPED_TRACE(std::string(a->_path));
        std::string x = ReadFile(soundgen::AssetFile(kOutputDir, *a));
        std::string y = ReadFile(soundgen::AssetFile(dir, *a));
        ASSERT_FALSE(x.empty());
        EXPECT_TRUE(x == y) << "sizes " << x.size() << " and " << y.size();
    }
    fs::remove_all(dir);
}

}  // namespace
