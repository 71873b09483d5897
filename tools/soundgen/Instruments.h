#pragma once
// The instruments of the band: each turns one note into a mono signal that starts at the note's onset
// and ends in silence once the note has rung out.
#include <cstdint>
#include <functional>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// One note to play.
struct NoteParams {
    double _freq;     // pitch in Hz
    int _midi;        // MIDI number (drum kits pick their drum by it)
    double _seconds;  // how long the key is held
    float _velocity;  // 0..1
    uint64_t _seed;   // per-note randomness
};

// An instrument: a note in, its sound out.
using Instrument = std::function<Mono(const NoteParams&)>;

namespace instrument {

// Music-box tine: a pure, slowly fading chime with a faint metallic overtone.
Mono MusicBox(const NoteParams& note);
// Glockenspiel bar: brighter, with the bar's inharmonic partials.
Mono Glockenspiel(const NoteParams& note);
// FM bell; ratio sets the colour (3.5 clangs, 1.4 glows), index the brightness of the strike.
Mono FmBell(const NoteParams& note, double ratio, double index, double decay);
// Electric piano: round FM tone that fades while held.
Mono EPiano(const NoteParams& note);
// Plucked string (harp, guitar, pizzicato) with a given pluck brightness and ring time.
// Whether a finger stops the string shortly after the note's end or lets it ring.
enum class StringStop { Rings, Damped };
Mono Pluck(const NoteParams& note, float brightness, double ring, StringStop stop);
// Soft chiptune pulse lead with delayed vibrato.
Mono ChipLead(const NoteParams& note, double duty, double cutoffRatio);
// Chiptune triangle bass, rounded with a sine under it.
Mono ChipBass(const NoteParams& note);
// Warm string ensemble pad: detuned saws, slow bow.
Mono Strings(const NoteParams& note, double attack, double release, double brightness);
// Short bowed string stroke for ostinatos.
Mono StringsStaccato(const NoteParams& note);
// Breathy flute.
Mono Flute(const NoteParams& note);
// Whistled tune with a scoop into each note.
Mono Whistle(const NoteParams& note);
// Brass section swell with an opening filter.
Mono Brass(const NoteParams& note);
// Driving synth bass: saw and pulse under a closing filter.
Mono SawBass(const NoteParams& note);
// Upright bass: a dark pluck with a firm fundamental.
Mono UprightBass(const NoteParams& note);
// Timpani stroke at the note's pitch.
Mono Timpani(const NoteParams& note);

// General drum kit; the MIDI number picks the drum (see DrumKit in the .cpp).
Mono Drum(const NoteParams& note);

// Kick drum: soft round thump.
Mono Kick(float velocity, uint64_t seed);
// Snare with a short body tone.
Mono Snare(float velocity, uint64_t seed);
// Brushed snare: a soft swish.
Mono Brush(float velocity, uint64_t seed);
// Hand clap.
Mono Clap(float velocity, uint64_t seed);
// Hi-hat, closed or open.
enum class HatKind { Closed, Open };
Mono HiHat(float velocity, HatKind kind, uint64_t seed);
// Shaker.
Mono Shaker(float velocity, uint64_t seed);
// Wood block (clip-clop) at a given pitch.
Mono WoodBlock(float velocity, double freq, uint64_t seed);
// Tom or frame drum at a given pitch; softer strikes for the frame drum.
enum class DrumKind { Tom, Frame };
Mono Tom(float velocity, double freq, DrumKind kind, uint64_t seed);
// Crash cymbal, kept gentle.
Mono Crash(float velocity, uint64_t seed);
// A reversed-cymbal swell of the given length that peaks at its end.
Mono Swell(float velocity, double seconds, uint64_t seed);

}  // namespace instrument

// MIDI numbers of the drum kit.
namespace drum {
inline constexpr int kKick = 36;
inline constexpr int kSnare = 38;
inline constexpr int kClap = 39;
inline constexpr int kBrush = 40;
inline constexpr int kFrame = 41;
inline constexpr int kHatClosed = 42;
inline constexpr int kTomLow = 45;
inline constexpr int kHatOpen = 46;
inline constexpr int kTomMid = 47;
inline constexpr int kCrash = 49;
inline constexpr int kTomHigh = 50;
inline constexpr int kShaker = 70;
inline constexpr int kBlockHigh = 76;
inline constexpr int kBlockLow = 77;
}  // namespace drum

}  // namespace soundgen
