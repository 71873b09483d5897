/*
 * Provides the building blocks for synthesis: random numbers, unit conversions, oscillators,
 * envelopes, filters, echo effects, a plucked string and buffer helpers. Oscillators, envelopes,
 * filters and effects keep their state between calls and advance by one output frame per Tick, so
 * each voice or channel needs its own object. Times and frequencies come in seconds and hertz and
 * are converted with kSampleRate. Random draws come from an Rng with an explicit seed, so equal
 * seeds give equal sounds.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {

namespace detail {

namespace {

// The extra last entry closes the cycle, so reading the neighbour of index kSineTableSize - 1
// stays inside the table.
std::array<float, kSineTableSize + 1> MakeSineTable() {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) {
        t[static_cast<size_t>(i)] =
            static_cast<float>(std::sin(2.0 * kPi * static_cast<double>(i) / kSineTableSize));
    }
    return t;
}

}  // namespace

const std::array<float, kSineTableSize + 1> kSineTable = MakeSineTable();

}  // namespace detail

Rng::Rng(uint64_t seed) : _state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {
    // The first output is thrown away, so the state moves on once more before a caller draws.
    Next();
}

uint32_t Rng::Next() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state. The & 31 matters when rot is 0: a shift
    // by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Uses the top 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and 1 is never returned.
float Rng::Uniform() {
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

float Rng::Bipolar() {
    return Uniform() * 2.0f - 1.0f;
}

float Rng::Range(float lo, float hi) {
    return lo + (hi - lo) * Uniform();
}

// Note 69 is 440 Hz and each 12 notes double it: 81 gives 880.
double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// The factor per frame that lets a level fall to 1/e in tau seconds. tau must be above zero.
float DecayFactor(double tau) {
    return static_cast<float>(std::exp(-1.0 / (tau * kSampleRate)));
}

size_t Frames(double seconds) {
    return static_cast<size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

Phasor::Phasor(double phase) : _phase(phase) {}

PulseOsc::PulseOsc(double duty, double phase) : _duty(duty), _phase(phase) {}

float PulseOsc::Tick(double freq) {
    double dt = freq / kSampleRate;
    double t = _phase;
    double v = t < _duty ? 1.0 : -1.0;
    // The wave jumps up at phase 0, so the correction is added; it jumps down at _duty, so there
    // it is subtracted. t2 is the phase measured from that falling edge: with both duty and phase
    // at 0.25 it wraps to 0.
    v += PolyBlep(t, dt);
    double t2 = t - _duty + 1.0;
    t2 -= std::floor(t2);
    v -= PolyBlep(t2, dt);
    _phase += dt;
    _phase -= std::floor(_phase);
    // Centre the wave so a narrow pulse carries no offset.
    return static_cast<float>(v - (2.0 * _duty - 1.0));
}

SawOsc::SawOsc(double phase) : _phase(phase) {}

float SawOsc::Tick(double freq) {
    double dt = freq / kSampleRate;
    // The saw drops from 1 to -1 at the wrap, hence the minus sign.
    double v = 2.0 * _phase - 1.0 - PolyBlep(_phase, dt);
    _phase += dt;
    _phase -= std::floor(_phase);
    return static_cast<float>(v);
}

// The lower bounds keep zero times from dividing by zero: a zero attack takes one frame. The
// release factor brings the level to a thousandth (-60 dB) after release seconds, and the length
// is the gate plus that release.
Adsr::Adsr(double attack, double decay, float sustain, double release, double gateSeconds)
    : _attackStep(1.0 / std::max(1.0, attack * kSampleRate)),
      _decayFactor(DecayFactor(std::max(decay, 1e-4))),
      _sustain(sustain),
      _releaseFactor(static_cast<float>(std::exp(std::log(0.001) / std::max(1.0, release * kSampleRate)))),
      _gateFrames(Frames(gateSeconds)),
      _length(gateSeconds + release) {}

float Adsr::Tick() {
    // Tested before the attack, so a note let go early fades from the level it has reached instead
    // of jumping to full.
    if (_frame >= _gateFrames) {
        _level *= _releaseFactor;
    } else if (_attacking) {
        _level += static_cast<float>(_attackStep);
        if (_level >= 1.0f) {
            _level = 1.0f;
            _attacking = false;
        }
    } else {
        _level = _sustain + (_level - _sustain) * _decayFactor;
    }
    ++_frame;
    return _level;
}

double Adsr::Length() const {
    return _length;
}

OnePole::OnePole(double cutoff) {
    SetCutoff(cutoff);
}

// Leaves the filter's memory alone, so the cutoff can move during a sound.
void OnePole::SetCutoff(double cutoff) {
    _a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate));
}

float OnePole::Lowpass(float x) {
    _z += _a * (x - _z);
    return _z;
}

// Advances the same state as Lowpass, so one object should serve one of the two, once per sample.
float OnePole::Highpass(float x) {
    return x - Lowpass(x);
}

Svf::Svf(double cutoff, double q) {
    Set(cutoff, q);
}

void Svf::Set(double cutoff, double q) {
    // The tangent grows without bound towards half the sample rate, so the cutoff stops at 0.45 of
    // the rate. q must not be zero.
    double fc = std::clamp(cutoff, 10.0, kSampleRate * 0.45);
    double g = std::tan(kPi * fc / kSampleRate);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k));
    _k = static_cast<float>(k);
    _a1 = static_cast<float>(a1);
    _a2 = static_cast<float>(g * a1);
    _a3 = static_cast<float>(g * g * a1);
}

// One step yields low, band and high outputs together. Code that needs several of them should call
// this once, since each of the wrappers below advances the state again.
Svf::Out Svf::Tick(float x) {
    float v3 = x - _ic2;
    float v1 = _a1 * _ic1 + _a2 * v3;
    float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    return {v2, v1, x - _k * v1 - v2};
}

float Svf::Lowpass(float x) {
    return Tick(x)._low;
}

float Svf::Bandpass(float x) {
    // The raw band output peaks at q; multiplying by 1/q makes the gain at the centre 1 for any q.
    return Tick(x)._band * _k;
}

float Svf::Highpass(float x) {
    return Tick(x)._high;
}

// Passes changes and lets a constant offset die away, with a corner near 20 Hz.
float DcBlocker::Tick(float x) {
    constexpr float kR = 1.0f - static_cast<float>(2.0 * kPi * 20.0 / kSampleRate);
    float y = x - _x1 + kR * _y1;
    _x1 = x;
    _y1 = y;
    return y;
}

// roomSize 0 to 1 gives a feedback of 0.7 to 0.98; it must stay below 1 or the tail would grow.
Reverb::Reverb(float roomSize, float damping)
    : _feedback(0.7f + 0.28f * roomSize), _damp(0.4f * damping), _preDelay(Frames(0.018), 0.0f) {
    static constexpr size_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr size_t kAllPasses[4] = {556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
        // The right side's lines are 23 samples longer, so the two sides differ and a mono input
        // sounds wide.
        size_t spread = side == 0 ? 0 : 23;
        for (int i = 0; i < 8; ++i) _combs[side][i]._buf.assign(kCombs[i] + spread, 0.0f);
        for (int i = 0; i < 4; ++i) _allPasses[side][i]._buf.assign(kAllPasses[i] + spread, 0.0f);
    }
}

// Adds the wet signal to left and right, so the caller sets them first. On each side the combs run
// in parallel on the pre-delayed input, and their sum passes through the all-passes in series.
void Reverb::Tick(float in, float& left, float& right) {
    float x = _preDelay[_prePos];
    _preDelay[_prePos] = in * 0.015f;
    _prePos = (_prePos + 1) % _preDelay.size();
    float out[2];
    for (int side = 0; side < 2; ++side) {
        float acc = 0.0f;
        for (auto& c : _combs[side]) {
            float y = c._buf[c._pos];
            // A lowpass inside the loop: higher damping makes the treble fade faster with each
            // round.
            c._store = y * (1.0f - _damp) + c._store * _damp;
            c._buf[c._pos] = x + c._store * _feedback;
            if (++c._pos == c._buf.size()) c._pos = 0;
            acc += y;
        }
        for (auto& a : _allPasses[side]) {
            float b = a._buf[a._pos];
            float y = b - acc;
            a._buf[a._pos] = acc + b * 0.5f;
            if (++a._pos == a._buf.size()) a._pos = 0;
            acc = y;
        }
        out[side] = acc * 3.0f;
    }
    left += out[0];
    right += out[1];
}

// Both lines have the same length, so one position serves both; at least one sample keeps that
// position valid for a zero delay.
PingPongDelay::PingPongDelay(double seconds, float feedback)
    : _left(std::max<size_t>(1, Frames(seconds)), 0.0f),
      _right(std::max<size_t>(1, Frames(seconds)), 0.0f),
      _feedback(feedback),
      _toneL(3500.0),
      _toneR(3500.0) {}

void PingPongDelay::Tick(float in, float& left, float& right) {
    // Both outputs are read before either line is overwritten. With feedback 0.5 and tone
    // filtering aside, an impulse returns as 1 on the left, 0.5 on the right one delay later, then
    // 0.25 on the left.
    float l = _left[_pos];
    float r = _right[_pos];
    // The input enters on the left; each repeat crosses to the other side.
    _left[_pos] = _toneL.Lowpass(in + r * _feedback);
    _right[_pos] = _toneR.Lowpass(l * _feedback);
    if (++_pos == _left.size()) _pos = 0;
    left += l;
    right += r;
}

// A noise burst circulates in a delay line one period long, losing treble and level on each pass,
// which sounds like a plucked string.
Mono PluckString(double freq, double seconds, float brightness, double decay, Rng& rng) {
    Mono out(Frames(seconds), 0.0f);
    double period = kSampleRate / freq;
    // The averaging below delays by half a sample and the all-pass supplies the fraction. A period
    // of 100.4 gives delay 99 and frac 0.9, together 100.4. Subtracting 0.6 keeps frac at 0.1 or
    // more, and c therefore below 1.
    auto delay = static_cast<size_t>(std::max(2.0, std::floor(period - 0.6)));
    double frac = period - 0.5 - static_cast<double>(delay);
    auto c = static_cast<float>((1.0 - frac) / (1.0 + frac));
    std::vector<float> line(delay);
    // A softened noise burst: brighter plucks keep more of the high end.
    OnePole tone(200.0 + 9000.0 * brightness * brightness);
    float mean = 0.0f;
    for (auto& v : line) {
        v = tone.Lowpass(rng.Bipolar());
        mean += v;
    }
    // The averaging does not weaken a constant offset, so it is removed before it can circulate.
    mean /= static_cast<float>(delay);
    float peak = 1e-6f;
    for (auto& v : line) {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    for (auto& v : line) v /= peak;
    // The string makes decay * freq passes in decay seconds, and this loss per pass brings it to
    // -60 dB by then. For 100 Hz and 2 s that is 200 passes at about 0.966.
    auto rho = static_cast<float>(std::pow(0.001, 1.0 / (decay * freq)));
    float prev = 0.0f;
    float apX = 0.0f;
    float apY = 0.0f;
    size_t pos = 0;
    for (auto& o : out) {
        float y = line[pos];
        float avg = 0.5f * (y + prev);
        prev = y;
        float ap = c * avg + apX - c * apY;
        apX = avg;
        apY = ap;
        line[pos] = ap * rho;
        if (++pos == delay) pos = 0;
        o = y;
    }
    FadeIn(out, 0.0015);
    // At most 30 percent of the note, so short notes keep their body.
    FadeOut(out, std::min(0.05, seconds * 0.3));
    return out;
}

void FadeIn(Mono& signal, double seconds) {
    // The fade is cut to the signal's length; with n at 0 the loop does not run and nothing is
    // divided.
    size_t n = std::min(signal.size(), Frames(seconds));
    for (size_t i = 0; i < n; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void FadeOut(Mono& signal, double seconds) {
    size_t n = std::min(signal.size(), Frames(seconds));
    size_t start = signal.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // A raised-cosine ramp that lands exactly on zero at the last sample.
        float w = 0.5f + 0.5f * static_cast<float>(
                                    std::cos(kPi * static_cast<double>(i + 1) / static_cast<double>(n)));
        signal[start + i] *= w;
    }
}

// Grows target with silence when source reaches past its end and never shortens it, so parts can
// be mixed in any order.
void MixInto(Mono& target, const Mono& source, size_t offset, float gain) {
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

float Peak(const float* samples, size_t count) {
    float p = 0.0f;
    for (size_t i = 0; i < count; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}

}  // namespace soundgen
