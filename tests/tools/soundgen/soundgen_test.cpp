// Checks the generated sound and music assets as a listener would: that every file loads, that loops
// have no seam, that the charge rises, that the combo notes climb a major scale, that the long tracks run a
// minute in sections that sound different at one loudness, and that renders repeat.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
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

// The tracks that play for a long stretch (a chapter, a boss fight, the bonus stage) and so must run a
// minute before they repeat, in contrasting sections.
constexpr std::string_view kLongTracks[] = {"Sounds/BGM/BGM_Chapter1", "Sounds/BGM/BGM_Chapter2",
                                            "Sounds/BGM/BGM_Chapter3", "Sounds/BGM/BGM_Boss",
                                            "Sounds/BGM/BGM_Bonus"};

bool IsLongTrack(std::string_view path) {
    return std::find(std::begin(kLongTracks), std::end(kLongTracks), path) != std::end(kLongTracks);
}

// The frames of the cue points in a WAV file's "cue " chunk, in file order; empty without one.
std::vector<size_t> Cues(const std::string& bytes) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    std::vector<size_t> cues;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        if (bytes.compare(at, 4, "cue ") == 0 && at + 12 <= bytes.size()) {
            const uint32_t count = u32(at + 8);
            for (uint32_t i = 0; i < count && at + 12 + 24 * (i + 1) <= bytes.size(); ++i)
                cues.push_back(u32(at + 12 + 24 * i + 20));
        }
        at += 8 + size + (size & 1u);
    }
    return cues;
}

// Energy in octave bands (below 125 Hz, then octaves up to 8 kHz, then the rest) over a stretch of a
// mono signal, summed over whole analysis windows.
constexpr size_t kBandWindow = 16384;
constexpr double kBandEdges[] = {0, 125, 250, 500, 1000, 2000, 4000, 8000, 22050};
constexpr size_t kBands = std::size(kBandEdges) - 1;
using Bands = std::array<double, kBands>;

Bands BandEnergy(const std::vector<double>& x, size_t from, size_t to, int rate) {
    Bands energy{};
    std::vector<std::complex<double>> a(kBandWindow);
    for (size_t at = from; at + kBandWindow <= to; at += kBandWindow) {
        for (size_t i = 0; i < kBandWindow; ++i) {
            double hann =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (kBandWindow - 1));
            a[i] = x[at + i] * hann;
        }
        Fft(a);
        for (size_t k = 1; k < kBandWindow / 2; ++k) {
            double hz = static_cast<double>(k) * rate / kBandWindow;
            size_t band = 0;
            while (band + 1 < kBands && hz >= kBandEdges[band + 1]) ++band;
            energy[band] += std::norm(a[k]);
        }
    }
    return energy;
}

double Db(double power) {
    return 10.0 * std::log10(std::max(power, 1e-20));
}

// How a stretch sounds at a glance: its loudness, then the share of each band in dB.
std::array<double, kBands + 1> Profile(const std::vector<double>& x, size_t from, size_t to, int rate) {
    Bands energy = BandEnergy(x, from, to, rate);
    double total = 0.0;
    for (double e : energy) total += e;
    double square = 0.0;
    for (size_t i = from; i < to; ++i) square += x[i] * x[i];
    std::array<double, kBands + 1> profile{};
    profile[0] = Db(square / static_cast<double>(to - from));
    for (size_t b = 0; b < kBands; ++b) profile[b + 1] = Db(energy[b] / total);
    return profile;
}

std::vector<double> MonoMix(const Wav& wav) {
    std::vector<double> l = wav.Channel(0);
    std::vector<double> r = wav.Channel(wav._channels - 1);
    for (size_t i = 0; i < l.size(); ++i) l[i] = 0.5 * (l[i] + r[i]);
    return l;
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
        if (IsLongTrack(a._path)) {
            EXPECT_GE(seconds, 60.0);
            EXPECT_LE(seconds, 75.0);
        } else if (a._kind == AssetKind::Music) {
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

TEST(SoundgenMusic, LongTracksPlayAMinuteBeforeTheyRepeat) {
    for (std::string_view path : kLongTracks) {
        SCOPED_TRACE(std::string(path));
        Wav wav = LoadAsset(path);
        ASSERT_GE(wav.Frames(), static_cast<size_t>(60 * wav._rate));
        // Band levels moment by moment; a track that repeats a shorter loop matches itself when shifted
        // by that loop's length (read around the end, as the game plays it).
        std::vector<double> x = MonoMix(wav);
        std::vector<Bands> moments;
        for (size_t at = 0; at + kBandWindow <= x.size(); at += kBandWindow) {
            Bands e = BandEnergy(x, at, at + kBandWindow, wav._rate);
            for (double& v : e) v = std::max(Db(v), -100.0);
            moments.push_back(e);
        }
        const size_t n = moments.size();
        const size_t skip = static_cast<size_t>(2.0 * wav._rate / kBandWindow) + 1;
        std::vector<double> distance;
        for (size_t lag = skip; lag + skip < n; ++lag) {
            double sum = 0.0;
            for (size_t t = 0; t < n; ++t) {
                for (size_t b = 0; b < kBands; ++b)
                    sum += std::fabs(moments[t][b] - moments[(t + lag) % n][b]);
            }
            distance.push_back(sum / static_cast<double>(n * kBands));
        }
        std::vector<double> sorted = distance;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        for (size_t i = 0; i < distance.size(); ++i) {
            EXPECT_GE(distance[i], 0.35 * median)
                << "alike when shifted by " << static_cast<double>((i + skip) * kBandWindow) / wav._rate
                << " s";
        }
    }
}

TEST(SoundgenMusic, LongTracksHaveSectionsThatSoundDifferent) {
    for (std::string_view path : kLongTracks) {
        SCOPED_TRACE(std::string(path));
        const Asset* asset = soundgen::FindAsset(path);
        ASSERT_NE(asset, nullptr);
        std::vector<size_t> cues = Cues(ReadFile(soundgen::AssetFile(kOutputDir, *asset)));
        Wav wav = LoadAsset(path);
        // A verse, an answer, a bridge and a return at least, each long enough to be heard as a part.
        ASSERT_GE(cues.size(), 4u);
        EXPECT_EQ(cues.front(), 0u);
        EXPECT_TRUE(std::is_sorted(cues.begin(), cues.end()));
        cues.push_back(wav.Frames());
        std::vector<double> x = MonoMix(wav);
        std::vector<std::array<double, kBands + 1>> profiles;
        for (size_t i = 0; i + 1 < cues.size(); ++i) {
            EXPECT_GE(cues[i + 1] - cues[i], static_cast<size_t>(8 * wav._rate)) << "section " << i;
            if (cues[i + 1] - cues[i] < kBandWindow) continue;
            profiles.push_back(Profile(x, cues[i], cues[i + 1], wav._rate));
        }
        // Each section turns to other instruments, registers or levels than the one before it: stretches of
        // one section differ in profile by about a decibel, neighbouring sections by two or more.
        for (size_t i = 1; i < profiles.size(); ++i) {
            double change = 0.0;
            for (size_t k = 0; k < profiles[i].size(); ++k)
                change += std::fabs(profiles[i][k] - profiles[i - 1][k]);
            change /= static_cast<double>(profiles[i].size());
            EXPECT_GE(change, 1.75) << "sections " << i - 1 << " and " << i << " sound alike";
        }
    }
}

TEST(SoundgenMusic, TracksShareOneLoudness) {
    std::vector<std::pair<std::string_view, double>> levels;
    for (const Asset* a : Assets([](const Asset& x) { return x._kind == AssetKind::Music; })) {
        std::vector<double> x = MonoMix(LoadAsset(a->_path));
        ASSERT_FALSE(x.empty()) << a->_path;
        levels.emplace_back(a->_path, 20.0 * std::log10(Rms(x)));
    }
    std::vector<double> sorted;
    for (const auto& l : levels) sorted.push_back(l.second);
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    // Peaks are all at the same level, so a track far off the others in RMS would jump out when the music
    // changes.
    for (const auto& [path, db] : levels) EXPECT_NEAR(db, median, 2.0) << path;
}

TEST(SoundgenRender, ASecondRunWritesIdenticalBytes) {
    // A folder of this run's own: another test program may render at the same moment.
    std::string pattern = (fs::temp_directory_path() / "soundgen-second-run-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data())) << pattern;
    const fs::path dir = pattern;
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
