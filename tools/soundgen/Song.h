#pragma once
// A tiny sequencer: lines of notes on a beat grid, chords, and a loop-exact stereo mixdown.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundgen/Audio.h"
#include "tools/soundgen/Instruments.h"

namespace soundgen {

// A chord: root pitch class, tones as semitones above the root, and the bass pitch class (slash chords).
struct Chord {
    int _root = 0;
    std::vector<int> _tones;
    int _bass = 0;
};

// Parses a chord symbol such as "F", "Dm", "Bb", "C7", "Cmaj7", "Am7", "Asus4", "D/F#".
Chord ParseChord(std::string_view symbol);
// Parses a note name such as "C5", "F#4" or "Bb3" into a MIDI number (C4 = 60).
int ParseNote(std::string_view name);
// The chord's tones voiced upwards from the lowest MIDI note low (each tone once, ascending).
std::vector<int> Voicing(const Chord& chord, int low);
// The lowest MIDI note at or above low with the chord's bass pitch class.
int BassNote(const Chord& chord, int low);

// One note of a line, in beats.
struct NoteEvent {
    double _beat;
    double _beats;
    int _midi;
    float _velocity;
};

// How a line sits in the mix.
struct LineMix {
    float _gain = 1.0f;      // linear level
    float _pan = 0.0f;       // -1 left .. 1 right
    float _reverb = 0.2f;    // send to the room
    float _echo = 0.0f;      // send to the ping-pong echo
    double _humanize = 0.0;  // timing spread in milliseconds
};

// One instrument's line in a song.
class Line {
public:
    // A line played on instrument.
    Line(Instrument instrument, LineMix mix);
    // Adds one note.
    void Add(double beat, double beats, int midi, float velocity);
    // Adds a melody written as "C5:2 r D5 Eb5:3 |" (length in steps, default 1; "r" rests; "|" is ignored),
    // starting at beat, each step stepBeats long; gate is the held fraction of each note. Returns the beat
    // after the last step.
    double Melody(std::string_view notation, double beat, double stepBeats, float velocity,
                  double gate = 0.92);
    // Adds a drum line written as "X.x.o..." (X loud, x normal, o soft, anything else rests),
    // one character per step, repeated times.
    void Pattern(std::string_view pattern, int midi, double beat, double stepBeats, int times);
    // The line's notes.
    const std::vector<NoteEvent>& Notes() const;
    // The line's instrument.
    const Instrument& Voice() const;
    // The line's mix settings.
    const LineMix& Mix() const;

private:
    Instrument _instrument;
    LineMix _mix;
    std::vector<NoteEvent> _notes;
};

// Mixdown settings of a song.
struct SongMix {
    float _roomSize = 0.8f;     // reverb tail length
    float _damping = 0.4f;      // reverb darkness
    float _reverbLevel = 1.0f;  // wet level of the room
    double _echoBeats = 0.75;   // echo time in beats
    float _echoFeedback = 0.35f;
    float _echoLevel = 0.6f;
    float _drive = 1.2f;  // gentle glue saturation on the master
};

// A looping song: a tempo, a meter and a whole number of bars.
class Song {
public:
    // A loop of bars bars of beatsPerBar beats at bpm; seed fixes the humanisation.
    Song(double bpm, int beatsPerBar, int bars, uint64_t seed);
    // Adds a line and returns it for filling.
    Line& AddLine(Instrument instrument, LineMix mix);
    // Beats per bar.
    int BeatsPerBar() const;
    // Bars in the loop.
    int Bars() const;
    // Seconds in one beat.
    double BeatSeconds() const;
    // Frames in the whole loop.
    size_t LoopFrames() const;
    // Marks that a new section (a verse, a bridge) starts at bar; the render carries the marks as cues.
    void MarkSection(int bar);
    // Renders exactly one loop, stereo. Notes and effect tails that run past the end wrap to the start
    // and every effect runs in its steady state, so the loop repeats without a seam.
    Audio Render(const SongMix& mix) const;

private:
    double _bpm;
    int _beatsPerBar;
    int _bars;
    uint64_t _seed;
    std::vector<int> _sectionBars;
    std::deque<Line> _lines;  // a deque keeps handed-out references valid
};

}  // namespace soundgen
