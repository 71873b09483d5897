#include "tools/soundgen/Music.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/soundgen/Song.h"

namespace soundgen::music {

namespace {

using namespace soundgen::instrument;

// A chord held from a beat for a number of beats.
struct Span {
    Chord _chord;
    double _beat;
    double _beats;
    int _bar;
};

// "F Dm Asus4:2 A:2": one chord per bar unless a length in beats follows the colon.
std::vector<Span> Progression(std::string_view text, int beatsPerBar) {
    std::vector<Span> out;
    double beat = 0.0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i == start) break;
        std::string_view token = text.substr(start, i - start);
        size_t colon = token.find(':');
        double beats =
            colon == std::string_view::npos ? beatsPerBar : std::stod(std::string(token.substr(colon + 1)));
        out.push_back(
            {ParseChord(token.substr(0, colon)), beat, beats, static_cast<int>(beat / beatsPerBar)});
        beat += beats;
    }
    return out;
}

double LoopBeats(const Song& song) {
    return static_cast<double>(song.BeatsPerBar()) * song.Bars();
}

// A written line must fill the loop exactly, or the loop would drift against its chords.
void ExpectFills(double endBeat, const Song& song, const char* what) {
    if (std::fabs(endBeat - LoopBeats(song)) > 1e-9) {
        throw std::logic_error(std::string(what) + " does not fill the loop: " + std::to_string(endBeat) +
                               " beats");
    }
}

void ExpectFills(const std::vector<Span>& chords, const Song& song, const char* what) {
    ExpectFills(chords.back()._beat + chords.back()._beats, song, what);
}

// Strums the notes one after another, low to high (or high to low for an up-stroke).
enum class Stroke { Down, Up };
void Strum(Line& line, const std::vector<int>& notes, double beat, double beats, float velocity,
           double spread, Stroke stroke) {
    const bool upStroke = stroke == Stroke::Up;
    for (size_t k = 0; k < notes.size(); ++k) {
        size_t idx = upStroke ? notes.size() - 1 - k : k;
        line.Add(beat + spread * static_cast<double>(k), beats, notes[idx],
                 velocity * (1.0f - 0.06f * static_cast<float>(k)));
    }
}

// The chord's tones from low upward over two octaves, for arpeggios.
std::vector<int> ArpNotes(const Chord& chord, int low) {
    std::vector<int> a = Voicing(chord, low);
    std::vector<int> b = Voicing(chord, low + 12);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Instrument Harp(float brightness, double ring) {
    return [brightness, ring](const NoteParams& n) { return Pluck(n, brightness, ring, StringStop::Rings); };
}

Instrument DampedPluck(float brightness, double ring) {
    return [brightness, ring](const NoteParams& n) { return Pluck(n, brightness, ring, StringStop::Damped); };
}

Instrument StringPad(double attack, double release, double brightness) {
    return [attack, release, brightness](const NoteParams& n) {
        return Strings(n, attack, release, brightness);
    };
}

Instrument Lead(double duty, double cutoffRatio) {
    return [duty, cutoffRatio](const NoteParams& n) { return ChipLead(n, duty, cutoffRatio); };
}

Instrument Bell(double ratio, double index, double decay) {
    return [ratio, index, decay](const NoteParams& n) { return FmBell(n, ratio, index, decay); };
}

}  // namespace

Audio Opening() {
    // A lullaby on a music box: waltz time, no drums, a soft string bed and a glockenspiel answer.
    Song song(96.0, 3, 16, 0x0BE1ULL);
    auto chords = Progression("F Dm Bb C F Am Bb C7 Dm Am Bb F Gm C F C7", 3);
    ExpectFills(chords, song, "opening chords");

    Line& melody = song.AddLine(MusicBox, {0.62f, 0.05f, 0.32f, 0.2f, 5.0});
    ExpectFills(melody.Melody("C6:4 A5:2 | D6:2 C6:2 A5:2 | Bb5:4 D6:2 | C6:6 |"
                              "A5:4 F5:2 | E5:2 A5:2 C6:2 | D6:3 C6:1 Bb5:2 | G5:6 |"
                              "F5:2 A5:2 D6:2 | C6:4 E5:2 | D6:2 C6:2 Bb5:2 | A5:4 C6:2 |"
                              "Bb5:2 A5:2 G5:2 | E5:2 G5:2 C6:2 | A5:4 F5:2 | G5:4 Bb5:2",
                              0.0, 0.5, 0.85f, 1.0),
                song, "opening melody");

    Line& comp = song.AddLine(MusicBox, {0.42f, -0.3f, 0.3f, 0.0f, 7.0});
    Line& answer = song.AddLine(Glockenspiel, {0.11f, 0.5f, 0.45f, 0.45f, 4.0});
    Line& pad = song.AddLine(StringPad(0.9, 1.6, 0.9), {0.13f, 0.0f, 0.6f, 0.0f, 0.0});
    for (const Span& s : chords) {
        comp.Add(s._beat, 1.0, BassNote(s._chord, 48), 0.75f);
        std::vector<int> v = Voicing(s._chord, 62);
        for (double b : {1.0, 2.0}) {
            comp.Add(s._beat + b, 0.9, v[1], 0.3f);
            comp.Add(s._beat + b, 0.9, v[2], 0.26f);
        }
        for (int n : Voicing(s._chord, 53)) pad.Add(s._beat, s._beats, n, s._bar < 8 ? 0.55f : 0.8f);
        if (s._bar >= 8) {
            std::vector<int> hi = Voicing(s._chord, 79);
            answer.Add(s._beat + 1.5, 0.5, hi[s._bar % hi.size()], 0.8f);
            answer.Add(s._beat + 2.5, 0.5, hi[(s._bar + 1) % hi.size()], 0.6f);
        }
    }
    SongMix mix;
    mix._roomSize = 0.86f;
    mix._damping = 0.35f;
    mix._reverbLevel = 1.1f;
    mix._echoBeats = 1.5;
    mix._echoFeedback = 0.3f;
    mix._echoLevel = 0.5f;
    mix._drive = 0.6f;
    return song.Render(mix);
}

Audio Chapter1() {
    // A skipping meadow tune: staccato chip lead, pizzicato bass, ukulele off-beats and a light kit.
    Song song(126.0, 4, 16, 0xC1ULL);
    auto chords = Progression("G C G D G C D G C D Bm Em Am D G D7", 4);
    ExpectFills(chords, song, "chapter 1 chords");
    const char* tune =
        "G5 r B5 r D6:2 B5:2 | C6 r E6 r D6:2 C6:2 | B5 r G5 r A5 B5 G5:2 | A5:4 r:2 D5:2 |"
        "G5 r B5 r D6:2 E6:2 | E6 D6 C6 B5 C6:2 E6:2 | D6:2 C6 B5 A5:2 F#5:2 | G5:4 r:4 |"
        "E6:2 E6 D6 C6:2 E6:2 | D6:2 D6 C6 A5:2 D6:2 | B5:2 B5 A5 F#5:2 B5:2 | G5:2 A5 B5 E5:4 |"
        "A5 B5 C6 D6 E6:2 C6:2 | D6 C6 B5 A5 F#5:2 A5:2 | G5:2 B5:2 D6:2 B5:2 | C6:2 A5:2 F#5:2 D5:2";
    Line& lead = song.AddLine(Lead(0.25, 6.0), {0.34f, 0.0f, 0.16f, 0.12f, 3.0});
    ExpectFills(lead.Melody(tune, 0.0, 0.5, 0.9f, 0.72), song, "chapter 1 tune");
    // The glockenspiel joins an octave up for the second half.
    Line& glock = song.AddLine(Glockenspiel, {0.14f, 0.3f, 0.25f, 0.2f, 3.0});
    Line scratch(Glockenspiel, {});
    scratch.Melody(tune, 0.0, 0.5, 0.8f, 0.9);
    for (const NoteEvent& n : scratch.Notes()) {
        if (n._beat >= 32.0) glock.Add(n._beat, n._beats, n._midi + 12, n._velocity);
    }

    Line& bass = song.AddLine(DampedPluck(0.45f, 0.9), {0.5f, -0.05f, 0.1f, 0.0f, 4.0});
    Line& body = song.AddLine(ChipBass, {0.22f, 0.0f, 0.05f, 0.0f, 0.0});
    Line& uke = song.AddLine(DampedPluck(0.75f, 0.6), {0.2f, -0.4f, 0.2f, 0.0f, 5.0});
    Line& pad = song.AddLine(StringPad(0.4, 0.8, 1.2), {0.07f, 0.35f, 0.5f, 0.0f, 0.0});
    for (const Span& s : chords) {
        int root = BassNote(s._chord, 43);
        int fifth = root + 7;
        const double beats[] = {0.0, 1.0, 2.0, 3.0};
        const int notes[] = {root, fifth, root + 12, fifth};
        for (int k = 0; k < 4; ++k) {
            bass.Add(s._beat + beats[k], 0.45, notes[k], k % 2 == 0 ? 0.9f : 0.7f);
            body.Add(s._beat + beats[k], 0.4, notes[k], 0.7f);
        }
        std::vector<int> v = Voicing(s._chord, 60);
        for (double off : {0.5, 1.5, 2.5, 3.5}) Strum(uke, v, s._beat + off, 0.3, 0.7f, 0.02, Stroke::Down);
        for (int n : Voicing(s._chord, 55)) pad.Add(s._beat, s._beats, n, 0.7f);
    }

    Line& kit = song.AddLine(Drum, {0.55f, 0.0f, 0.08f, 0.0f, 3.0});
    const int bars = song.Bars();
    kit.Pattern("X.....x.X.......", drum::kKick, 0.0, 0.25, bars);
    kit.Pattern("....x.......x...", drum::kBrush, 0.0, 0.25, bars);
    kit.Pattern("....o.......o..o", drum::kSnare, 0.0, 0.25, bars);
    Line& shaker = song.AddLine(Drum, {0.24f, 0.35f, 0.1f, 0.0f, 4.0});
    shaker.Pattern("oxoxoxoxoxoxoxox", drum::kShaker, 0.0, 0.25, bars);
    Line& hats = song.AddLine(Drum, {0.2f, -0.3f, 0.05f, 0.0f, 3.0});
    hats.Pattern("..x...x...x...x.", drum::kHatClosed, 0.0, 0.25, bars);

    SongMix mix;
    mix._roomSize = 0.7f;
    mix._damping = 0.45f;
    mix._reverbLevel = 0.9f;
    mix._echoBeats = 0.75;
    mix._echoFeedback = 0.25f;
    mix._echoLevel = 0.45f;
    return song.Render(mix);
}

Audio Chapter2() {
    // Canyon: a whistled tune over a boom-chick guitar, wood-block hooves and a wide echo.
    Song song(100.0, 4, 12, 0xC2ULL);
    auto chords = Progression("Am G F E Am G F E Dm Am F E7", 4);
    ExpectFills(chords, song, "chapter 2 chords");
    Line& whistle = song.AddLine(Whistle, {0.36f, 0.05f, 0.3f, 0.28f, 6.0});
    ExpectFills(
        whistle.Melody("E5:3 A5 C6:2 B5 A5 | B5:4 G5:2 D5:2 | A5:3 G5 F5:2 E5 F5 | E5:6 r:2 |"
                       "E5 E5 A5:2 B5 C6 D6:2 | D6:2 C6 B5 G5:4 | F5:2 A5:2 C6:2 B5 A5 | G#5:4 B5:2 E5:2 |"
                       "F5:2 A5:2 D6:3 C6 | C6:2 B5 A5 E5:4 | F5:2 G5 A5 C6:2 B5 A5 | G#5:2 B5:2 D6:2 B5 G#5",
                       0.0, 0.5, 0.85f, 0.95),
        song, "chapter 2 tune");

    Line& bass = song.AddLine(Harp(0.45f, 1.6), {0.5f, -0.1f, 0.12f, 0.0f, 5.0});
    Line& guitar = song.AddLine(DampedPluck(0.62f, 1.2), {0.26f, -0.35f, 0.22f, 0.05f, 6.0});
    Line& pad = song.AddLine(StringPad(0.7, 1.2, 0.8), {0.08f, 0.4f, 0.5f, 0.0f, 0.0});
    for (const Span& s : chords) {
        int root = BassNote(s._chord, 40);
        bass.Add(s._beat, 0.9, root, 0.9f);
        bass.Add(s._beat + 2.0, 0.9, root + 7, 0.75f);
        std::vector<int> v = Voicing(s._chord, 52);
        v.push_back(v.front() + 12);
        Strum(guitar, v, s._beat + 1.0, 0.6, 0.75f, 0.035, Stroke::Down);
        Strum(guitar, v, s._beat + 3.0, 0.35, 0.7f, 0.035, Stroke::Down);
        Strum(guitar, v, s._beat + 3.5, 0.35, 0.45f, 0.025, Stroke::Up);
        for (int n : Voicing(s._chord, 57)) pad.Add(s._beat, s._beats, n, 0.6f);
    }

    const int bars = song.Bars();
    Line& hooves = song.AddLine(Drum, {0.26f, 0.4f, 0.15f, 0.1f, 2.0});
    hooves.Pattern("X.xoX.xoX.xoX.xo", drum::kBlockLow, 0.0, 0.25, bars);
    hooves.Pattern("....o.......o...", drum::kBlockHigh, 0.0, 0.25, bars);
    Line& kit = song.AddLine(Drum, {0.45f, 0.0f, 0.1f, 0.0f, 3.0});
    kit.Pattern("X.......x.......", drum::kKick, 0.0, 0.25, bars);
    kit.Pattern("....x.......x...", drum::kBrush, 0.0, 0.25, bars);
    Line& shaker = song.AddLine(Drum, {0.22f, -0.4f, 0.1f, 0.0f, 4.0});
    shaker.Pattern("..o...o...o...o.", drum::kShaker, 0.0, 0.25, bars);

    SongMix mix;
    mix._roomSize = 0.8f;
    mix._damping = 0.55f;
    mix._reverbLevel = 0.9f;
    mix._echoBeats = 1.5;
    mix._echoFeedback = 0.38f;
    mix._echoLevel = 0.55f;
    return song.Render(mix);
}

Audio Chapter3() {
    // Forest at dusk: a flute over harp arpeggios, a dark pad, fireflies of celesta and a frame drum.
    Song song(80.0, 4, 8, 0xC3ULL);
    auto chords = Progression("Em Cmaj7 Am7 B7 Em D Cmaj7 B7", 4);
    ExpectFills(chords, song, "chapter 3 chords");
    Line& flute = song.AddLine(Flute, {0.34f, 0.1f, 0.45f, 0.25f, 8.0});
    ExpectFills(flute.Melody("r:2 B4:2 E5:2 F#5:2 | G5:6 E5:2 | A5:3 G5 E5:2 C5:2 | D#5:6 r:2 |"
                             "r:2 E5:2 G5:2 B5:2 | A5:4 F#5:2 D5:2 | E5:3 G5 B5:2 A5:2 | F#5:6 D#5:2",
                             0.0, 0.5, 0.85f, 0.97),
                song, "chapter 3 tune");

    Line& harp = song.AddLine(Harp(0.5f, 2.6), {0.24f, -0.3f, 0.45f, 0.12f, 6.0});
    Line& pad = song.AddLine(StringPad(1.1, 1.8, 0.7), {0.17f, 0.2f, 0.6f, 0.0f, 0.0});
    Line& bass = song.AddLine(UprightBass, {0.42f, 0.0f, 0.15f, 0.0f, 5.0});
    Line& firefliesL = song.AddLine(MusicBox, {0.1f, -0.65f, 0.5f, 0.5f, 0.0});
    Line& firefliesR = song.AddLine(MusicBox, {0.1f, 0.65f, 0.5f, 0.5f, 0.0});
    Rng sky(0xF1EF1ULL);
    static constexpr int kArp[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (const Span& s : chords) {
        std::vector<int> a = ArpNotes(s._chord, 52);
        for (int k = 0; k < 8; ++k)
            harp.Add(s._beat + 0.5 * k, 0.5, a[static_cast<size_t>(kArp[k]) % a.size()],
                     k == 0 ? 0.9f : 0.6f);
        for (int n : Voicing(s._chord, 52)) pad.Add(s._beat, s._beats, n, 0.7f);
        int root = BassNote(s._chord, 40);
        bass.Add(s._beat, 1.8, root, 0.9f);
        bass.Add(s._beat + 2.5, 1.2, root + 7, 0.6f);
        std::vector<int> hi = Voicing(s._chord, 84);
        for (int k = 0; k < 8; ++k) {
            if (sky.Uniform() < 0.3f) {
                Line& side = sky.Uniform() < 0.5f ? firefliesL : firefliesR;
                side.Add(s._beat + 0.5 * k, 0.5, hi[sky.Next() % hi.size()], sky.Range(0.4f, 0.8f));
            }
        }
    }
    const int bars = song.Bars();
    Line& drums = song.AddLine(Drum, {0.5f, 0.0f, 0.3f, 0.0f, 4.0});
    drums.Pattern("X.....o.....x...", drum::kFrame, 0.0, 0.25, bars);
    Line& shaker = song.AddLine(Drum, {0.16f, 0.3f, 0.3f, 0.0f, 6.0});
    shaker.Pattern("..o...o...o...o.", drum::kShaker, 0.0, 0.25, bars);

    SongMix mix;
    mix._roomSize = 0.9f;
    mix._damping = 0.5f;
    mix._reverbLevel = 1.2f;
    mix._echoBeats = 0.75;
    mix._echoFeedback = 0.42f;
    mix._echoLevel = 0.55f;
    mix._drive = 0.8f;
    return song.Render(mix);
}

Audio Boss() {
    // Boss battle: pumping bass, string ostinato, brass stabs, a chip lead doubled by strings, toms and
    // timpani.
    Song song(148.0, 4, 16, 0xB055ULL);
    auto chords = Progression("Cm Cm Ab Bb Cm Cm Ab G Fm Fm Ab Bb Cm Ab Fm G7", 4);
    ExpectFills(chords, song, "boss chords");
    const char* tune =
        "C5:2 C5 D5 Eb5:2 G5:2 | F5 Eb5 D5:2 C5:4 | Eb5:2 Eb5 F5 G5:2 Ab5:2 | Bb5:3 Ab5 G5:2 F5:2 |"
        "G5:2 G5 Ab5 G5:2 Eb5:2 | F5 Eb5 D5 Eb5 C5:4 | C6:2 Bb5:2 Ab5:2 G5:2 | G5:4 B4:2 D5:2 |"
        "F5:2 Ab5:2 C6:2 Ab5:2 | G5:2 F5:2 Eb5:2 C5:2 | Ab5:2 G5 F5 Eb5:2 C5:2 | D5:2 F5:2 Bb5:4 |"
        "C6:3 Bb5 G5:2 Eb5:2 | Ab5:3 G5 Eb5:2 C5:2 | F5:2 Eb5:2 D5:2 C5:2 | B4:2 D5:2 F5:2 G5:2";
    Line& lead = song.AddLine(Lead(0.5, 4.5), {0.3f, 0.0f, 0.18f, 0.1f, 2.0});
    ExpectFills(lead.Melody(tune, 0.0, 0.5, 0.9f, 0.85), song, "boss tune");
    Line& doubling = song.AddLine(StringPad(0.04, 0.2, 1.6), {0.16f, 0.2f, 0.3f, 0.0f, 0.0});
    doubling.Melody(tune, 0.0, 0.5, 0.8f, 0.9);

    Line& bass = song.AddLine(SawBass, {0.34f, 0.0f, 0.05f, 0.0f, 2.0});
    Line& ostinato = song.AddLine(StringsStaccato, {0.2f, -0.35f, 0.25f, 0.0f, 3.0});
    Line& brass = song.AddLine(Brass, {0.22f, 0.3f, 0.3f, 0.0f, 6.0});
    Line& timpani = song.AddLine(Timpani, {0.3f, 0.0f, 0.3f, 0.0f, 0.0});
    static constexpr int kOstinato[4] = {0, 2, 1, 2};
    for (const Span& s : chords) {
        int root = BassNote(s._chord, 36);
        for (int k = 0; k < 8; ++k) {
            int n = (k == 3 || k == 6) ? root + 12 : root;
            bass.Add(s._beat + 0.5 * k, 0.42, n, k % 2 == 0 ? 0.95f : 0.7f);
        }
        std::vector<int> v = Voicing(s._chord, 60);
        for (int k = 0; k < 16; ++k) {
            ostinato.Add(s._beat + 0.25 * k, 0.2, v[static_cast<size_t>(kOstinato[k % 4]) % v.size()],
                         k % 4 == 0 ? 0.9f : 0.55f);
        }
        std::vector<int> stab = Voicing(s._chord, 55);
        if (s._bar % 2 == 0) {
            for (int n : stab) brass.Add(s._beat, 1.4, n, 0.8f);
        } else {
            for (int n : stab) brass.Add(s._beat + 2.5, 0.45, n, 0.6f);
            for (int n : stab) brass.Add(s._beat + 3.0, 0.9, n, 0.7f);
        }
        if (s._bar % 4 == 0) timpani.Add(s._beat, 2.0, BassNote(s._chord, 36), 0.9f);
    }

    const int bars = song.Bars();
    Line& kit = song.AddLine(Drum, {0.58f, 0.0f, 0.12f, 0.0f, 2.0});
    kit.Pattern("X.....x.X.x.....", drum::kKick, 0.0, 0.25, bars);
    kit.Pattern("....X.......X...", drum::kSnare, 0.0, 0.25, bars);
    Line& hats = song.AddLine(Drum, {0.22f, 0.3f, 0.05f, 0.0f, 2.0});
    hats.Pattern("x.o.x.o.x.o.x.o.", drum::kHatClosed, 0.0, 0.25, bars);
    Line& toms = song.AddLine(Drum, {0.42f, -0.2f, 0.2f, 0.0f, 2.0});
    for (int bar : {7, 15}) {
        double b = bar * 4.0 + 3.0;
        toms.Pattern("xx..", drum::kTomHigh, b, 0.25, 1);
        toms.Pattern("..x.", drum::kTomMid, b, 0.25, 1);
        toms.Pattern("...X", drum::kTomLow, b, 0.25, 1);
    }
    for (int bar : {3, 11}) toms.Pattern("..x.x.xX", drum::kTomLow, bar * 4.0 + 2.0, 0.25, 1);
    Line& cymbals = song.AddLine(Drum, {0.2f, 0.25f, 0.25f, 0.0f, 0.0});
    cymbals.Add(0.0, 1.0, drum::kCrash, 0.7f);
    cymbals.Add(32.0, 1.0, drum::kCrash, 0.7f);

    SongMix mix;
    mix._roomSize = 0.72f;
    mix._damping = 0.45f;
    mix._reverbLevel = 0.8f;
    mix._echoBeats = 0.75;
    mix._echoFeedback = 0.25f;
    mix._echoLevel = 0.35f;
    mix._drive = 1.4f;
    return song.Render(mix);
}

Audio NextChapter() {
    // Onward: bells and flute over broken electric-piano chords, a bass line climbing step by step and
    // strings that swell towards the top of the phrase.
    Song song(100.0, 4, 12, 0x4E57ULL);
    auto chords = Progression("D A/C# Bm G D/F# G A Asus4:2 A:2 Bm G Em7 A7", 4);
    ExpectFills(chords, song, "next chapter chords");
    const char* tune =
        "D5:2 F#5:2 A5:4 | C#5:2 E5:2 A5:4 | B4:2 D5:2 F#5:2 B5:2 | A5:2 G5:2 D5:4 |"
        "F#5:2 A5:2 D6:4 | D6:2 E6:2 B5:4 | C#6:2 D6:2 E6:4 | D6:4 C#6:4 |"
        "F#6:4 E6:2 D6:2 | D6:2 B5:2 G5:2 B5:2 | E6:4 D6:2 B5:2 | C#6:2 B5:2 A5:2 E5:2";
    Line& bells = song.AddLine(Bell(2.0, 2.2, 1.3), {0.3f, 0.1f, 0.35f, 0.2f, 3.0});
    ExpectFills(bells.Melody(tune, 0.0, 0.5, 0.85f, 0.95), song, "next chapter tune");
    Line& flute = song.AddLine(Flute, {0.2f, -0.15f, 0.4f, 0.1f, 4.0});
    Line scratch(Flute, {});
    scratch.Melody(tune, 0.0, 0.5, 0.8f, 0.96);
    for (const NoteEvent& n : scratch.Notes()) {
        if (n._beat >= 16.0) flute.Add(n._beat, n._beats, n._midi, n._velocity);
    }

    Line& piano = song.AddLine(EPiano, {0.26f, -0.25f, 0.3f, 0.08f, 5.0});
    Line& strings = song.AddLine(StringPad(0.6, 1.4, 1.1), {0.2f, 0.3f, 0.55f, 0.0f, 0.0});
    Line& cello = song.AddLine(StringPad(0.12, 0.5, 0.7), {0.3f, 0.0f, 0.25f, 0.0f, 0.0});
    Line& pluck = song.AddLine(UprightBass, {0.25f, 0.0f, 0.15f, 0.0f, 3.0});
    static constexpr int kBroken[8] = {0, 2, 1, 2, 0, 2, 1, 2};
    for (const Span& s : chords) {
        std::vector<int> v = Voicing(s._chord, 57);
        int steps = static_cast<int>(s._beats * 2.0);
        for (int k = 0; k < steps; ++k) {
            piano.Add(s._beat + 0.5 * k, 0.9, v[static_cast<size_t>(kBroken[k]) % v.size()],
                      k % 4 == 0 ? 0.8f : 0.55f);
        }
        // The strings grow over the loop and settle again in its last bars.
        float swell = 0.45f + 0.5f * static_cast<float>(std::sin(kPi * (s._bar + 0.5) / 12.0));
        for (int n : Voicing(s._chord, 62)) strings.Add(s._beat, s._beats, n, swell);
        int bass = BassNote(s._chord, 38);
        cello.Add(s._beat, s._beats, bass, 0.8f);
        pluck.Add(s._beat, 1.5, bass, 0.8f);
        if (s._beats > 2.0) pluck.Add(s._beat + 2.5, 1.0, bass, 0.55f);
    }

    const int bars = song.Bars();
    Line& timpani = song.AddLine(Timpani, {0.28f, 0.0f, 0.35f, 0.0f, 0.0});
    for (int bar : {0, 4, 8}) timpani.Add(bar * 4.0, 2.0, 38, 0.85f);
    for (int k = 0; k < 8; ++k)
        timpani.Add(7 * 4.0 + 2.0 + 0.25 * k, 0.25, 45, 0.3f + 0.07f * static_cast<float>(k));
    Line& kit = song.AddLine(Drum, {0.42f, 0.0f, 0.15f, 0.0f, 3.0});
    kit.Pattern("X.......x.......", drum::kKick, 16.0, 0.25, bars - 4);
    kit.Pattern("....o.......o...", drum::kBrush, 16.0, 0.25, bars - 4);
    Line& shaker = song.AddLine(Drum, {0.2f, 0.35f, 0.2f, 0.0f, 4.0});
    shaker.Pattern("o.x.o.x.o.x.o.x.", drum::kShaker, 32.0, 0.25, 4);
    Line& swells = song.AddLine([](const NoteParams& n) { return Swell(n._velocity, n._seconds, n._seed); },
                                {0.22f, 0.0f, 0.4f, 0.0f, 0.0});
    swells.Add(30.0, 2.0, 0, 0.8f);
    swells.Add(46.0, 2.0, 0, 0.6f);

    SongMix mix;
    mix._roomSize = 0.82f;
    mix._damping = 0.4f;
    mix._reverbLevel = 1.0f;
    mix._echoBeats = 0.75;
    mix._echoFeedback = 0.3f;
    mix._echoLevel = 0.4f;
    return song.Render(mix);
}

Audio Bonus() {
    // Coin rush: a fast chip lead, sixteenth arpeggios, octave bass, four-on-the-floor and claps.
    Song song(160.0, 4, 16, 0xB0B5ULL);
    auto chords = Progression("Bb Gm Eb F Bb Gm Eb F Eb F Dm Gm Eb F Bb F7", 4);
    ExpectFills(chords, song, "bonus chords");
    const char* tune =
        "F5 Bb5 D6 F6:2 D6 Bb5:2 | G5 Bb5 D6 G6:2 F6 D6:2 | Eb6 D6 C6 Bb5 G5:2 Bb5:2 | C6:2 A5:2 F5:2 r:2 |"
        "D6 D6 F6:2 D6 C6 Bb5:2 | Bb5 A5 G5:2 D6:2 Bb5:2 | G5 Bb5 Eb6:2 D6 C6 Bb5:2 | A5:2 C6:2 F6:2 r:2 |"
        "G6:2 F6 Eb6 D6:2 Eb6:2 | F6:2 Eb6 D6 C6:2 A5:2 | D6:2 C6 Bb5 A5:2 F5:2 | G5 A5 Bb5 C6 D6:4 |"
        "Eb6:2 G6:2 Eb6:2 Bb5:2 | F6:2 C6:2 A5:2 F5:2 | Bb5 D6 F6 D6 Bb5 D6 F6:2 | Eb6:2 C6:2 A5:2 F5:2";
    Line& lead = song.AddLine(Lead(0.25, 5.0), {0.3f, 0.0f, 0.15f, 0.14f, 2.0});
    ExpectFills(lead.Melody(tune, 0.0, 0.5, 0.9f, 0.8), song, "bonus tune");
    Line& sparkle = song.AddLine(Glockenspiel, {0.12f, 0.35f, 0.25f, 0.2f, 2.0});
    Line scratch(Glockenspiel, {});
    scratch.Melody(tune, 0.0, 0.5, 0.8f, 0.9);
    for (const NoteEvent& n : scratch.Notes()) {
        if (n._beat >= 32.0) sparkle.Add(n._beat, n._beats, n._midi + 12, n._velocity);
    }

    Line& arp = song.AddLine(Lead(0.125, 3.5), {0.11f, -0.4f, 0.2f, 0.25f, 0.0});
    Line& bass = song.AddLine(ChipBass, {0.46f, 0.0f, 0.05f, 0.0f, 0.0});
    Line& pad = song.AddLine(StringPad(0.3, 0.6, 1.4), {0.08f, 0.3f, 0.4f, 0.0f, 0.0});
    for (const Span& s : chords) {
        std::vector<int> v = Voicing(s._chord, 67);
        for (int k = 0; k < 16; ++k) {
            size_t i = static_cast<size_t>(k % 4);
            int n = i < 3 ? v[i % v.size()] : v[0] + 12;
            arp.Add(s._beat + 0.25 * k, 0.18, n, k % 4 == 0 ? 0.85f : 0.6f);
        }
        int root = BassNote(s._chord, 34);
        for (int k = 0; k < 8; ++k)
            bass.Add(s._beat + 0.5 * k, 0.4, k % 2 == 0 ? root : root + 12, k % 2 == 0 ? 0.9f : 0.65f);
        for (int n : Voicing(s._chord, 58)) pad.Add(s._beat, s._beats, n, 0.6f);
    }

    const int bars = song.Bars();
    Line& kit = song.AddLine(Drum, {0.55f, 0.0f, 0.08f, 0.0f, 2.0});
    kit.Pattern("X...X...X...X...", drum::kKick, 0.0, 0.25, bars);
    kit.Pattern("....X.......X...", drum::kClap, 0.0, 0.25, bars);
    Line& hats = song.AddLine(Drum, {0.2f, 0.3f, 0.05f, 0.0f, 2.0});
    hats.Pattern("x.o.x.o.x.o.x.o.", drum::kHatClosed, 0.0, 0.25, bars);
    hats.Pattern("..o...o...o...o.", drum::kHatOpen, 0.0, 0.25, bars);
    Line& shaker = song.AddLine(Drum, {0.16f, -0.3f, 0.1f, 0.0f, 2.0});
    shaker.Pattern("oxoxoxoxoxoxoxox", drum::kShaker, 0.0, 0.25, bars);
    Line& cymbals = song.AddLine(Drum, {0.16f, -0.2f, 0.2f, 0.0f, 0.0});
    cymbals.Add(0.0, 1.0, drum::kCrash, 0.7f);
    cymbals.Add(32.0, 1.0, drum::kCrash, 0.7f);

    SongMix mix;
    mix._roomSize = 0.65f;
    mix._damping = 0.45f;
    mix._reverbLevel = 0.8f;
    mix._echoBeats = 0.75;
    mix._echoFeedback = 0.25f;
    mix._echoLevel = 0.4f;
    return song.Render(mix);
}

}  // namespace soundgen::music
