/*
 * Builds each effect as a fresh mono buffer by stacking simple layers: gliding sine voices, swept
 * noise, bell tones and notes borrowed from the instruments. A layer is rendered on its own and
 * then summed in by Add at an offset in seconds, which may lengthen the buffer. Where an effect
 * has a room, AddRoom comes last, because it processes the finished mix, appends the tail and
 * fades the new end. The two timer loops instead go through Wrap, which fixes the cycle length,
 * and then WithLoopedRoom, which keeps that length. Noise seeds are constants, so repeated calls
 * give identical samples.
 */
#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/soundgen/Instruments.h"

namespace soundgen::effect {

namespace {

// A sine voice whose pitch and level follow the given functions of time; harmonic adds a soft octave.
template <class Freq, class Amp>
Mono Voice(double seconds, Freq freqAt, Amp ampAt, float harmonic = 0.0f) {
    Mono out(Frames(seconds), 0.0f);
    Phasor ph;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch is evaluated for each sample and accumulated as phase, so a glide bends
        // smoothly. Computing sin(f * t) with a changing f would give wrong pitches.
        double p = ph.Tick(freqAt(t));
        // The octave reuses the fundamental's phase doubled, which keeps the two locked together
        // without a second Phasor. Sine wraps phases beyond one cycle.
        out[i] = static_cast<float>(ampAt(t)) * (Sine(p) + harmonic * Sine(2.0 * p));
    }
    FadeIn(out, 0.001);
    // Sounds shorter than 0.1 s get a fade of a fifth of their length, so the fade can't eat a
    // tiny sound: a 0.06 s bubble fades over 12 ms, a 0.4 s jump over 20 ms.
    FadeOut(out, std::min(0.02, seconds * 0.2));
    return out;
}

// Level that rises over attack and then falls with time constant tau.
double Pluck(double t, double attack, double tau) {
    // The max holds the exponential at 1 during the attack, so the two factors take turns. With
    // attack 0.006 and tau 0.09 the level is 0.5 at 3 ms, 1 at 6 ms and 0.37 at 96 ms. An attack
    // of 0 skips the division for t >= 0.
    return (t < attack ? t / attack : 1.0) * std::exp(-std::max(0.0, t - attack) / tau);
}

// Pitch that glides from f0 towards f1 with time constant tau.
double Glide(double t, double f0, double f1, double tau) {
    // After one tau 63% of the distance is covered, and f1 is approached but not reached. Jump's
    // 260 to 820 Hz with tau 0.05 stands at about 614 Hz after 50 ms.
    return f1 + (f0 - f1) * std::exp(-t / tau);
}

// Band-passed noise whose centre moves from f0 to f1 over the sound; level as in Pluck.
Mono NoiseSweep(double seconds, double f0, double f1, double q, double attack, double tau, uint64_t seed) {
    Mono out(Frames(seconds), 0.0f);
    Rng rng(seed);
    Svf band(f0, q);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Interpolating by ratio moves the centre evenly in pitch: 700 to 3200 Hz passes about
        // 1497 Hz halfway, not 1950. Both frequencies must be positive. The update runs every 32
        // samples (0.7 ms), which spares a pow and new filter coefficients on the other 31.
        if (i % 32 == 0) band.Set(f0 * std::pow(f1 / f0, t / seconds), q);
        out[i] = static_cast<float>(Pluck(t, attack, tau)) * band.Bandpass(rng.Bipolar());
    }
    // No fade-in is needed as long as attack is above zero, since Pluck then starts at level 0.
    FadeOut(out, std::min(0.02, seconds * 0.2));
    return out;
}

// A round bell whose fundamental clearly leads its overtones.
Mono BellTone(double freq, double tau, float sparkle) {
    struct P {
        double _ratio;
        float _amp;
        double _tau;
    };
    // The 1.0027 partial beats slowly against the fundamental, about 2.7 times a second at 988 Hz.
    // The last two ignore tau and vanish within a fraction of a second, so sparkle colours the
    // strike and not the ring.
    const P partials[] = {
        {1.0, 1.0f, tau},         {1.0027, 0.35f, tau * 0.9},   {2.0, 0.32f, tau * 0.45},
        {3.0, 0.12f, tau * 0.25}, {4.18, 0.1f * sparkle, 0.05}, {5.43, 0.05f * sparkle, 0.03},
    };
    // Five time constants leave under 1% of the level for the final fade to remove. The cap takes
    // over above tau 0.6; a tau of 0.12 gives 0.6 s.
    double length = std::min(3.0, tau * 5.0);
    Mono out(Frames(length), 0.0f);
    for (const P& p : partials) {
        double f = freq * p._ratio;
        // The limit is 18522 Hz, safely below half the sample rate, past which a partial would
        // fold back as a false lower tone. The highest ratio, 5.43, is dropped once the
        // fundamental exceeds about 3411 Hz.
        if (f > kSampleRate * 0.42) continue;
        Phasor ph;
        float amp = p._amp;
        float k = DecayFactor(p._tau);
        for (auto& o : out) {
            o += amp * Sine(ph.Tick(f));
            amp *= k;
        }
    }
    FadeIn(out, 0.0015);
    FadeOut(out, 0.03);
    return out;
}

// Takes a plain function pointer, so a lambda passed here must not capture anything. The braces
// fill NoteParams by position and depend on its field order.
Mono Note(Mono (*instrumentFn)(const NoteParams&), int midi, double seconds, float velocity, uint64_t seed) {
    return instrumentFn({MidiToHz(midi), midi, seconds, velocity, seed});
}

// Offsets count from the target's first sample, not from its current end, so layers may be added
// in any order and may overlap.
void Add(Mono& target, const Mono& source, double atSeconds, float gain = 1.0f) {
    MixInto(target, source, Frames(atSeconds), gain);
}

// A small room around a one-shot; the tail is kept and faded to silence.
void AddRoom(Mono& signal, float wet, float roomSize, double tail) {
    Reverb room(roomSize, 0.5f);
    // The silence is appended before the loop so that the reverb keeps running after the dry sound
    // has ended; without it the tail would be cut off.
    signal.resize(signal.size() + Frames(tail), 0.0f);
    for (auto& s : signal) {
        float l = 0.0f;
        float r = 0.0f;
        room.Tick(s, l, r);
        s += wet * 0.5f * (l + r);
    }
    // The fade is never longer than the tail, so it stays inside the appended part and leaves the
    // dry sound untouched.
    FadeOut(signal, std::min(tail, 0.15));
}

// Wraps everything past length back onto the start, so a looping sound's tails continue across the seam.
Mono Wrap(Mono signal, size_t length) {
    // Sample i lands on i % length, so with length 44100 sample 44110 adds to sample 10. A shorter
    // signal is padded with zeros instead, which is what both timers get: TimerSlow's last tick
    // ends at 1.09 s of a 2 s cycle. A non-empty signal needs a length above zero.
    Mono out(length, 0.0f);
    for (size_t i = 0; i < signal.size(); ++i) out[i % length] += signal[i];
    return out;
}

// A clock tick: a short knock on a small wooden case.
Mono Tick(double freq, float level, uint64_t seed) {
    Mono out = Voice(
        0.09, [freq](double) { return freq; }, [level](double t) { return level * Pluck(t, 0.0008, 0.012); },
        0.2f);
    // Level scales the knock inside Voice and the noise through the gain, so both stay in the same
    // proportion for loud and quiet ticks.
    Add(out, NoiseSweep(0.03, freq * 2.0, freq * 1.5, 1.5, 0.0005, 0.004, seed), 0.0, 0.25f * level);
    return out;
}

}  // namespace

Mono Charge() {
    // The pitch climbs two octaves (linear in pitch) during a full charge, then holds with a quick shimmer.
    constexpr double kHold = 1.0;
    const double total = kChargeRiseSeconds + kHold;
    const double f0 = MidiToHz(58);  // B-flat 3
    Mono out(Frames(total), 0.0f);
    Phasor ph;
    Phasor trem;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Rise stops at 1 after two seconds, which freezes pitch, depth and level for the final
        // second.
        double rise = std::min(t, kChargeRiseSeconds) / kChargeRiseSeconds;
        // A factor of 4 is two octaves: 233 Hz at the start, 466 Hz after one second and 932 Hz
        // from two seconds on.
        double f = f0 * std::pow(4.0, rise);
        // The tremolo speeds up from 7 to 16 Hz during the climb and jumps to 20 Hz for the hold.
        // Trem accumulates phase, so the jump changes the speed without a step in level.
        double tremRate = 7.0 + 9.0 * rise + (t > kChargeRiseSeconds ? 4.0 : 0.0);
        double tremDepth = 0.3 + 0.3 * rise;
        double level = 0.4 + 0.6 * rise;
        double p = ph.Tick(f);
        // The modulation only lowers the level: it swings between 0.7 and 1 at the start and
        // between 0.4 and 1 at the top.
        double am = 1.0 - tremDepth * (0.5 + 0.5 * Sine(trem.Tick(tremRate)));
        // A rounded, slightly hollow tone: fundamental, a little octave, a touch of the fifth above it.
        double x = Sine(p) + 0.22 * Sine(2.0 * p) + 0.08 * Sine(3.0 * p);
        out[i] = static_cast<float>(level * am * x);
    }
    // Start and end differ by two octaves, so the loop can't join them directly. Fading both ends
    // to zero makes the repeat meet in silence.
    FadeIn(out, 0.015);
    FadeOut(out, 0.04);
    return out;
}

Mono Jump() {
    Mono out = Voice(
        0.4,
        [](double t) { return Glide(t, 260.0, 820.0, 0.05) * (1.0 + 0.03 * std::sin(2 * kPi * 11 * t)); },
        [](double t) { return Pluck(t, 0.006, 0.09); }, 0.25f);
    Add(out, NoiseSweep(0.3, 700.0, 3200.0, 0.8, 0.02, 0.07, 0x1A2B), 0.0, 0.35f);
    return out;
}

// A loop with a room around it: the room runs over two cycles and the second is kept, so its tail
// wraps into the start and the seam stays clean.
Mono WithLoopedRoom(const Mono& looped, Reverb room, float wet) {
    // The room is taken by value, so the first pass fills this copy's delay lines and the caller's
    // object stays as it was. Left and right are summed here but averaged in AddRoom, so a wet of
    // 0.25 here is as strong as 0.5 there.
    Mono out(looped.size(), 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < looped.size(); ++i) {
            float l = 0.0f;
            float r = 0.0f;
            room.Tick(looped[i], l, r);
            if (pass == 1) out[i] = looped[i] + wet * (l + r);
        }
    }
    return out;
}

Mono TimerSlow() {
    Mono events;
    Add(events, Tick(1900.0, 1.0f, 11), 0.0);
    Add(events, Tick(1450.0, 0.85f, 12), 1.0);
    // The length must be the exact cycle, 2 s for two ticks one second apart; any other value
    // would make the beat limp at each repeat.
    Mono looped = Wrap(std::move(events), Frames(2.0));
    // Ticks decay long before the seam, so a light room can run over two cycles and keep the second.
    return WithLoopedRoom(looped, Reverb(0.5f, 0.6f), 0.25f);
}

Mono TimerFast() {
    Mono events;
    for (int k = 0; k < 4; ++k) {
        Add(events,
            Tick(k % 2 == 0 ? 2300.0 : 1800.0, k % 2 == 0 ? 1.0f : 0.8f, 20 + static_cast<uint64_t>(k)),
            0.25 * k);
    }
    // A soft high beep on each half second adds the hurry.
    for (int k = 0; k < 2; ++k) {
        // The beeps start 10 ms after the ticks at 0 and 0.5 s, so the knock is heard first and
        // isn't masked.
        Add(events,
            Voice(
                0.12, [](double) { return 1320.0; }, [](double t) { return Pluck(t, 0.006, 0.035); }, 0.1f),
            0.5 * k + 0.01, 0.45f);
    }
    Mono looped = Wrap(std::move(events), Frames(1.0));
    return WithLoopedRoom(looped, Reverb(0.45f, 0.6f), 0.2f);
}

Mono Button() {
    Mono out = Voice(
        0.12, [](double t) { return Glide(t, 980.0, 620.0, 0.012); },
        [](double t) { return Pluck(t, 0.001, 0.028); }, 0.15f);
    Add(out, NoiseSweep(0.02, 3000.0, 2500.0, 1.0, 0.0005, 0.003, 0xB7), 0.0, 0.12f);
    return out;
}

Mono PanelPopup() {
    Mono out = Voice(
        0.35, [](double t) { return Glide(t, 380.0, 1150.0, 0.05); },
        [](double t) { return Pluck(t, 0.01, 0.09); }, 0.2f);
    Add(out, NoiseSweep(0.2, 1000.0, 4000.0, 0.7, 0.03, 0.05, 0x9A), 0.0, 0.12f);
    // This bell lasts 0.6 s from 0.09 s, so it extends the 0.35 s voice to 0.69 s; the room then
    // brings the whole to 0.99 s.
    Add(out, BellTone(MidiToHz(88), 0.12, 0.8f), 0.09, 0.35f);
    AddRoom(out, 0.25f, 0.5f, 0.3);
    return out;
}

Mono Popup() {
    Mono out = Voice(
        0.2, [](double t) { return Glide(t, 560.0, 1300.0, 0.02); },
        [](double t) { return Pluck(t, 0.002, 0.045); }, 0.3f);
    AddRoom(out, 0.2f, 0.4f, 0.2);
    return out;
}

Mono Landing() {
    Mono out = Voice(
        0.35, [](double t) { return Glide(t, 135.0, 55.0, 0.04); },
        [](double t) { return Pluck(t, 0.002, 0.085); });
    Mono dust = NoiseSweep(0.3, 900.0, 350.0, 0.6, 0.004, 0.06, 0x1D);
    OnePole soft(1500.0);
    // Filtering before the mix dulls the noise alone and leaves the low thump as it is.
    for (auto& s : dust) s = soft.Lowpass(s);
    Add(out, dust, 0.0, 0.6f);
    return out;
}

Mono Combo(int step) {
    // The check must come before the table lookup below, which uses step - 1 as its index.
    if (step < 1 || step > 8) throw std::out_of_range("combo step must be 1..8");
    static constexpr int kMajorScale[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    double f = MidiToHz(79 + kMajorScale[step - 1]);  // G5 up to G6
    // Higher steps ring a little longer and brighter, so a long combo feels like it is building.
    float lift = static_cast<float>(step - 1) / 7.0f;
    // Step 1 has tau 0.38 and lasts 1.9 s, step 8 has tau 0.48 and lasts 2.4 s, each before the
    // room's half second.
    Mono out = BellTone(f, 0.38 + 0.1 * lift, 0.8f + 0.4f * lift);
    AddRoom(out, 0.3f, 0.6f, 0.5);
    return out;
}

Mono Coin() {
    Mono out = BellTone(MidiToHz(83), 0.12, 1.0f);       // B5
    // The second note enters while the first still rings, a fourth above it, and its longer tau
    // makes it the one that lingers.
    Add(out, BellTone(MidiToHz(88), 0.3, 1.0f), 0.075);  // E6
    AddRoom(out, 0.2f, 0.5f, 0.35);
    return out;
}

Mono Heart() {
    Mono out = Voice(
        0.5, [](double t) { return Glide(t, 330.0, 660.0, 0.04); },
        [](double t) { return 0.5 * Pluck(t, 0.01, 0.12); }, 0.2f);
    const int notes[] = {76, 80, 83, 88};  // E major, upwards
    for (int k = 0; k < 4; ++k) {
        // With StringStop::Rings the length comes from the ring time, 0.9 * 1.1 = 0.99 s, and not
        // from the 0.5 s passed here. A separate seed gives each string its own pluck noise.
        Add(out,
            Note(
                [](const NoteParams& n) {
                    // The instrument qualifier matters: an unqualified Pluck would find the
                    // envelope function above. The lambda narrows the four-argument instrument to
                    // the signature Note accepts.
                    return instrument::Pluck(n, 0.6f, 0.9, instrument::StringStop::Rings);
                },
                notes[k], 0.5, 0.7f, 40 + static_cast<uint64_t>(k)),
            0.05 + 0.055 * k, 0.7f);
    }
    Add(out, BellTone(MidiToHz(88), 0.35, 0.6f), 0.22, 0.35f);
    AddRoom(out, 0.3f, 0.6f, 0.5);
    return out;
}

Mono ComboHit() {
    Mono out = BellTone(MidiToHz(93), 0.1, 1.2f);  // A6
    Add(out,
        Voice(
            0.2, [](double t) { return Glide(t, 520.0, 300.0, 0.03); },
            [](double t) { return Pluck(t, 0.001, 0.04); }),
        0.0, 0.6f);
    AddRoom(out, 0.15f, 0.4f, 0.25);
    return out;
}

Mono MonsterAttack() {
    Mono out = Voice(
        0.25, [](double t) { return Glide(t, 190.0, 70.0, 0.03); },
        [](double t) { return Pluck(t, 0.001, 0.06); });
    Mono wobble(Frames(0.5), 0.0f);
    PulseOsc osc(0.5);
    OnePole tone(1400.0);
    for (size_t i = 0; i < wobble.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch falls evenly in semitones, passing about 306 Hz at 0.25 s, while a 17 Hz
        // wobble of 6% shakes it.
        double f = 520.0 * std::pow(180.0 / 520.0, t / 0.5) * (1.0 + 0.06 * std::sin(2.0 * kPi * 17.0 * t));
        wobble[i] = static_cast<float>(Pluck(t, 0.01, 0.18)) * tone.Lowpass(osc.Tick(f));
    }
    // The envelope is still near 7% at 0.5 s, so without this fade the end would click.
    FadeOut(wobble, 0.02);
    Add(out, wobble, 0.03, 0.4f);
    return out;
}

Mono MonsterKill() {
    Mono out = NoiseSweep(0.6, 2600.0, 380.0, 0.9, 0.006, 0.12, 0x3C);
    Add(out,
        Voice(
            0.15, [](double t) { return Glide(t, 1500.0, 480.0, 0.05); },
            [](double t) { return Pluck(t, 0.002, 0.05); }, 0.1f),
        0.0, 0.7f);
    Add(out, BellTone(MidiToHz(96), 0.15, 0.8f), 0.12, 0.25f);
    AddRoom(out, 0.25f, 0.55f, 0.4);
    return out;
}

Mono BossJump() {
    Mono out = Voice(
        1.3, [](double t) { return Glide(t, 72.0, 32.0, 0.12); },
        [](double t) { return Pluck(t, 0.003, 0.38); }, 0.15f);
    Mono rumble = NoiseSweep(1.2, 320.0, 90.0, 0.6, 0.01, 0.32, 0xB0);
    Add(out, rumble, 0.0, 0.9f);
    Add(out, NoiseSweep(0.1, 1500.0, 600.0, 0.7, 0.001, 0.018, 0xB1), 0.0, 0.35f);
    AddRoom(out, 0.2f, 0.7f, 0.5);
    return out;
}

Mono BossAttack() {
    Mono growl(Frames(0.8), 0.0f);
    Phasor carrier;
    Phasor mod;
    for (size_t i = 0; i < growl.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = Glide(t, 120.0, 58.0, 0.25);
        double index = 0.35 * std::exp(-t / 0.3);
        // The modulator is added to the phase, so index is in cycles: 0.35 is about 2.2 radians.
        // Running at 1.5 times the carrier, it creates partials at odd multiples of half the
        // pitch, which sounds rough; as index decays the growl clears towards a sine.
        growl[i] = static_cast<float>(Pluck(t, 0.02, 0.22)) *
                   Sine(carrier.Tick(f) + index * Sine(mod.Tick(f * 1.5)));
    }
    FadeOut(growl, 0.03);
    Mono out = Voice(
        0.3, [](double t) { return Glide(t, 150.0, 50.0, 0.04); },
        [](double t) { return Pluck(t, 0.001, 0.08); });
    Add(out, growl, 0.02, 0.8f);
    Add(out, NoiseSweep(0.45, 600.0, 2200.0, 0.8, 0.08, 0.12, 0xBA), 0.0, 0.35f);
    AddRoom(out, 0.2f, 0.6f, 0.4);
    return out;
}

Mono BossKill() {
    Mono out = NoiseSweep(0.9, 1800.0, 200.0, 0.7, 0.01, 0.22, 0xBC);
    Add(out,
        Voice(
            1.0, [](double t) { return Glide(t, 90.0, 35.0, 0.2); },
            [](double t) { return Pluck(t, 0.003, 0.3); }),
        0.0, 0.9f);
    // Then the victory: a rising major arpeggio of bells that lands on a held chord.
    const int notes[] = {72, 76, 79, 84};
    // The bells start at 0.35, 0.44, 0.53 and 0.62 s and ring for 1.75 s each, so they still sound
    // under the chord at 0.75 s.
    for (int k = 0; k < 4; ++k) Add(out, BellTone(MidiToHz(notes[k]), 0.35, 0.9f), 0.35 + 0.09 * k, 0.45f);
    for (int n : {84, 88, 91}) Add(out, BellTone(MidiToHz(n), 0.6, 0.7f), 0.75, 0.3f);
    AddRoom(out, 0.3f, 0.75f, 0.8);
    return out;
}

Mono HeroDeath() {
    // A soft, sad "wah-wah": three falling notes and a long wobbling last one.
    const int notes[] = {67, 66, 65, 64};
    const double starts[] = {0.0, 0.24, 0.48, 0.72};
    const double lengths[] = {0.22, 0.22, 0.22, 0.75};
    Mono out;
    for (int k = 0; k < 4; ++k) {
        double f = MidiToHz(notes[k]);
        double len = lengths[k];
        bool last = k == 3;
        // The extra 50 ms holds the release. Notes start 0.24 s apart but last 0.27 s, so each
        // runs slightly into the next.
        Mono note(Frames(len + 0.05), 0.0f);
        PulseOsc osc(0.5);
        Phasor body;
        Svf wah(600.0, 1.2);
        for (size_t i = 0; i < note.size(); ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // Vibrato is in semitones and grows to 0.35 over the first 0.3 s. The bend below then
            // sinks by one semitone per second from 0.35 s on, reaching -0.45 at the end of the
            // note.
            double vib = last ? 0.35 * std::min(1.0, t / 0.3) * std::sin(2.0 * kPi * 6.0 * t) : 0.0;
            double bend = last ? -1.0 * std::max(0.0, t - 0.35) : 0.0;
            double pf = f * std::pow(2.0, (vib + bend) / 12.0);
            // The filter opens from 500 Hz to about 1534 Hz in 80 ms and then closes again, which
            // shapes the "wah".
            if (i % 32 == 0) wah.Set(500.0 + 1300.0 * std::min(1.0, t / 0.08) * std::exp(-t / 0.35), 1.2);
            double env = (t < 0.015 ? t / 0.015 : 1.0) * (t > len ? std::exp(-(t - len) / 0.015) : 1.0) *
                         (last ? std::exp(-t / 0.45) : 1.0);
            note[i] =
                static_cast<float>(env) * (0.35f * wah.Lowpass(osc.Tick(pf)) + 0.65f * Sine(body.Tick(pf)));
        }
        FadeOut(note, 0.02);
        Add(out, note, starts[k]);
    }
    AddRoom(out, 0.2f, 0.6f, 0.4);
    return out;
}

Mono Splash() {
    Mono out = NoiseSweep(0.9, 3200.0, 900.0, 0.6, 0.004, 0.16, 0x5A);
    Add(out,
        Voice(
            0.2, [](double t) { return Glide(t, 320.0, 140.0, 0.04); },
            [](double t) { return Pluck(t, 0.002, 0.05); }),
        0.0, 0.6f);
    // Bubbles rising after the plunge.
    Rng rng(0xB0BB1E);
    for (int k = 0; k < 12; ++k) {
        // Slots are 65 ms apart and the jitter stays below 30 ms, so bubbles keep their order.
        // Time and pitch are drawn in turn from one generator, so adding or reordering a draw
        // changes the bubbles that follow.
        double at = 0.1 + 0.065 * k + 0.03 * rng.Uniform();
        double f = rng.Range(650.0f, 1700.0f);
        float level = 0.35f * (1.0f - static_cast<float>(k) / 14.0f);
        // Each bubble's pitch rises by 48% over its 60 ms, and its level falls from 0.35 for the
        // first to 0.075 for the last.
        Add(out,
            Voice(
                0.06, [f](double t) { return f * (1.0 + 8.0 * t); },
                [](double t) { return Pluck(t, 0.003, 0.015); }),
            at, level);
    }
    AddRoom(out, 0.15f, 0.5f, 0.3);
    return out;
}

Mono WallHit() {
    Mono out = Voice(
        0.45, [](double t) { return Glide(t, 115.0, 45.0, 0.05); },
        [](double t) { return Pluck(t, 0.002, 0.12); });
    Mono grit = NoiseSweep(0.35, 1300.0, 400.0, 0.8, 0.002, 0.07, 0x3A);
    Add(out, grit, 0.0, 0.55f);
    return out;
}

Mono Resurrection() {
    Mono out = Voice(
        1.3, [](double t) { return MidiToHz(60.0 + 12.0 * std::min(1.0, t / 1.0)); },
        [](double t) { return 0.35 * std::min(1.0, t / 0.4) * std::exp(-std::max(0.0, t - 0.8) / 0.2); },
        0.3f);
    const int notes[] = {72, 76, 79, 84, 88, 91, 96};
    for (int k = 0; k < 7; ++k) {
        // Glockenspiel derives its length from pitch and doesn't read the 0.3 s. These notes reach
        // its 3 s cap, so the last one sets the length of the effect.
        Add(out, Note(instrument::Glockenspiel, notes[k], 0.3, 0.6f, 60 + static_cast<uint64_t>(k)), 0.08 * k,
            0.6f);
    }
    // The long attack puts the crest at 0.8 s, just where the rising voice starts to fade.
    Mono shimmer = NoiseSweep(1.2, 3000.0, 9000.0, 1.2, 0.8, 0.15, 0x5E);
    Add(out, shimmer, 0.0, 0.2f);
    AddRoom(out, 0.35f, 0.75f, 0.7);
    return out;
}

Mono CostumeOn() {
    const int notes[] = {72, 74, 76, 79, 81, 84};  // a pentatonic run up
    Mono out;
    for (int k = 0; k < 6; ++k) {
        Add(out,
            Note(
                [](const NoteParams& n) {
                    return instrument::Pluck(n, 0.7f, 0.8, instrument::StringStop::Rings);
                },
                notes[k], 0.4, 0.6f, 80 + static_cast<uint64_t>(k)),
            0.04 * k, 0.6f);
    }
    for (int n : {84, 88, 91}) Add(out, BellTone(MidiToHz(n), 0.45, 0.8f), 0.26, 0.35f);
    Add(out, NoiseSweep(0.5, 5000.0, 9000.0, 1.5, 0.2, 0.1, 0xC0), 0.1, 0.12f);
    AddRoom(out, 0.3f, 0.6f, 0.5);
    return out;
}

Mono CostumeSlide() {
    Mono out = NoiseSweep(0.3, 800.0, 2600.0, 0.9, 0.06, 0.07, 0x511DE);
    OnePole soft(5000.0);
    for (auto& s : out) s = soft.Lowpass(s);
    // The filter lags behind its input, so the fade inside NoiseSweep no longer ends exactly at
    // zero; this one restores it.
    FadeOut(out, 0.02);
    return out;
}

Mono BoxOpen() {
    Mono out = Voice(
        0.12, [](double t) { return Glide(t, 250.0, 520.0, 0.02); },
        [](double t) { return Pluck(t, 0.002, 0.03); }, 0.2f);
    const int notes[] = {79, 83, 86, 91};  // G major, upwards
    for (int k = 0; k < 4; ++k) Add(out, BellTone(MidiToHz(notes[k]), 0.4, 0.9f), 0.05 + 0.06 * k, 0.45f);
    Add(out, NoiseSweep(0.6, 4000.0, 9000.0, 1.4, 0.15, 0.15, 0xB0C), 0.05, 0.12f);
    AddRoom(out, 0.3f, 0.6f, 0.6);
    return out;
}

Mono WalnutIdle() {
    Mono out;
    const double at[] = {0.0, 0.085, 0.3, 0.385};
    for (int k = 0; k < 4; ++k) {
        // Two knock pairs, each a louder low block followed 85 ms later by a softer high one. A
        // block lasts 0.18 s, so the two of a pair overlap.
        Add(out,
            instrument::WoodBlock(k % 2 == 0 ? 0.9f : 0.65f, k % 2 == 0 ? 620.0 : 700.0,
                                  90 + static_cast<uint64_t>(k)),
            at[k]);
    }
    AddRoom(out, 0.15f, 0.4f, 0.25);
    return out;
}

Mono WalnutOpen() {
    Mono out = NoiseSweep(0.08, 2400.0, 1500.0, 0.9, 0.0008, 0.012, 0xC7AC);
    Add(out, instrument::WoodBlock(1.0f, 420.0, 0xC7), 0.0, 0.8f);
    const int notes[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) {
        Add(out, Note(instrument::Glockenspiel, notes[k], 0.3, 0.7f, 100 + static_cast<uint64_t>(k)),
            0.12 + 0.08 * k, 0.6f);
    }
    for (int n : {84, 88, 91, 96}) Add(out, BellTone(MidiToHz(n), 0.6, 0.8f), 0.38, 0.28f);
    Add(out, NoiseSweep(0.9, 4000.0, 10000.0, 1.3, 0.3, 0.2, 0xC8), 0.2, 0.14f);
    AddRoom(out, 0.3f, 0.7f, 0.7);
    return out;
}

Mono CameraShutter() {
    Mono out = NoiseSweep(0.03, 4200.0, 3600.0, 1.4, 0.0005, 0.004, 0xCA);
    Add(out,
        Voice(
            0.03, [](double) { return 1800.0; }, [](double t) { return 0.5 * Pluck(t, 0.0005, 0.006); }),
        0.0);
    // This whirr fills the gap between the clicks: it runs from 15 to 85 ms, and the second click
    // falls at 95 ms.
    Add(out, NoiseSweep(0.07, 1100.0, 1400.0, 1.0, 0.01, 0.03, 0xCB), 0.015, 0.25f);
    Add(out, NoiseSweep(0.03, 3600.0, 3000.0, 1.4, 0.0005, 0.005, 0xCC), 0.095, 0.8f);
    Add(out,
        Voice(
            0.03, [](double) { return 1500.0; }, [](double t) { return 0.45 * Pluck(t, 0.0005, 0.007); }),
        0.095);
    AddRoom(out, 0.12f, 0.3f, 0.15);
    return out;
}

}  // namespace soundgen::effect
