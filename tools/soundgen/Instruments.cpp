/*
 * Renders one note or drum hit per call into a new mono buffer; nothing is kept between calls, and
 * the seed in the arguments fixes the noise and random phases. Struck sounds choose their own
 * length and shrink an amplitude by a constant factor per sample. Held sounds build an Adsr from
 * the note's duration, size the buffer by its length and take one envelope step per sample.
 * Additive and AddStrike supply the tone and the contact noise of several struck sounds. Drum
 * picks a percussion function by note number.
 */
#include "tools/soundgen/Instruments.h"

#include <algorithm>
#include <cmath>

namespace soundgen::instrument {

namespace {

// The ratio multiplies the note's frequency, the amplitude is linear, and tau is the time in
// seconds to fall to 1/e.
struct Partial {
    double _ratio;
    float _amp;
    double _tau;
};

// Sum of exponentially fading sine partials; partials above the audible band are skipped.
Mono Additive(double freq, const Partial* partials, size_t count, double length, double attack, float gain) {
    Mono out(Frames(length), 0.0f);
    for (size_t p = 0; p < count; ++p) {
        double f = freq * partials[p]._ratio;
        // The limit is 18522 Hz, and only the partial concerned is skipped. MusicBox, for example,
        // loses its 9.6 partial above about 1929 Hz.
        if (f > kSampleRate * 0.42) continue;
        float amp = partials[p]._amp * gain;
        float k = DecayFactor(partials[p]._tau);
        Phasor ph(0.0);
        // Stop once the partial is 80 dB down; the rest would be inaudible work.
        const float floor = amp * 1e-4f;
        for (auto& o : out) {
            o += amp * Sine(ph.Tick(f));
            amp *= k;
            // Leaves this partial's loop and goes on to the next. The threshold is reached after
            // about 9.2 tau, so a 0.06 s partial stops after 0.55 s.
            if (amp < floor) break;
        }
    }
    FadeIn(out, attack);
    FadeOut(out, std::min(0.03, length * 0.2));
    return out;
}

// A short softened noise tick to give struck instruments their contact.
void AddStrike(Mono& out, float amp, double cutoff, double tau, uint64_t seed) {
    Rng rng(seed);
    Svf bp(cutoff, 0.8);
    float env = amp;
    float k = DecayFactor(tau);
    // Seven time constants bring the noise down by about 60 dB. The min keeps the writes inside a
    // short buffer, since the strike is mixed into existing samples and never lengthens them.
    size_t n = std::min(out.size(), Frames(tau * 7.0));
    for (size_t i = 0; i < n; ++i) {
        out[i] += env * bp.Bandpass(rng.Bipolar());
        env *= k;
    }
}

// Keeps pitched ring times natural: high notes die faster than low ones.
double PitchScaledTau(double tau, double freq, double reference) {
    // Four times the reference frequency halves the ring. The clamp stops this at 0.45 for notes
    // almost five times above the reference and at 1.6 for notes 2.56 times below, so a MusicBox
    // tau of 1.5 s stays between 0.675 and 2.4 s.
    return tau * std::clamp(std::sqrt(reference / freq), 0.45, 1.6);
}

}  // namespace

Mono MusicBox(const NoteParams& note) {
    double f = note._freq;
    const Partial partials[] = {
        {1.0, 1.0f, PitchScaledTau(1.5, f, 700.0)},
        {2.0, 0.18f, PitchScaledTau(0.55, f, 700.0)},
        {4.95, 0.10f, PitchScaledTau(0.16, f, 700.0)},
        {9.6, 0.035f, 0.06},
    };
    // The first entry must remain the longest-ringing partial, because it sets the length. The
    // note's duration isn't read: a music box rings out by itself.
    double length = std::min(4.0, partials[0]._tau * 5.0);
    Mono out = Additive(f, partials, 4, length, 0.0015, note._velocity);
    // The noise centre follows the pitch up to 1500 Hz and stays at 9000 Hz above that. It is
    // added after Additive's fades, so the contact keeps its sharp start.
    AddStrike(out, 0.04f * note._velocity, std::min(9000.0, f * 6.0), 0.003, note._seed);
    return out;
}

Mono Glockenspiel(const NoteParams& note) {
    double f = note._freq;
    // The ratios are those of a free metal bar, which aren't whole multiples and so sound
    // metallic. The upper two have fixed short decays and colour just the strike.
    const Partial partials[] = {
        {1.0, 1.0f, PitchScaledTau(1.1, f, 1000.0)},
        {2.76, 0.28f, PitchScaledTau(0.3, f, 1000.0)},
        {5.40, 0.09f, 0.1},
        {8.93, 0.03f, 0.05},
    };
    double length = std::min(3.0, partials[0]._tau * 5.0);
    Mono out = Additive(f, partials, 4, length, 0.001, note._velocity);
    AddStrike(out, 0.05f * note._velocity, 7000.0, 0.002, note._seed);
    return out;
}

Mono FmBell(const NoteParams& note, double ratio, double index, double decay) {
    double f = note._freq;
    double tau = PitchScaledTau(decay, f, 800.0);
    double length = std::min(5.0, tau * 5.5);
    Mono out(Frames(length), 0.0f);
    Phasor carrier;
    Phasor modulator;
    float amp = note._velocity;
    float ka = DecayFactor(tau);
    // The strike's brightness fades much faster than the tone.
    auto idx = static_cast<float>(index / (2.0 * kPi));
    float ki = DecayFactor(tau * 0.18);
    for (auto& o : out) {
        double m = Sine(modulator.Tick(f * ratio));
        // The modulator shifts the carrier's phase, and the shift shrinks with idx, so the sound
        // starts rich in overtones and ends near a pure sine. The sum may be negative or above 1;
        // Sine wraps it.
        o = amp * Sine(carrier.Tick(f) + idx * m);
        amp *= ka;
        idx *= ki;
    }
    FadeIn(out, 0.0015);
    FadeOut(out, 0.03);
    return out;
}

Mono EPiano(const NoteParams& note) {
    double f = note._freq;
    double tau = PitchScaledTau(1.6, f, 400.0);
    // With sustain at 0 a held key keeps fading instead of levelling off. The buffer is the note's
    // duration plus the 0.35 s release.
    Adsr env(0.003, tau, 0.0f, 0.35, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Phasor carrier;
    Phasor modulator;
    Phasor tine;
    auto idx = static_cast<float>(1.3 / (2.0 * kPi));
    float ki = DecayFactor(0.35);
    float tineAmp = 0.06f;
    float kt = DecayFactor(0.025);
    for (auto& o : out) {
        float e = env.Tick();
        double m = Sine(modulator.Tick(f));
        // The modulator runs at the carrier's own frequency, so its overtones stay harmonic. The
        // quiet partial 14 times higher has a tau of 25 ms and is heard as the hammer's ping.
        o = note._velocity * e * (Sine(carrier.Tick(f) + idx * m) + tineAmp * Sine(tine.Tick(f * 14.0)));
        idx *= ki;
        tineAmp *= kt;
    }
    FadeIn(out, 0.002);
    FadeOut(out, 0.02);
    return out;
}

Mono Pluck(const NoteParams& note, float brightness, double ring, StringStop stop) {
    const bool damped = stop == StringStop::Damped;
    Rng rng(note._seed);
    // A damped string needs 80 ms beyond the note for the damping below to act.
    double length = damped ? note._seconds + 0.08 : std::max(note._seconds, ring * 1.1);
    // Nothing lasts beyond 1.1 ring times, so a ringing string ends up at exactly that length.
    // With ring 0.9, a damped 0.4 s note lasts 0.48 s and a damped 2 s note 0.99 s.
    length = std::min(length, ring * 1.1);
    // Velocity changes the tone as well as the loudness: at 0.5 the brightness is scaled by 0.85,
    // so soft plucks are duller.
    Mono out = PluckString(note._freq, length, brightness * (0.7f + 0.3f * note._velocity), ring, rng);
    // A player's finger stops a damped string shortly after the note's end.
    if (damped) {
        // This stop is a sample index and hides the parameter of the same name, which damped has
        // already captured. If the string ends before it, the loop doesn't run.
        size_t stop = Frames(note._seconds);
        float k = DecayFactor(0.02);
        float g = 1.0f;
        for (size_t i = stop; i < out.size(); ++i) {
            g *= k;
            out[i] *= g;
        }
    }
    for (auto& o : out) o *= note._velocity;
    // The noise burst would otherwise start at full height: a click, loudest where a pluck falls on the
    // loop's first frame.
    FadeIn(out, 0.0008);
    FadeOut(out, 0.01);
    return out;
}

Mono ChipLead(const NoteParams& note, double duty, double cutoffRatio) {
    double f = note._freq;
    Adsr env(0.006, 0.18, 0.65f, 0.09, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    PulseOsc osc(duty);
    Phasor body;
    Phasor lfo;
    // The cut-off is a multiple of the pitch, so low and high notes keep a similar timbre until
    // the 9000 Hz cap takes over.
    Svf tone(std::min(9000.0, f * cutoffRatio), 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Vibrato is absent for the first 0.14 s and reaches its full 0.18 semitones at 0.39 s, so
        // short notes stay steady.
        double depth = std::clamp((t - 0.14) / 0.25, 0.0, 1.0) * 0.18;
        double pf = f * BendRatio(depth * Sine(lfo.Tick(5.6)));
        float x = 0.55f * osc.Tick(pf) + 0.45f * Sine(body.Tick(pf));
        out[i] = note._velocity * env.Tick() * tone.Lowpass(x);
    }
    FadeOut(out, 0.01);
    return out;
}

Mono ChipBass(const NoteParams& note) {
    double f = note._freq;
    Adsr env(0.004, 0.25, 0.7f, 0.06, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Phasor tri;
    Phasor sub;
    OnePole tone(1800.0);
    for (auto& o : out) {
        double t = tri.Tick(f);
        // Folds the phase into a triangle: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1. Its
        // overtones fall off quickly, so it does without the edge correction that the pulse and
        // saw need.
        auto triangle = static_cast<float>(4.0 * std::fabs(t - 0.5) - 1.0);
        o = note._velocity * env.Tick() * tone.Lowpass(0.6f * triangle + 0.5f * Sine(sub.Tick(f)));
    }
    FadeOut(out, 0.008);
    return out;
}

Mono Strings(const NoteParams& note, double attack, double release, double brightness) {
    double f = note._freq;
    Adsr env(attack, 0.6, 0.85f, release, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Rng rng(note._seed);
    // The offsets are in semitones and deliberately unequal. At 440 Hz the saws run at about
    // 437.7, 440 and 442 Hz, and their slow beating sounds like several players.
    const double detune[3] = {BendRatio(-0.09), 1.0, BendRatio(0.08)};
    // Random starting phases keep the three edges from lining up at the first sample. The draws
    // come in a fixed order, so an extra one before them would change the note's sound.
    SawOsc saws[3] = {SawOsc(rng.Uniform()), SawOsc(rng.Uniform()), SawOsc(rng.Uniform())};
    Phasor lfo(rng.Uniform());
    Svf tone(std::min(7000.0, 500.0 + f * brightness), 0.55);
    Svf body(f * 2.0, 0.5);
    for (auto& o : out) {
        double vib = f * BendRatio(0.07 * Sine(lfo.Tick(4.8)));
        float x = 0.0f;
        // The detune multiplies the vibrato pitch, so the spacing between the saws stays the same
        // while all three sway together.
        for (int s = 0; s < 3; ++s) x += saws[s].Tick(vib * detune[s]);
        float y = tone.Lowpass(x * 0.33f);
        // A touch of the lower band keeps the ensemble warm rather than buzzy.
        y = 0.8f * y + 0.3f * body.Lowpass(y);
        o = note._velocity * env.Tick() * y;
    }
    FadeOut(out, 0.02);
    return out;
}

Mono StringsStaccato(const NoteParams& note) {
    double f = note._freq;
    Adsr env(0.008, 0.09, 0.35f, 0.07, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Rng rng(note._seed);
    SawOsc a(rng.Uniform());
    SawOsc b(rng.Uniform());
    Svf tone(std::min(6000.0, 900.0 + f * 3.0), 0.6);
    for (auto& o : out) {
        // The two saws sit 0.25% either side of the pitch, so they beat around the true note and
        // don't pull it sharp or flat.
        float x = 0.5f * (a.Tick(f * 0.9975) + b.Tick(f * 1.0025));
        o = note._velocity * env.Tick() * tone.Lowpass(x);
    }
    FadeOut(out, 0.008);
    return out;
}

Mono Flute(const NoteParams& note) {
    double f = note._freq;
    Adsr env(0.07, 0.25, 0.82f, 0.14, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Rng rng(note._seed);
    Phasor osc;
    Phasor lfo;
    Svf breath(f * 2.0, 1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Vibrato waits 0.2 s and then grows over 0.3 s to 0.13 semitones; the clamp holds it at
        // zero before and at full depth after.
        double depth = std::clamp((t - 0.2) / 0.3, 0.0, 1.0) * 0.13;
        double pf = f * BendRatio(depth * Sine(lfo.Tick(5.0)));
        double p = osc.Tick(pf);
        float tone = Sine(p) + 0.16f * Sine(2.0 * p) + 0.05f * Sine(3.0 * p);
        float e = env.Tick();
        // The breath noise, centred an octave above the note, sits inside the envelope, so it
        // swells and dies with the tone.
        out[i] = note._velocity * e * (0.9f * tone + 0.05f * breath.Bandpass(rng.Bipolar()));
    }
    FadeOut(out, 0.01);
    return out;
}

Mono Whistle(const NoteParams& note) {
    double f = note._freq;
    Adsr env(0.035, 0.12, 0.88f, 0.1, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Rng rng(note._seed);
    Phasor osc;
    Phasor lfo;
    Svf air(f * 3.0, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Scoop up into the pitch, then a lazy vibrato once the note settles.
        double scoop = -0.7 * std::exp(-t / 0.03);
        double depth = std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * 0.22;
        // Scoop and vibrato add up in semitones before the conversion to a ratio. The scoop starts
        // 0.7 semitones flat and is down to about 0.03 after 90 ms, well before the vibrato begins
        // at 0.18 s.
        double pf = f * BendRatio(scoop + depth * Sine(lfo.Tick(5.8)));
        double p = osc.Tick(pf);
        float tone = Sine(p) + 0.03f * Sine(3.0 * p);
        out[i] = note._velocity * env.Tick() * (tone + 0.03f * air.Bandpass(rng.Bipolar()));
    }
    FadeOut(out, 0.01);
    return out;
}

Mono Brass(const NoteParams& note) {
    double f = note._freq;
    Adsr env(0.025, 0.3, 0.75f, 0.12, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    Rng rng(note._seed);
    SawOsc a(rng.Uniform());
    SawOsc b(rng.Uniform());
    // This cut-off is a placeholder for construction: the loop sets a new one at sample 0, before
    // anything is filtered.
    Svf tone(f * 2.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        if (i % 16 == 0) {
            // The filter opens over 40 ms to about 7 times the pitch and settles near 4.2 times,
            // which gives the bright front of a brass note. Updating every 16 samples is fine
            // enough for such a slow curve.
            double open = std::min(1.0, t / 0.04) * (0.45 + 0.55 * std::exp(-t / 0.25));
            tone.Set(std::min(8000.0, f * (1.5 + 6.0 * open)), 0.7);
        }
        // The note starts a quarter semitone flat and slides up within a few tens of milliseconds.
        double bend = BendRatio(-0.25 * std::exp(-t / 0.02));
        float x = 0.5f * (a.Tick(f * bend * 0.998) + b.Tick(f * bend * 1.002));
        out[i] = note._velocity * env.Tick() * tone.Lowpass(x);
    }
    FadeOut(out, 0.01);
    return out;
}

Mono SawBass(const NoteParams& note) {
    double f = note._freq;
    Adsr env(0.004, 0.15, 0.6f, 0.05, note._seconds);
    Mono out(Frames(env.Length()), 0.0f);
    SawOsc saw;
    PulseOsc pulse(0.5);
    Svf tone(f * 4.0, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The cut-off drops from 10 times the pitch to twice it with a 60 ms time constant: a 55
        // Hz note goes from 550 towards 110 Hz. This gives each note a plucky start.
        if (i % 16 == 0) tone.Set(std::min(5000.0, f * (2.0 + 8.0 * std::exp(-t / 0.06))), 0.8);
        float x = 0.6f * saw.Tick(f) + 0.3f * pulse.Tick(f);
        out[i] = note._velocity * env.Tick() * tone.Lowpass(x);
    }
    FadeOut(out, 0.008);
    return out;
}

Mono UprightBass(const NoteParams& note) {
    Rng rng(note._seed);
    double length = note._seconds + 0.12;
    Mono out = PluckString(note._freq, length, 0.3f, 1.4, rng);
    Phasor fund;
    float amp = 0.6f;
    float k = DecayFactor(0.5);
    size_t stop = Frames(note._seconds);
    float damp = 1.0f;
    float kd = DecayFactor(0.03);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i >= stop) damp *= kd;
        // Reads the plucked sample and overwrites it in place. The added sine strengthens the
        // fundamental, and damp covers both parts, so string and sine stop together.
        out[i] = note._velocity * damp * (0.7f * out[i] + amp * Sine(fund.Tick(note._freq)));
        amp *= k;
    }
    FadeIn(out, 0.002);
    FadeOut(out, 0.01);
    return out;
}

Mono Timpani(const NoteParams& note) {
    double f = note._freq;
    Mono out(Frames(1.6), 0.0f);
    Phasor a;
    Phasor b;
    Phasor c;
    float amp = note._velocity;
    float k = DecayFactor(0.55);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch starts 4% sharp and settles with a 50 ms time constant, like a drum skin
        // relaxing after the blow.
        double pf = f * (1.0 + 0.04 * std::exp(-t / 0.05));
        out[i] = amp * (Sine(a.Tick(pf)) + 0.35f * Sine(b.Tick(pf * 1.5)) + 0.2f * Sine(c.Tick(pf * 1.99)));
        amp *= k;
    }
    // Added before the fade-in, so the 2 ms ramp softens the noise along with the tone.
    AddStrike(out, 0.25f * note._velocity, 300.0, 0.02, note._seed);
    FadeIn(out, 0.002);
    FadeOut(out, 0.05);
    return out;
}

Mono Kick(float velocity, uint64_t seed) {
    Mono out(Frames(0.42), 0.0f);
    Phasor osc;
    float amp = velocity;
    float k = DecayFactor(0.15);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch drops from 143 Hz towards 48 Hz and is at about 83 Hz after 28 ms. That fast
        // fall makes the thump.
        double f = 48.0 + 95.0 * std::exp(-t / 0.028);
        out[i] = amp * Sine(osc.Tick(f));
        amp *= k;
    }
    AddStrike(out, 0.12f * velocity, 1500.0, 0.004, seed);
    FadeIn(out, 0.0008);
    FadeOut(out, 0.03);
    return out;
}

Mono Snare(float velocity, uint64_t seed) {
    Mono out(Frames(0.32), 0.0f);
    Rng rng(seed);
    Phasor body;
    Svf band(2600.0, 0.7);
    OnePole soften(8000.0);
    float toneAmp = 0.55f * velocity;
    float noiseAmp = 0.7f * velocity;
    float kt = DecayFactor(0.045);
    float kn = DecayFactor(0.085);
    for (auto& o : out) {
        float n = band.Tick(rng.Bipolar())._band + 0.3f * rng.Bipolar();
        // The noise fades with tau 85 ms against 45 ms for the 190 Hz body, so the rattle outlasts
        // the tone.
        o = toneAmp * Sine(body.Tick(190.0)) + noiseAmp * soften.Lowpass(n);
        toneAmp *= kt;
        noiseAmp *= kn;
    }
    FadeIn(out, 0.001);
    FadeOut(out, 0.03);
    return out;
}

Mono Brush(float velocity, uint64_t seed) {
    Mono out(Frames(0.3), 0.0f);
    Rng rng(seed);
    Svf band(3500.0, 0.5);
    // The 0.25 s gate and 0.05 s release add up to the 0.3 s buffer. Change them together, or the
    // release is cut short or followed by silence.
    Adsr env(0.006, 0.09, 0.0f, 0.05, 0.25);
    for (auto& o : out) o = velocity * env.Tick() * band.Bandpass(rng.Bipolar());
    FadeOut(out, 0.02);
    return out;
}

Mono Clap(float velocity, uint64_t seed) {
    Mono out(Frames(0.3), 0.0f);
    Rng rng(seed);
    Svf band(1300.0, 1.1);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double e = 0.0;
        // Three bursts 9 and 10 ms apart imitate hands that don't quite meet together; a longer
        // tail follows from 27 ms.
        for (double onset : {0.0, 0.009, 0.019}) {
            if (t >= onset) e += std::exp(-(t - onset) / 0.005);
        }
        if (t >= 0.027) e += 0.8 * std::exp(-(t - 0.027) / 0.07);
        // Overlapping bursts can add up to more than 1, as at 27 ms, where the sum is about 1.03.
        // The min keeps velocity the ceiling of the envelope.
        out[i] = velocity * static_cast<float>(std::min(1.0, e)) * band.Bandpass(rng.Bipolar());
    }
    FadeIn(out, 0.0008);
    FadeOut(out, 0.02);
    return out;
}

Mono HiHat(float velocity, HatKind kind, uint64_t seed) {
    const bool open = kind == HatKind::Open;
    double tau = open ? 0.16 : 0.022;
    Mono out(Frames(open ? 0.6 : 0.12), 0.0f);
    Rng rng(seed);
    Svf high(7500.0, 0.7);
    Svf sheen(10500.0, 1.5);
    OnePole soften(11000.0);
    float amp = velocity;
    float k = DecayFactor(tau);
    for (auto& o : out) {
        float n = rng.Bipolar();
        // Both filters are fed the same noise sample, so the sheen is an emphasis within the same
        // hiss and not a second source.
        o = amp * soften.Lowpass(0.6f * high.Highpass(n) + 0.4f * sheen.Bandpass(n));
        amp *= k;
    }
    FadeIn(out, 0.0008);
    FadeOut(out, 0.02);
    return out;
}

Mono Shaker(float velocity, uint64_t seed) {
    Mono out(Frames(0.14), 0.0f);
    Rng rng(seed);
    Svf band(6000.0, 1.0);
    OnePole soften(10000.0);
    Adsr env(0.012, 0.035, 0.0f, 0.03, 0.1);
    for (auto& o : out) o = velocity * env.Tick() * soften.Lowpass(band.Bandpass(rng.Bipolar()));
    FadeOut(out, 0.01);
    return out;
}

Mono WoodBlock(float velocity, double freq, uint64_t seed) {
    const Partial partials[] = {{1.0, 1.0f, 0.035}, {2.7, 0.3f, 0.012}};
    // The whole sound is over in 0.18 s, about five time constants of the main partial.
    Mono out = Additive(freq, partials, 2, 0.18, 0.0006, velocity);
    AddStrike(out, 0.2f * velocity, freq * 3.0, 0.002, seed);
    return out;
}

Mono Tom(float velocity, double freq, DrumKind kind, uint64_t seed) {
    const bool frame = kind == DrumKind::Frame;
    Mono out(Frames(frame ? 0.9 : 0.6), 0.0f);
    Phasor osc;
    float amp = velocity;
    float k = DecayFactor(frame ? 0.3 : 0.2);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch starts 45% high and falls with a 35 ms time constant: a 98 Hz tom begins at
        // about 142 Hz.
        double f = freq * (1.0 + 0.45 * std::exp(-t / 0.035));
        out[i] = amp * Sine(osc.Tick(f));
        amp *= k;
    }
    AddStrike(out, (frame ? 0.2f : 0.12f) * velocity, frame ? 450.0 : 900.0, frame ? 0.015 : 0.006, seed);
    // The frame drum's 4 ms ramp gives it a softer onset than the tom's 1 ms.
    FadeIn(out, frame ? 0.004 : 0.001);
    FadeOut(out, 0.04);
    return out;
}

Mono Crash(float velocity, uint64_t seed) {
    Mono out(Frames(2.2), 0.0f);
    Rng rng(seed);
    Svf high(4200.0, 0.6);
    Svf shimmer(7200.0, 1.8);
    OnePole soften(11000.0);
    float amp = velocity;
    float k = DecayFactor(0.55);
    for (auto& o : out) {
        float n = rng.Bipolar();
        o = amp * soften.Lowpass(0.6f * high.Highpass(n) + 0.5f * shimmer.Bandpass(n));
        amp *= k;
    }
    FadeIn(out, 0.003);
    // After 2.2 s, four time constants, about 2% of the level is left; the long fade hides the
    // cut.
    FadeOut(out, 0.1);
    return out;
}

Mono Swell(float velocity, double seconds, uint64_t seed) {
    Mono out(Frames(seconds), 0.0f);
    Rng rng(seed);
    Svf high(5000.0, 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        double x = static_cast<double>(i) / static_cast<double>(out.size());
        // The cube keeps the swell low for a long time: 0.125 halfway and 0.73 at 90%. The fade
        // below takes back the last 50 ms, so the crest comes just before the end.
        out[i] = velocity * static_cast<float>(x * x * x) * high.Highpass(rng.Bipolar());
    }
    FadeOut(out, 0.05);
    return out;
}

Mono Drum(const NoteParams& note) {
    float v = note._velocity;
    uint64_t s = note._seed;
    // For drums the note number selects an instrument, so frequency and duration aren't read; the
    // tuned drums get fixed pitches here.
    switch (note._midi) {
        case drum::kKick:
            return Kick(v, s);
        case drum::kSnare:
            return Snare(v, s);
        case drum::kClap:
            return Clap(v, s);
        case drum::kBrush:
            return Brush(v, s);
        case drum::kFrame:
            return Tom(v, 82.0, DrumKind::Frame, s);
        case drum::kHatClosed:
            return HiHat(v, HatKind::Closed, s);
        case drum::kHatOpen:
            return HiHat(v, HatKind::Open, s);
        case drum::kTomLow:
            return Tom(v, 98.0, DrumKind::Tom, s);
        case drum::kTomMid:
            return Tom(v, 131.0, DrumKind::Tom, s);
        case drum::kTomHigh:
            return Tom(v, 175.0, DrumKind::Tom, s);
        case drum::kCrash:
            return Crash(v, s);
        case drum::kShaker:
            return Shaker(v, s);
        case drum::kBlockHigh:
            return WoodBlock(v, 1250.0, s);
        case drum::kBlockLow:
            return WoodBlock(v, 880.0, s);
        default:
            // An unknown number yields an empty signal and no error, so callers must cope with
            // zero samples.
            return {};
    }
}

}  // namespace soundgen::instrument
