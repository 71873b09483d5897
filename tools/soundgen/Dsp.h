#pragma once
// Small synthesis toolkit: oscillators, envelopes, filters, reverb and echo, plucked strings.
// Everything is sample-by-sample and allocation-free inside its loops so that a whole album renders
// in a few seconds; every random draw comes from a seeded Rng so renders are repeatable.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

// Output rate of every asset.
inline constexpr int kSampleRate = 44100;
// Pi, as the filters want it.
inline constexpr double kPi = 3.14159265358979323846;

// A mono signal.
using Mono = std::vector<float>;

// Deterministic random numbers (PCG32): the same seed gives the same sound on every run.
class Rng {
public:
    // Starts the sequence for seed.
    explicit Rng(uint64_t seed);
    // The next 32 random bits.
    uint32_t Next();
    // Uniform in [0, 1).
    float Uniform();
    // Uniform in [-1, 1).
    float Bipolar();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);

private:
    uint64_t _state;
};

namespace detail {
inline constexpr int kSineTableSize = 4096;
// One cycle of sine plus a guard point, filled before main.
extern const std::array<float, kSineTableSize + 1> kSineTable;
}  // namespace detail

// Sine of a phase given in cycles (table lookup with interpolation, good to about -100 dB).
inline float Sine(double phase) {
    double p = phase - static_cast<double>(static_cast<long long>(phase));
    if (p < 0.0) p += 1.0;
    double x = p * detail::kSineTableSize;
    auto i = static_cast<int>(x);
    auto f = static_cast<float>(x - i);
    i &= detail::kSineTableSize - 1;
    const float* t = detail::kSineTable.data();
    return t[i] + (t[i + 1] - t[i]) * f;
}
// Frequency of a MIDI note number (A4 = 69 = 440 Hz).
double MidiToHz(double midi);
// Frequency ratio of a small bend in semitones (within a few semitones; cheap enough for every sample).
inline double BendRatio(double semitones) {
    double x = semitones * 0.057762265046662105;  // ln 2 / 12
    return 1.0 + x * (1.0 + x * (0.5 + x * (1.0 / 6.0)));
}
// Linear gain of a level in decibels.
float DbToGain(float db);
// Per-sample factor that makes a value fall to 1/e in tau seconds.
float DecayFactor(double tau);
// Number of samples in a duration.
size_t Frames(double seconds);

// Band-limiting correction for a hard edge at phase 0 (t: phase in cycles, dt: cycles per sample).
double PolyBlep(double t, double dt);

// A phase accumulator in cycles.
class Phasor {
public:
    // Starts at phase (cycles).
    explicit Phasor(double phase = 0.0);
    // The current phase, then steps by freq Hz (0 <= freq < the sample rate).
    double Tick(double freq) {
        double p = _phase;
        _phase += freq * (1.0 / kSampleRate);
        if (_phase >= 1.0) _phase -= 1.0;
        return p;
    }

private:
    double _phase;
};

// Band-limited pulse wave (duty in (0, 1)); at duty 0.5 a square.
class PulseOsc {
public:
    // A pulse of the given duty cycle.
    explicit PulseOsc(double duty = 0.5, double phase = 0.0);
    // The next sample at freq Hz.
    float Tick(double freq);

private:
    double _duty;
    double _phase;
};

// Band-limited sawtooth.
class SawOsc {
public:
    // A saw starting at phase (cycles).
    explicit SawOsc(double phase = 0.0);
    // The next sample at freq Hz.
    float Tick(double freq);

private:
    double _phase;
};

// Attack, decay, sustain, release envelope, evaluated sample by sample.
class Adsr {
public:
    // Times in seconds; the gate closes after gateSeconds, then the level falls by 60 dB over release.
    Adsr(double attack, double decay, float sustain, double release, double gateSeconds);
    // The next level in [0, 1].
    float Tick();
    // Length of the whole envelope (gate plus release) in seconds.
    double Length() const;

private:
    double _attackStep;
    float _decayFactor;
    float _sustain;
    float _releaseFactor;
    size_t _gateFrames;
    size_t _frame = 0;
    float _level = 0.0f;
    bool _attacking = true;
    double _length;
};

// One-pole filter: smooth low-pass, and its complement as a gentle high-pass.
class OnePole {
public:
    // Cut-off in Hz.
    explicit OnePole(double cutoff = 1000.0);
    // Moves the cut-off.
    void SetCutoff(double cutoff);
    // Low-passed sample.
    float Lowpass(float x);
    // High-passed sample.
    float Highpass(float x);

private:
    float _a;
    float _z = 0.0f;
};

// State-variable filter (trapezoidal): low, band and high outputs at once, stable under modulation.
class Svf {
public:
    // Outputs of one step.
    struct Out {
        float _low;
        float _band;
        float _high;
    };
    // Cut-off in Hz and resonance Q (0.5 is soft, 0.707 flat, higher rings).
    Svf(double cutoff = 1000.0, double q = 0.707);
    // Moves cut-off and Q.
    void Set(double cutoff, double q);
    // Filters one sample.
    Out Tick(float x);
    // Low-pass output only.
    float Lowpass(float x);
    // Band-pass output only (unity gain at the centre).
    float Bandpass(float x);
    // High-pass output only.
    float Highpass(float x);

private:
    float _k = 1.4142f;
    float _a1 = 0.0f;
    float _a2 = 0.0f;
    float _a3 = 0.0f;
    float _ic1 = 0.0f;
    float _ic2 = 0.0f;
};

// Removes DC offset (a 20 Hz high-pass).
class DcBlocker {
public:
    // Filters one sample.
    float Tick(float x);

private:
    float _x1 = 0.0f;
    float _y1 = 0.0f;
};

// Stereo room reverb after the classic comb/all-pass design: eight damped combs, four all-passes per side.
class Reverb {
public:
    // roomSize in [0, 1) sets the tail length; damping in [0, 1] darkens it.
    Reverb(float roomSize, float damping);
    // Feeds one mono sample and adds the wet stereo output to left and right.
    void Tick(float in, float& left, float& right);

private:
    struct Comb {
        std::vector<float> _buf;
        size_t _pos = 0;
        float _store = 0.0f;
    };
    struct AllPass {
        std::vector<float> _buf;
        size_t _pos = 0;
    };
    float _feedback;
    float _damp;
    Comb _combs[2][8];
    AllPass _allPasses[2][4];
    std::vector<float> _preDelay;
    size_t _prePos = 0;
};

// Tempo echo bouncing between the sides, its repeats darkened.
class PingPongDelay {
public:
    // Echo time in seconds, feedback in [0, 1).
    PingPongDelay(double seconds, float feedback);
    // Feeds one mono sample and adds the echoes to left and right.
    void Tick(float in, float& left, float& right);

private:
    std::vector<float> _left;
    std::vector<float> _right;
    size_t _pos = 0;
    float _feedback;
    OnePole _toneL;
    OnePole _toneR;
};

// Karplus-Strong plucked string. brightness in (0, 1] shapes the pluck, decay is the 60 dB time of the
// fundamental; the result is seconds long and ends in silence.
Mono PluckString(double freq, double seconds, float brightness, double decay, Rng& rng);

// Ramps the first seconds of a signal in from zero.
void FadeIn(Mono& signal, double seconds);
// Ramps the last seconds of a signal out to zero.
void FadeOut(Mono& signal, double seconds);
// Adds source into target starting at frame offset, scaled by gain; grows target as needed.
void MixInto(Mono& target, const Mono& source, size_t offset, float gain = 1.0f);
// Largest absolute sample value.
float Peak(const float* samples, size_t count);

}  // namespace soundgen
