/*
 * Composes seven looping pieces of music and returns each as rendered audio. A piece creates a
 * Song with a fixed number of bars, turns chord text into timed spans, writes its tunes from note
 * text, and then walks the spans to add bass, chords, arpeggios and drums. Positions are beats
 * counted from the start of the loop. Length checks throw std::logic_error when a written part
 * does not fit the bar plan. Line references are held while further lines are added, so the pieces
 * depend on them staying valid, and Render comes last, after the notes and mix settings are in
 * place.
 */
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
    // Counted from the start of the loop, not of the section, so it can be passed to Line::Add as
    // it is.
    double _beat;
    double _beats;
    // Also counted from the start of the loop. Tests such as _bar % 4 or _bar < kCharge + 4 depend
    // on that.
    int _bar;
};

// "F Dm Asus4:2 A:2" from startBar on: one chord per bar unless a length in beats follows the colon.
std::vector<Span> Progression(std::string_view text, int beatsPerBar, int startBar = 0) {
    std::vector<Span> out;
    // The running beat starts at the section's first bar: startBar 8 with 4 beats per bar gives
    // beat 32.
    double beat = static_cast<double>(startBar) * beatsPerBar;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        // Trailing spaces leave start at the end of the text. Without this break an empty token
        // would be parsed as a chord.
        if (i == start) break;
        std::string_view token = text.substr(start, i - start);
        size_t colon = token.find(':');
        // The length may be fractional. std::stod throws when no number follows the colon, so a
        // slip such as "A:" stops the run instead of giving a chord of no length.
        double beats =
            colon == std::string_view::npos ? beatsPerBar : std::stod(std::string(token.substr(colon + 1)));
        // With no colon, substr(0, npos) passes the whole token. The bar is cut down to a whole
        // number, so chords that share a bar get the same one: in 4/4, "Asus4:2 A:2" written at
        // beat 28 gives spans at 28 and 30, and 30 / 4 = 7.5 puts both in bar 7.
        out.push_back(
            {ParseChord(token.substr(0, colon)), beat, beats, static_cast<int>(beat / beatsPerBar)});
        // Each span starts where the one before it ended, so there are no gaps or overlaps. This
        // is why the checks below need to look at the last span alone.
        beat += beats;
    }
    return out;
}

// Three beats over 16 bars give 48; four beats over 40 bars give 160.
double LoopBeats(const Song& song) {
    return static_cast<double>(song.BeatsPerBar()) * song.Bars();
}

// A written line must fill the loop exactly, or the loop would drift against its chords.
void ExpectFills(double endBeat, const Song& song, const char* what) {
    // The tolerance absorbs rounding from adding up many step lengths, while a slip of a single
    // half-beat step still exceeds it by far.
    if (std::fabs(endBeat - LoopBeats(song)) > 1e-9) {
        throw std::logic_error(std::string(what) + " does not fill the loop: " + std::to_string(endBeat) +
                               " beats");
    }
}

// The progression must hold at least one chord, because back() on an empty vector is undefined.
void ExpectFills(const std::vector<Span>& chords, const Song& song, const char* what) {
    ExpectFills(chords.back()._beat + chords.back()._beats, song, what);
}

// Strums the notes one after another, low to high (or high to low for an up-stroke).
enum class Stroke { Down, Up };
void Strum(Line& line, const std::vector<int>& notes, double beat, double beats, float velocity,
           double spread, Stroke stroke) {
    // An up-stroke reads the notes from the back, so the caller must pass them in rising order for
    // the direction to come out right.
    const bool upStroke = stroke == Stroke::Up;
    for (size_t k = 0; k < notes.size(); ++k) {
        size_t idx = upStroke ? notes.size() - 1 - k : k;
        // Each further note starts spread beats later and loses 6% of the full velocity. With
        // spread 0.02, velocity 0.7 and three notes, they start 0, 0.02 and 0.04 beats in at 0.7,
        // 0.658 and 0.616. The lengths are equal, so the notes also end staggered. The fade
        // follows the order of striking, so an up-stroke is loudest on the top note.
        line.Add(beat + spread * static_cast<double>(k), beats, notes[idx],
                 velocity * (1.0f - 0.06f * static_cast<float>(k)));
    }
}

// The chord's tones from low upward over two octaves, for arpeggios.
std::vector<int> ArpNotes(const Chord& chord, int low) {
    // The second voicing is asked for 12 semitones higher and appended, so indices past the first
    // voicing continue upward. A chord of three tones gives six entries, one of four tones gives
    // eight.
    std::vector<int> a = Voicing(chord, low);
    std::vector<int> b = Voicing(chord, low + 12);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Instrument Harp(float brightness, double ring) {
    // The settings are captured by value because the returned function is called long after this
    // one has returned. The same holds for the other instrument makers below.
    return [brightness, ring](const NoteParams& n) { return Pluck(n, brightness, ring, StringStop::Rings); };
}

Instrument DampedPluck(float brightness, double ring) {
    // Differs from Harp in the StringStop alone: the string is stopped shortly after the note's
    // end, which keeps strums and short bass notes from blurring together.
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

// A section's line must end where the next section starts, or the form would drift against its chords.
void ExpectEnds(double endBeat, double beat, const char* what) {
    // Used section by section. When each section ends at the next one's first beat and the last
    // ends at kEnd * 4, the whole loop is covered without a separate ExpectFills.
    if (std::fabs(endBeat - beat) > 1e-9) {
        throw std::logic_error(std::string(what) + " ends at beat " + std::to_string(endBeat) +
                               " instead of " + std::to_string(beat));
    }
}

// As with ExpectFills, the progression must not be empty.
void ExpectEnds(const std::vector<Span>& chords, double beat, const char* what) {
    ExpectEnds(chords.back()._beat + chords.back()._beats, beat, what);
}

// Copies the notes of from that start within [fromBeat, toBeat) onto to, transposed, at one velocity.
void Double(Line& to, const Line& from, double fromBeat, double toBeat, int semitones, float velocity) {
    // Copies what the source holds at the time of the call, so its melody has to be written first.
    // The two lines must be different objects, since adding to the list being walked could
    // invalidate the loop.
    for (const NoteEvent& n : from.Notes()) {
        // The start alone decides: a note on toBeat belongs to the next section and is left out,
        // while one that starts just before it is copied at full length. The source velocity is
        // dropped in favour of the given one.
        if (n._beat >= fromBeat && n._beat < toBeat) to.Add(n._beat, n._beats, n._midi + semitones, velocity);
    }
}

// Holds the chord for its whole span.
void Hold(Line& line, const Span& s, int low, float velocity) {
    // A chord that spans a whole bar therefore sounds without a gap up to the next chord.
    for (int n : Voicing(s._chord, low)) line.Add(s._beat, s._beats, n, velocity);
}

// Root, fifth, octave, fifth on the beats: the skipping bass of a dance.
void BounceBass(Line& line, const Span& s, int low, float velocity) {
    // The pattern is built by fixed intervals from the root, not from the chord's own tones, so 7
    // semitones give a perfect fifth whatever the chord's quality.
    int root = BassNote(s._chord, low);
    const int notes[] = {root, root + 7, root + 12, root + 7};
    // A fractional span is cut down to whole beats. Over four beats at velocity 0.9, beats 1 and 3
    // get 0.9 and beats 2 and 4 get about 0.7; the 0.45-beat length leaves air between the notes.
    for (int k = 0; k < static_cast<int>(s._beats); ++k)
        line.Add(s._beat + k, 0.45, notes[k % 4], k % 2 == 0 ? velocity : velocity * 0.78f);
}

// The chord's tones up and down over two octaves, one note every step beats.
void Arpeggio(Line& line, const Span& s, int low, double step, float accent, float rest) {
    // Eight steps climb to the fifth tone and return to the second, so a repeat begins on the
    // lowest tone without sounding it twice in a row.
    static constexpr int kShape[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    std::vector<int> a = ArpNotes(s._chord, low);
    // Rounded rather than cut, so a quotient that lands a hair under a whole number does not lose
    // the last note. Four beats give 8 notes at step 0.5 and 16 at step 0.25.
    const int steps = static_cast<int>(std::lround(s._beats / step));
    for (int k = 0; k < steps; ++k) {
        // The modulo keeps the index valid for a chord with few tones. The accent returns every
        // eight notes, which is once per 4/4 bar at step 0.5 but twice at step 0.25.
        line.Add(s._beat + step * k, step, a[static_cast<size_t>(kShape[k % 8]) % a.size()],
                 k % 8 == 0 ? accent : rest);
    }
}

// Drops on random chord tones high above the band, split between two lines panned apart; each step
// sounds one with the given chance.
void Sprinkle(Line& left, Line& right, const Span& s, int low, double step, float chance, Rng& rng) {
    // Must not be empty, since the note is picked with a modulo by its size.
    std::vector<int> hi = Voicing(s._chord, low);
    const int steps = static_cast<int>(std::lround(s._beats / step));
    for (int k = 0; k < steps; ++k) {
        // A silent step takes one draw from rng and a sounding step takes more. Changing the
        // chance, the step or the number of spans therefore shifts the later drops drawn from the
        // same generator.
        if (rng.Uniform() < chance) {
            Line& side = rng.Uniform() < 0.5f ? left : right;
            side.Add(s._beat + step * k, step, hi[rng.Next() % hi.size()], rng.Range(0.4f, 0.8f));
        }
    }
}

}  // namespace

Audio Opening() {
    // A lullaby on a music box: waltz time, no drums, a soft string bed and a glockenspiel answer.
    Song song(96.0, 3, 16, 0x0BE1ULL);
    // Sixteen chords of one 3-beat bar each make 48 beats, the length of the loop.
    auto chords = Progression("F Dm Bb C F Am Bb C7 Dm Am Bb F Gm C F C7", 3);
    ExpectFills(chords, song, "opening chords");

    Line& melody = song.AddLine(MusicBox, {0.62f, 0.05f, 0.32f, 0.2f, 5.0});
    // A number after a colon counts steps of the given 0.5 beat, and a note without one takes a
    // single step. A waltz bar thus has to add up to 6: "D6:3 C6:1 Bb5:2" is 3 + 1 + 2 = 6 steps,
    // or 3 beats. Melody returns the beat it ended on, which ExpectFills compares with 48.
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
        // Oom-pah-pah: the bass note falls on the first beat and two upper chord tones follow on
        // beats two and three.
        comp.Add(s._beat, 1.0, BassNote(s._chord, 48), 0.75f);
        std::vector<int> v = Voicing(s._chord, 62);
        for (double b : {1.0, 2.0}) {
            // v[1] and v[2] are read without a modulo, so the chords of this piece must voice to
            // three notes or more.
            comp.Add(s._beat + b, 0.9, v[1], 0.3f);
            comp.Add(s._beat + b, 0.9, v[2], 0.26f);
        }
        // The bed gets louder at bar 8, the same bar in which the glockenspiel answer enters.
        for (int n : Voicing(s._chord, 53)) pad.Add(s._beat, s._beats, n, s._bar < 8 ? 0.55f : 0.8f);
        if (s._bar >= 8) {
            std::vector<int> hi = Voicing(s._chord, 79);
            // The bar number picks the tone, so the answer moves through the chord from bar to
            // bar. With three tones, bar 8 plays index 2 and then 0, and bar 9 plays 0 and then 1.
            // Both notes fall between the beats, clear of the accompaniment.
            answer.Add(s._beat + 1.5, 0.5, hi[s._bar % hi.size()], 0.8f);
            answer.Add(s._beat + 2.5, 0.5, hi[(s._bar + 1) % hi.size()], 0.6f);
        }
    }
    SongMix mix;
    mix._roomSize = 0.86f;
    mix._damping = 0.35f;
    mix._reverbLevel = 1.1f;
    // Half of the 3-beat bar, so repeats of an on-beat note fall between the beats.
    mix._echoBeats = 1.5;
    mix._echoFeedback = 0.3f;
    mix._echoLevel = 0.5f;
    mix._drive = 0.6f;
    return song.Render(mix);
}

Audio Chapter1() {
    // A skipping meadow verse, a lakeside interlude in the relative minor, a glockenspiel bridge over a
    // syncopated strum, and the verse again with the whole band.
    constexpr int kVerse = 0;
    // Section starts are bar numbers, multiplied by 4 to get beats. The melodies, pattern repeats
    // and checks depend on the distances between them, so moving one means rewriting the parts on
    // both sides of it.
    constexpr int kLake = 8;
    constexpr int kBridge = 16;
    constexpr int kReprise = 24;
    constexpr int kEnd = 32;
    Song song(126.0, 4, kEnd, 0xC1ULL);
    for (int bar : {kVerse, kLake, kBridge, kReprise}) song.MarkSection(bar);
    auto verse = Progression("G C G D G C D G", 4, kVerse);
    auto lake = Progression("Em C G D Em Am C D", 4, kLake);
    auto bridge = Progression("C D Bm Em Am D G D7", 4, kBridge);
    auto reprise = Progression("G C G D G C D G", 4, kReprise);
    // The four checks chain together: the sections end at beats 32, 64, 96 and 128, and 128 is the
    // full 32 bars.
    ExpectEnds(verse, kLake * 4.0, "chapter 1 verse chords");
    ExpectEnds(lake, kBridge * 4.0, "chapter 1 lake chords");
    ExpectEnds(bridge, kReprise * 4.0, "chapter 1 bridge chords");
    ExpectEnds(reprise, kEnd * 4.0, "chapter 1 reprise chords");

    // A bar of 4/4 holds eight half-beat steps, rests (r) included: "A5:4 r:2 D5:2" is 4 + 2 + 2.
    // Eight such bars last 32 beats, so the same text fits both the verse and the reprise.
    const char* tune =
        "G5 r B5 r D6:2 B5:2 | C6 r E6 r D6:2 C6:2 | B5 r G5 r A5 B5 G5:2 | A5:4 r:2 D5:2 |"
        "G5 r B5 r D6:2 E6:2 | E6 D6 C6 B5 C6:2 E6:2 | D6:2 C6 B5 A5:2 F#5:2 | G5:4 r:4";
    Line& lead = song.AddLine(Lead(0.25, 6.0), {0.4f, 0.0f, 0.16f, 0.12f, 3.0});
    ExpectEnds(lead.Melody(tune, kVerse * 4.0, 0.5, 0.9f, 0.72), kLake * 4.0, "chapter 1 verse tune");
    ExpectEnds(lead.Melody(tune, kReprise * 4.0, 0.5, 0.95f, 0.72), kEnd * 4.0, "chapter 1 reprise tune");
    // By the lake the tune slows into long flute phrases.
    Line& flute = song.AddLine(Flute, {0.34f, 0.1f, 0.45f, 0.22f, 5.0});
    ExpectEnds(flute.Melody("B4:3 E5 G5:2 F#5:2 | E5:4 G5:2 C6:2 | B5:3 A5 G5:2 D5:2 | F#5:6 A5:2 |"
                            "G5:3 F#5 E5:2 B4:2 | C5:2 E5:2 A5:4 | G5:3 E5 C5:2 E5:2 | D5:4 F#5:2 A5:2",
                            kLake * 4.0, 0.5, 0.85f, 0.96),
               kBridge * 4.0, "chapter 1 lake tune");
    // The bridge rings on glockenspiel and music box in octaves.
    Line& glock = song.AddLine(Glockenspiel, {0.2f, 0.25f, 0.3f, 0.25f, 3.0});
    ExpectEnds(glock.Melody("E6:2 E6 D6 C6:2 E6:2 | D6:2 D6 C6 A5:2 D6:2 | B5:2 B5 A5 F#5:2 B5:2 |"
                            "G5:2 A5 B5 E5:4 | A5 B5 C6 D6 E6:2 C6:2 | D6 C6 B5 A5 F#5:2 A5:2 |"
                            "G5:2 B5:2 D6:2 B5:2 | C6:2 A5:2 F#5:2 D5:2",
                            kBridge * 4.0, 0.5, 0.85f, 0.9),
               kReprise * 4.0, "chapter 1 bridge tune");
    Line& box = song.AddLine(MusicBox, {0.14f, -0.25f, 0.3f, 0.1f, 3.0});
    // Needs the glockenspiel melody above to be written already. The range is the bridge, so the
    // box is silent elsewhere.
    Double(box, glock, kBridge * 4.0, kReprise * 4.0, -12, 0.8f);
    // In the reprise the glockenspiel doubles the lead an octave up and the flute holds a counter line.
    Line& sparkle = song.AddLine(Glockenspiel, {0.14f, 0.3f, 0.25f, 0.2f, 3.0});
    // The lead holds the verse as well as the reprise by now; the beat range 96 to 128 selects the
    // reprise.
    Double(sparkle, lead, kReprise * 4.0, kEnd * 4.0, 12, 0.8f);
    Line& counter = song.AddLine(Flute, {0.16f, -0.3f, 0.4f, 0.1f, 4.0});
    for (const Span& s : reprise) {
        std::vector<int> v = Voicing(s._chord, 64);
        // Two chord tones per bar, one for each half. The length of 1.9 leaves a short gap for the
        // flute to start the next note afresh.
        counter.Add(s._beat, 1.9, v[1], 0.7f);
        counter.Add(s._beat + 2.0, 1.9, v[2 % v.size()], 0.65f);
    }

    Line& bass = song.AddLine(DampedPluck(0.45f, 0.9), {0.5f, -0.05f, 0.1f, 0.0f, 4.0});
    Line& body = song.AddLine(ChipBass, {0.22f, 0.0f, 0.05f, 0.0f, 0.0});
    Line& uke = song.AddLine(DampedPluck(0.75f, 0.6), {0.2f, -0.4f, 0.2f, 0.0f, 5.0});
    Line& pad = song.AddLine(StringPad(0.4, 0.8, 1.2), {0.07f, 0.35f, 0.5f, 0.0f, 0.0});
    // The two sections share one arrangement. The pointer comparison further down tells them
    // apart, which works because the list holds the addresses of the vectors themselves.
    for (const auto* part : {&verse, &reprise}) {
        for (const Span& s : *part) {
            BounceBass(bass, s, 43, 0.9f);
            // The chip bass plays the same notes more quietly under the plucked string.
            BounceBass(body, s, 43, 0.7f);
            std::vector<int> v = Voicing(s._chord, 60);
            for (double off : {0.5, 1.5, 2.5, 3.5})
                Strum(uke, v, s._beat + off, 0.3, 0.7f, 0.02, Stroke::Down);
            Hold(pad, s, 55, part == &verse ? 0.7f : 0.95f);
        }
    }
    // The lake: harp ripples, a plucked upright bass, drops of water and a fuller string bed.
    Line& harp = song.AddLine(Harp(0.5f, 2.2), {0.26f, -0.3f, 0.4f, 0.12f, 6.0});
    Line& upright = song.AddLine(UprightBass, {0.45f, 0.0f, 0.15f, 0.0f, 4.0});
    Line& dropsL = song.AddLine(Bell(1.4, 1.2, 0.8), {0.09f, -0.6f, 0.5f, 0.45f, 0.0});
    Line& dropsR = song.AddLine(Bell(1.4, 1.2, 0.8), {0.09f, 0.6f, 0.5f, 0.45f, 0.0});
    Line& lakePad = song.AddLine(StringPad(0.9, 1.4, 0.8), {0.14f, 0.2f, 0.6f, 0.0f, 0.0});
    // A constant seed, so the drops do not depend on when the program runs.
    Rng water(0x1A4EULL);
    for (const Span& s : lake) {
        // At step 0.5 a 4-beat chord takes exactly one pass of the eight-note shape, with the
        // accent on its first beat.
        Arpeggio(harp, s, 52, 0.5, 0.9f, 0.6f);
        int root = BassNote(s._chord, 40);
        upright.Add(s._beat, 1.8, root, 0.9f);
        // The fifth enters on the off-beat at 2.5 and ends at 3.8, before the next bar's root.
        upright.Add(s._beat + 2.5, 1.3, root + 7, 0.6f);
        Hold(lakePad, s, 55, 0.8f);
        Sprinkle(dropsL, dropsR, s, 84, 0.5, 0.22f, water);
    }
    // The bridge: a bass on a three-three-two rhythm and a syncopated strum around it.
    for (const Span& s : bridge) {
        std::vector<int> v = Voicing(s._chord, 60);
        int root = BassNote(s._chord, 43);
        // Onsets at 0, 1.5 and 3 split the bar into 3, 3 and 2 half-beat steps; the middle note
        // takes the fifth. Comparing doubles with == is sound here, since off holds the very
        // literals it is compared with.
        for (double off : {0.0, 1.5, 3.0}) bass.Add(s._beat + off, 0.6, off == 1.5 ? root + 7 : root, 0.85f);
        for (double off : {0.0, 0.75, 1.5, 2.0, 2.75, 3.5}) {
            // The strums at 0.75 and 2.75, between the half-beats, go upward and the others down,
            // and the first of the bar is the loudest.
            Strum(uke, v, s._beat + off, 0.25, off == 0.0 ? 0.45f : 0.32f, 0.015,
                  off == 0.75 || off == 2.75 ? Stroke::Up : Stroke::Down);
        }
    }

    Line& kit = song.AddLine(Drum, {0.55f, 0.0f, 0.08f, 0.0f, 3.0});
    Line& shaker = song.AddLine(Drum, {0.24f, 0.35f, 0.1f, 0.0f, 4.0});
    Line& hats = song.AddLine(Drum, {0.2f, -0.3f, 0.05f, 0.0f, 3.0});
    for (int bar : {kVerse, kReprise}) {
        // Sixteen characters of 0.25 beat make one 4-beat bar, and the last argument repeats it
        // over the section's eight bars.
        kit.Pattern("X.....x.X.......", drum::kKick, bar * 4.0, 0.25, 8);
        kit.Pattern("....x.......x...", drum::kBrush, bar * 4.0, 0.25, 8);
        kit.Pattern("....o.......o..o", drum::kSnare, bar * 4.0, 0.25, 8);
        shaker.Pattern("oxoxoxoxoxoxoxox", drum::kShaker, bar * 4.0, 0.25, 8);
        hats.Pattern("..x...x...x...x.", drum::kHatClosed, bar * 4.0, 0.25, 8);
    }
    hats.Pattern("x.x.x.x.x.x.x.x.", drum::kHatClosed, kReprise * 4.0, 0.25, 8);
    kit.Pattern("X...............", drum::kKick, kLake * 4.0, 0.25, 8);
    kit.Pattern("........o.......", drum::kBrush, kLake * 4.0, 0.25, 8);
    shaker.Pattern("o...x...o...x...", drum::kShaker, kLake * 4.0, 0.25, 8);
    kit.Pattern("X.....X.....X...", drum::kKick, kBridge * 4.0, 0.25, 8);
    // Seven repeats instead of eight: the clap leaves bar 23 to the tom fill below.
    kit.Pattern("....x.......x...", drum::kClap, kBridge * 4.0, 0.25, 7);
    hats.Pattern("..o...o...o...o.", drum::kHatOpen, kBridge * 4.0, 0.25, 8);
    Line& toms = song.AddLine(Drum, {0.36f, -0.15f, 0.2f, 0.0f, 2.0});
    // The fill falls from high to low: one beat of high toms at 92, one of mid toms at 93, then
    // two beats of low toms from 94 up to 96, where the reprise begins.
    toms.Pattern("x.x.", drum::kTomHigh, (kReprise - 1) * 4.0, 0.25, 1);
    toms.Pattern("x.x.", drum::kTomMid, (kReprise - 1) * 4.0 + 1.0, 0.25, 1);
    toms.Pattern("x.x.X...", drum::kTomLow, (kReprise - 1) * 4.0 + 2.0, 0.25, 1);
    Line& cymbals = song.AddLine(Drum, {0.18f, 0.25f, 0.25f, 0.0f, 0.0});
    // Beat 96, right where the tom fill ends.
    cymbals.Add(kReprise * 4.0, 1.0, drum::kCrash, 0.7f);

    SongMix mix;
    mix._roomSize = 0.7f;
    mix._damping = 0.45f;
    mix._reverbLevel = 0.9f;
    mix._echoBeats = 0.75;
    mix._echoFeedback = 0.25f;
    mix._echoLevel = 0.45f;
    mix._drive = 1.5f;
    return song.Render(mix);
}

Audio Chapter2() {
    // Canyon: a whistled trail theme over boom-chick guitar and hooves, a picked guitar tune on the mesa in
    // the relative major with a walking bass, a still desert night, and a ride home with the brass.
    constexpr int kTrail = 0;
    constexpr int kMesa = 8;
    constexpr int kNight = 16;
    // The night lasts four bars, unlike the eight-bar sections around it, so its melody and
    // patterns are half as long.
    constexpr int kRide = 20;
    constexpr int kEnd = 28;
    Song song(100.0, 4, kEnd, 0xC2ULL);
    for (int bar : {kTrail, kMesa, kNight, kRide}) song.MarkSection(bar);
    auto trail = Progression("Am G F E Am G F E", 4, kTrail);
    auto mesa = Progression("C G Am Em F C Dm E", 4, kMesa);
    auto night = Progression("Dm Am Dm E", 4, kNight);
    auto ride = Progression("Am G F E Dm Am F E7", 4, kRide);
    ExpectEnds(trail, kMesa * 4.0, "chapter 2 trail chords");
    ExpectEnds(mesa, kNight * 4.0, "chapter 2 mesa chords");
    ExpectEnds(night, kRide * 4.0, "chapter 2 night chords");
    ExpectEnds(ride, kEnd * 4.0, "chapter 2 ride chords");

    const char* trailTune =
        "E5:3 A5 C6:2 B5 A5 | B5:4 G5:2 D5:2 | A5:3 G5 F5:2 E5 F5 | E5:6 r:2 |"
        "E5 E5 A5:2 B5 C6 D6:2 | D6:2 C6 B5 G5:4 | F5:2 A5:2 C6:2 B5 A5 | G#5:4 B5:2 E5:2";
    // The first four bars match the trail tune. The last four differ because the chords under them
    // change from Am G F E to Dm Am F E7.
    const char* rideTune =
        "E5:3 A5 C6:2 B5 A5 | B5:4 G5:2 D5:2 | A5:3 G5 F5:2 E5 F5 | E5:6 r:2 |"
        "F5:2 A5:2 D6:3 C6 | C6:2 B5 A5 E5:4 | F5:2 G5 A5 C6:2 B5 A5 | G#5:2 B5:2 E6:3 r";
    Line& whistle = song.AddLine(Whistle, {0.36f, 0.05f, 0.3f, 0.28f, 6.0});
    ExpectEnds(whistle.Melody(trailTune, kTrail * 4.0, 0.5, 0.85f, 0.95), kMesa * 4.0,
               "chapter 2 trail tune");
    ExpectEnds(whistle.Melody(rideTune, kRide * 4.0, 0.5, 0.9f, 0.95), kEnd * 4.0, "chapter 2 ride tune");
    Line& brass = song.AddLine(Brass, {0.2f, -0.2f, 0.3f, 0.05f, 5.0});
    // The range starts at the ride, so the trail verse on the same whistle line stays without
    // brass.
    Double(brass, whistle, kRide * 4.0, kEnd * 4.0, -12, 0.75f);
    // Alone at night the whistle echoes off the canyon walls.
    Line& lonely = song.AddLine(Whistle, {0.32f, -0.1f, 0.45f, 0.6f, 8.0});
    ExpectEnds(
        lonely.Melody("A5:6 G5 F5 | E5:8 | F5:3 E5 D5:2 F5:2 | E5:4 G#5:4", kNight * 4.0, 0.5, 0.8f, 0.9),
        kRide * 4.0, "chapter 2 night tune");
    Line& picked = song.AddLine(Harp(0.4f, 1.3), {0.95f, 0.0f, 0.25f, 0.22f, 5.0});
    ExpectEnds(picked.Melody("E4:2 G4:2 C5:3 B4 | D5:2 B4:2 G4:4 | A4:2 C5:2 E5:3 D5 | B4:6 r:2 |"
                             "A4:2 C5:2 F5:3 E5 | E5:2 D5:2 C5:4 | D5:2 C5:2 A4:2 F4:2 | G#4:4 B4:2 E4:2",
                             kMesa * 4.0, 0.5, 0.9f, 0.9),
               kNight * 4.0, "chapter 2 mesa tune");
    // A breathy flute shadows the picked tune an octave up, so the mesa sings rather than only plucks.
    Line& shadow = song.AddLine(Flute, {0.42f, -0.25f, 0.35f, 0.2f, 6.0});
    // Copied from the picked line, so the tune has to be written before this call.
    Double(shadow, picked, kMesa * 4.0, kNight * 4.0, 12, 0.75f);

    Line& bass = song.AddLine(Harp(0.45f, 1.6), {0.5f, -0.1f, 0.12f, 0.0f, 5.0});
    Line& guitar = song.AddLine(DampedPluck(0.62f, 1.2), {0.26f, -0.35f, 0.22f, 0.05f, 6.0});
    Line& pad = song.AddLine(StringPad(0.7, 1.2, 0.8), {0.08f, 0.4f, 0.5f, 0.0f, 0.0});
    for (const auto* part : {&trail, &ride}) {
        for (const Span& s : *part) {
            // Boom-chick: bass on beats one and three, root and then fifth, with the guitar
            // answering on two and four.
            int root = BassNote(s._chord, 40);
            bass.Add(s._beat, 0.9, root, 0.9f);
            bass.Add(s._beat + 2.0, 0.9, root + 7, 0.75f);
            std::vector<int> v = Voicing(s._chord, 52);
            // Adds the lowest note an octave up as an extra top string, so a three-note chord is
            // strummed with four.
            v.push_back(v.front() + 12);
            Strum(guitar, v, s._beat + 1.0, 0.6, 0.75f, 0.035, Stroke::Down);
            // The short length clears the way for the up-stroke at 3.5: with four strings the last
            // one starts at 3.105 and ends at 3.455.
            Strum(guitar, v, s._beat + 3.0, 0.35, 0.7f, 0.035, Stroke::Down);
            Strum(guitar, v, s._beat + 3.5, 0.35, 0.45f, 0.025, Stroke::Up);
            Hold(pad, s, 57, part == &trail ? 0.6f : 0.85f);
        }
    }
    // The mesa: fingerpicked chords and a bass that walks to the next chord.
    Line& walk = song.AddLine(UprightBass, {0.36f, 0.0f, 0.15f, 0.0f, 4.0});
    // Indices into the chord with its added octave. For tones a, b, c and a+12 the bar runs a c b
    // c a c b a+12, so the added note is the last one picked.
    static constexpr int kPick[8] = {0, 2, 1, 2, 0, 2, 1, 3};
    for (size_t i = 0; i < mesa.size(); ++i) {
        const Span& s = mesa[i];
        // Eight picked notes and four walking notes are written whatever s._beats says, so the
        // chords of this section must stay one bar long.
        std::vector<int> v = Voicing(s._chord, 55);
        v.push_back(v.front() + 12);
        for (int k = 0; k < 8; ++k) {
            guitar.Add(s._beat + 0.5 * k, 0.5, v[static_cast<size_t>(kPick[k]) % v.size()],
                       k % 4 == 0 ? 0.7f : 0.45f);
        }
        int root = BassNote(s._chord, 40);
        // The modulo keeps the index in range for the last chord, which takes the first chord of
        // the mesa as its target.
        int next = BassNote(mesa[(i + 1) % mesa.size()]._chord, 40);
        // A voicing asked for from one semitone above the root cannot begin on the root itself, so
        // its lowest note is the next chord tone up.
        int third = Voicing(s._chord, root + 1).front();
        // The fourth note lies a semitone below the coming root and leads into it. With a major
        // chord on 48 followed by a root on 43, the bar walks 48, 52, 55, 42.
        const int steps[] = {root, third, root + 7, next - 1};
        for (int k = 0; k < 4; ++k) walk.Add(s._beat + k, 0.9, steps[k], k == 0 ? 0.9f : 0.7f);
        Hold(pad, s, 60, 0.75f);
    }
    // The night: long bass notes under a thin string bed.
    Line& nightPad = song.AddLine(StringPad(1.2, 1.8, 0.6), {0.16f, 0.1f, 0.6f, 0.0f, 0.0});
    for (const Span& s : night) {
        // Shares the plucked bass line with the trail and ride, which have no notes in these bars.
        bass.Add(s._beat, 3.5, BassNote(s._chord, 40), 0.8f);
        Hold(nightPad, s, 50, 0.8f);
    }

    Line& hooves = song.AddLine(Drum, {0.26f, 0.4f, 0.15f, 0.1f, 2.0});
    hooves.Pattern("X.xoX.xoX.xoX.xo", drum::kBlockLow, kTrail * 4.0, 0.25, 8);
    hooves.Pattern("....o.......o...", drum::kBlockHigh, kTrail * 4.0, 0.25, 8);
    hooves.Pattern("XxoxXxoxXxoxXxo.", drum::kBlockLow, kRide * 4.0, 0.25, 8);
    hooves.Pattern("..x...x...x...x.", drum::kBlockHigh, kMesa * 4.0, 0.25, 8);
    Line& kit = song.AddLine(Drum, {0.45f, 0.0f, 0.1f, 0.0f, 3.0});
    kit.Pattern("X.......x.......", drum::kKick, kTrail * 4.0, 0.25, 8);
    kit.Pattern("....x.......x...", drum::kBrush, kTrail * 4.0, 0.25, 8);
    kit.Pattern("X.......x.......", drum::kKick, kMesa * 4.0, 0.25, 8);
    kit.Pattern("....x.......x...", drum::kBrush, kMesa * 4.0, 0.25, 8);
    kit.Pattern("X.......x.....x.", drum::kKick, kRide * 4.0, 0.25, 8);
    kit.Pattern("....x.......x...", drum::kSnare, kRide * 4.0, 0.25, 8);
    Line& frame = song.AddLine(Drum, {0.4f, 0.0f, 0.35f, 0.0f, 3.0});
    // Four repeats cover the night exactly; eight would run on into the ride.
    frame.Pattern("X.......o.......", drum::kFrame, kNight * 4.0, 0.25, 4);
    Line& shaker = song.AddLine(Drum, {0.22f, -0.4f, 0.1f, 0.0f, 4.0});
    shaker.Pattern("..o...o...o...o.", drum::kShaker, kTrail * 4.0, 0.25, 8);
    shaker.Pattern("o.x.o.x.o.x.o.x.", drum::kShaker, kRide * 4.0, 0.25, 8);
    Line& cymbals = song.AddLine(Drum, {0.16f, 0.25f, 0.25f, 0.0f, 0.0});
    cymbals.Add(kRide * 4.0, 1.0, drum::kCrash, 0.6f);

    SongMix mix;
    mix._roomSize = 0.8f;
    mix._damping = 0.55f;
    mix._reverbLevel = 0.9f;
    mix._echoBeats = 1.5;
    mix._echoFeedback = 0.38f;
    mix._echoLevel = 0.55f;
    // _drive is not set for this piece, so it keeps whatever value SongMix starts with.
    return song.Render(mix);
}

Audio Chapter3() {
    // Forest at dusk: a flute over harp arpeggios and fireflies, a brighter clearing of music box and
    // pizzicato, a dark low passage at nightfall, and the flute's theme once more with a glockenspiel above.
    constexpr int kPath = 0;
    constexpr int kClearing = 8;
    constexpr int kDusk = 12;
    // The sections are 8, 4, 4 and 4 bars long. Patterns below repeat 8 or 4 times to match, with
    // one exception at dusk.
    constexpr int kHome = 16;
    constexpr int kEnd = 20;
    Song song(78.0, 4, kEnd, 0xC3ULL);
    for (int bar : {kPath, kClearing, kDusk, kHome}) song.MarkSection(bar);
    auto path = Progression("Em Cmaj7 Am7 B7 Em D Cmaj7 B7", 4, kPath);
    auto clearing = Progression("Cmaj7 G/B Am7 D", 4, kClearing);
    auto dusk = Progression("Am Em/G Cmaj7 B7", 4, kDusk);
    auto home = Progression("Em Cmaj7 Am7 B7", 4, kHome);
    ExpectEnds(path, kClearing * 4.0, "chapter 3 path chords");
    ExpectEnds(clearing, kDusk * 4.0, "chapter 3 clearing chords");
    ExpectEnds(dusk, kHome * 4.0, "chapter 3 dusk chords");
    ExpectEnds(home, kEnd * 4.0, "chapter 3 home chords");

    Line& flute = song.AddLine(Flute, {0.34f, 0.1f, 0.45f, 0.25f, 8.0});
    ExpectEnds(flute.Melody("r:2 B4:2 E5:2 F#5:2 | G5:6 E5:2 | A5:3 G5 E5:2 C5:2 | D#5:6 r:2 |"
                            "r:2 E5:2 G5:2 B5:2 | A5:4 F#5:2 D5:2 | E5:3 G5 B5:2 A5:2 | F#5:6 D#5:2",
                            kPath * 4.0, 0.5, 0.85f, 0.97),
               kClearing * 4.0, "chapter 3 path tune");
    // The flute rests during the clearing: its first melody ends at beat 32 and this one starts at
    // 48, while the music box carries the tune between them.
    ExpectEnds(flute.Melody("E4:4 A4:2 C5:2 | B4:6 G4:2 | E5:3 D5 C5:2 B4:2 | D#5:4 F#5:2 B4:2", kDusk * 4.0,
                            0.5, 0.8f, 0.97),
               kHome * 4.0, "chapter 3 dusk tune");
    // The opening phrase again, except that its last bar fills the closing rest with B4.
    ExpectEnds(flute.Melody("r:2 B4:2 E5:2 F#5:2 | G5:6 E5:2 | A5:3 G5 E5:2 C5:2 | D#5:6 B4:2", kHome * 4.0,
                            0.5, 0.9f, 0.97),
               kEnd * 4.0, "chapter 3 home tune");
    Line& glock = song.AddLine(Glockenspiel, {0.13f, 0.35f, 0.4f, 0.3f, 4.0});
    // Takes the flute notes from beat 64 on, so it must come after the home tune is written.
    Double(glock, flute, kHome * 4.0, kEnd * 4.0, 12, 0.7f);
    Line& box = song.AddLine(MusicBox, {0.3f, -0.1f, 0.4f, 0.25f, 4.0});
    ExpectEnds(box.Melody("E6:2 G6:2 E6 D6 C6:2 | D6:3 B5 G5:2 B5:2 | C6:2 E6:2 A6:3 G6 | F#6:4 E6:2 D6:2",
                          kClearing * 4.0, 0.5, 0.85f, 1.0),
               kDusk * 4.0, "chapter 3 clearing tune");

    Line& harp = song.AddLine(Harp(0.5f, 2.6), {0.24f, -0.3f, 0.45f, 0.12f, 6.0});
    Line& pad = song.AddLine(StringPad(1.1, 1.8, 0.7), {0.17f, 0.2f, 0.6f, 0.0f, 0.0});
    Line& bass = song.AddLine(UprightBass, {0.42f, 0.0f, 0.15f, 0.0f, 5.0});
    Line& firefliesL = song.AddLine(MusicBox, {0.1f, -0.65f, 0.5f, 0.5f, 0.0});
    Line& firefliesR = song.AddLine(MusicBox, {0.1f, 0.65f, 0.5f, 0.5f, 0.0});
    // One generator serves the path and then the home section, so the home drops depend on how
    // many draws the path used up.
    Rng sky(0xF1EF1ULL);
    for (const auto* part : {&path, &home}) {
        for (const Span& s : *part) {
            // Back home the harp doubles its pace.
            Arpeggio(harp, s, 52, part == &path ? 0.5 : 0.25, 0.9f, part == &path ? 0.6f : 0.45f);
            // The range of the pad starts at the same note as the harp's, 52, and both follow the
            // same chord.
            Hold(pad, s, 52, 0.7f);
            int root = BassNote(s._chord, 40);
            bass.Add(s._beat, 1.8, root, 0.9f);
            bass.Add(s._beat + 2.5, 1.2, root + 7, 0.6f);
            Sprinkle(firefliesL, firefliesR, s, 84, 0.5, 0.3f, sky);
        }
    }
    // The clearing: pizzicato strings in a dotted lilt.
    Line& pizz = song.AddLine(DampedPluck(0.55f, 0.7), {0.3f, 0.3f, 0.35f, 0.05f, 5.0});
    for (const Span& s : clearing) {
        std::vector<int> v = Voicing(s._chord, 55);
        const double at[] = {0.0, 0.75, 1.0, 2.0, 2.75, 3.0};
        // Stepping through the voicing by two gives tones 0 2 1 0 2 1 for a three-note chord and 0
        // 2 0 2 0 2 for a four-note one. The accents fall on k = 0 and 3, which are beats one and
        // three of the bar.
        for (size_t k = 0; k < 6; ++k)
            pizz.Add(s._beat + at[k], 0.3, v[(k * 2) % v.size()], k % 3 == 0 ? 0.8f : 0.55f);
        bass.Add(s._beat, 0.9, BassNote(s._chord, 40), 0.85f);
        bass.Add(s._beat + 2.0, 0.9, BassNote(s._chord, 40) + 7, 0.65f);
        Hold(pad, s, 60, 0.55f);
    }
    // Nightfall: a low bowed bed, a held bass and timpani far away.
    Line& cello = song.AddLine(StringPad(0.5, 1.5, 0.5), {0.3f, -0.1f, 0.5f, 0.0f, 0.0});
    Line& timpani = song.AddLine(Timpani, {0.3f, 0.0f, 0.4f, 0.0f, 0.0});
    for (const Span& s : dusk) {
        Hold(cello, s, 45, 0.8f);
        // The bass range starts an octave lower than in the other sections (28 instead of 40),
        // which darkens the passage.
        bass.Add(s._beat, 3.6, BassNote(s._chord, 28), 0.8f);
        timpani.Add(s._beat, 2.0, BassNote(s._chord, 40), 0.6f);
    }
    // A roll over the last two beats before home: eight hits from beat 62 to 64, rising in
    // velocity from 0.25 to 0.67. Note 47 is a B, the root of the B7 chord in that bar.
    for (int k = 0; k < 8; ++k)
        timpani.Add((kHome - 1) * 4.0 + 2.0 + 0.25 * k, 0.25, 47, 0.25f + 0.06f * static_cast<float>(k));

    Line& drums = song.AddLine(Drum, {0.5f, 0.0f, 0.3f, 0.0f, 4.0});
    drums.Pattern("X.....o.....x...", drum::kFrame, kPath * 4.0, 0.25, 8);
    drums.Pattern("X.....o.x...x.o.", drum::kFrame, kHome * 4.0, 0.25, 4);
    // Three repeats for a four-bar section, which leaves the last bar to the timpani roll.
    drums.Pattern("X...............", drum::kFrame, kDusk * 4.0, 0.25, 3);
    Line& shaker = song.AddLine(Drum, {0.16f, 0.3f, 0.3f, 0.0f, 6.0});
    shaker.Pattern("..o...o...o...o.", drum::kShaker, kPath * 4.0, 0.25, 8);
    shaker.Pattern("oxoooxoooxoooxoo", drum::kShaker, kClearing * 4.0, 0.25, 4);
    shaker.Pattern("o.x.o.x.o.x.o.x.", drum::kShaker, kHome * 4.0, 0.25, 4);
    Line& brush = song.AddLine(Drum, {0.3f, -0.2f, 0.25f, 0.0f, 4.0});
    brush.Pattern("....o.......o...", drum::kBrush, kClearing * 4.0, 0.25, 4);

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
    // Boss battle: the attack theme on chip lead and strings, the counter-attack on brass, a half-time
    // stand-off over the flat second, a charge that builds on snare and arpeggios, and the final attack with
    // everything at once.
    constexpr int kAttack = 0;
    constexpr int kCounter = 8;
    constexpr int kStandoff = 16;
    constexpr int kCharge = 24;
    constexpr int kFinal = 32;
    constexpr int kEnd = 40;
    Song song(148.0, 4, kEnd, 0xB055ULL);
    for (int bar : {kAttack, kCounter, kStandoff, kCharge, kFinal}) song.MarkSection(bar);
    auto attack = Progression("Cm Cm Ab Bb Cm Cm Ab G", 4, kAttack);
    auto counter = Progression("Fm Fm Ab Bb Cm Ab Fm G7", 4, kCounter);
    auto standoff = Progression("Cm Db Cm Db Ab Fm G G7", 4, kStandoff);
    auto charge = Progression("Cm Bb Ab G Cm Bb Ab G7", 4, kCharge);
    // final is a keyword in class and virtual function declarations alone, so it is a valid
    // variable name here.
    auto final = Progression("Cm Cm Ab Bb Cm Cm Ab G", 4, kFinal);
    ExpectEnds(attack, kCounter * 4.0, "boss attack chords");
    ExpectEnds(counter, kStandoff * 4.0, "boss counter chords");
    ExpectEnds(standoff, kCharge * 4.0, "boss stand-off chords");
    ExpectEnds(charge, kFinal * 4.0, "boss charge chords");
    ExpectEnds(final, kEnd * 4.0, "boss final chords");

    // Eight bars of eight half-beat steps, played at the start and again in the final section.
    // Both chord progressions are the same, so the tune fits each of them.
    const char* attackTune =
        "C5:2 C5 D5 Eb5:2 G5:2 | F5 Eb5 D5:2 C5:4 | Eb5:2 Eb5 F5 G5:2 Ab5:2 | Bb5:3 Ab5 G5:2 F5:2 |"
        "G5:2 G5 Ab5 G5:2 Eb5:2 | F5 Eb5 D5 Eb5 C5:4 | C6:2 Bb5:2 Ab5:2 G5:2 | G5:4 B4:2 D5:2";
    const char* counterTune =
        "F5:2 Ab5:2 C6:2 Ab5:2 | G5:2 F5:2 Eb5:2 C5:2 | Ab5:2 G5 F5 Eb5:2 C5:2 | D5:2 F5:2 Bb5:4 |"
        "C6:3 Bb5 G5:2 Eb5:2 | Ab5:3 G5 Eb5:2 C5:2 | F5:2 Eb5:2 D5:2 C5:2 | B4:2 D5:2 F5:2 G5:2";
    Line& lead = song.AddLine(Lead(0.5, 4.5), {0.3f, 0.0f, 0.18f, 0.1f, 2.0});
    ExpectEnds(lead.Melody(attackTune, kAttack * 4.0, 0.5, 0.9f, 0.85), kCounter * 4.0, "boss attack tune");
    ExpectEnds(lead.Melody(attackTune, kFinal * 4.0, 0.5, 0.95f, 0.85), kEnd * 4.0, "boss final tune");
    // The attack of 0.04 is far shorter than on the held pads, because this line has to keep up
    // with the lead's half-beat notes.
    Line& doubling = song.AddLine(StringPad(0.04, 0.2, 1.6), {0.16f, 0.2f, 0.3f, 0.0f, 0.0});
    Double(doubling, lead, kAttack * 4.0, kCounter * 4.0, 0, 0.8f);
    Double(doubling, lead, kFinal * 4.0, kEnd * 4.0, 0, 0.85f);
    Line& horns = song.AddLine(Brass, {0.5f, -0.15f, 0.3f, 0.05f, 4.0});
    ExpectEnds(horns.Melody(counterTune, kCounter * 4.0, 0.5, 0.9f, 0.9), kStandoff * 4.0,
               "boss counter tune");
    // In the stand-off the horns hold long notes that pull against the flat second.
    ExpectEnds(horns.Melody("C5:8 | Db5:8 | Eb5:4 G5:4 | F5:8 | Eb5:8 | F5:4 Ab5:4 | G5:8 | B4:4 D5:4",
                            kStandoff * 4.0, 0.5, 0.8f, 0.95),
               kCharge * 4.0, "boss stand-off tune");
    Double(horns, lead, kFinal * 4.0, kEnd * 4.0, -12, 0.45f);
    Line& chirp = song.AddLine(Lead(0.25, 3.0), {0.1f, 0.35f, 0.2f, 0.15f, 0.0});
    // At this point the horns hold the counter tune, the stand-off and the copied final attack.
    // The range from beat 32 to 64 picks out the counter tune.
    Double(chirp, horns, kCounter * 4.0, kStandoff * 4.0, 12, 0.6f);

    Line& bass = song.AddLine(SawBass, {0.34f, 0.0f, 0.05f, 0.0f, 2.0});
    Line& ostinato = song.AddLine(StringsStaccato, {0.2f, -0.35f, 0.25f, 0.0f, 3.0});
    Line& brass = song.AddLine(Brass, {0.22f, 0.3f, 0.3f, 0.0f, 6.0});
    Line& timpani = song.AddLine(Timpani, {0.3f, 0.0f, 0.3f, 0.0f, 0.0});
    static constexpr int kOstinato[4] = {0, 2, 1, 2};
    // Three sections share bass and ostinato. Whatever stands below the continue further down
    // applies to the attack and the final alone.
    for (const auto* part : {&attack, &counter, &final}) {
        for (const Span& s : *part) {
            int root = BassNote(s._chord, 36);
            for (int k = 0; k < 8; ++k) {
                // The octave jumps come at beats 1.5 and 3 of the bar and break up the steady
                // eighth notes.
                int n = (k == 3 || k == 6) ? root + 12 : root;
                bass.Add(s._beat + 0.5 * k, 0.42, n, k % 2 == 0 ? 0.95f : 0.7f);
            }
            std::vector<int> v = Voicing(s._chord, 60);
            for (int k = 0; k < 16; ++k) {
                ostinato.Add(s._beat + 0.25 * k, 0.2, v[static_cast<size_t>(kOstinato[k % 4]) % v.size()],
                             k % 4 == 0 ? 0.9f : 0.55f);
            }
            // The counter section skips the brass stabs and timpani, since the horns carry its
            // tune. Anything meant for the three sections alike has to be added above this line.
            if (part == &counter) continue;
            std::vector<int> stab = Voicing(s._chord, 55);
            // Even bars get one long chord on the downbeat, odd bars a short push at 2.5 into a
            // longer hit at 3. The bar counts from the start of the loop, and since the attack
            // starts at bar 0 and the final at bar 32, the two line up alike.
            if (s._bar % 2 == 0) {
                for (int n : stab) brass.Add(s._beat, 1.4, n, 0.8f);
            } else {
                for (int n : stab) brass.Add(s._beat + 2.5, 0.45, n, 0.6f);
                for (int n : stab) brass.Add(s._beat + 3.0, 0.9, n, 0.7f);
            }
            // Strikes in bars 0 and 4 of the attack and in bars 32 and 36 of the final.
            if (s._bar % 4 == 0) timpani.Add(s._beat, 2.0, BassNote(s._chord, 36), 0.9f);
        }
    }
    // The stand-off: low strings held, a tremolo on the root and the timpani as a heartbeat.
    Line& low = song.AddLine(StringPad(0.3, 0.8, 0.8), {0.22f, 0.1f, 0.4f, 0.0f, 0.0});
    for (const Span& s : standoff) {
        Hold(low, s, 48, 0.8f);
        // The bass, the tremolo two octaves up and the timpani share this root, so the three move
        // together when the chord shifts to the flat second.
        int root = BassNote(s._chord, 36);
        bass.Add(s._beat, 1.8, root, 0.8f);
        bass.Add(s._beat + 2.0, 1.8, root, 0.7f);
        for (int k = 0; k < 16; ++k)
            ostinato.Add(s._beat + 0.25 * k, 0.2, root + 24, k % 4 == 0 ? 0.7f : 0.4f);
        timpani.Add(s._beat, 0.9, root, 0.8f);
        timpani.Add(s._beat + 0.75, 0.9, root, 0.5f);
        timpani.Add(s._beat + 2.0, 0.9, root, 0.7f);
    }
    // The charge: sixteenth arpeggios climbing through the chords over an octave bass.
    Line& arp = song.AddLine(Lead(0.25, 4.0), {0.36f, -0.3f, 0.2f, 0.2f, 0.0});
    for (const Span& s : charge) {
        // The second half climbs a fifth higher.
        std::vector<int> a = ArpNotes(s._chord, s._bar < kCharge + 4 ? 60 : 67);
        // The index runs upward and wraps, restarting in each bar. Six tones give two full climbs
        // and the first four notes of a third; eight tones, as from a four-note chord, give
        // exactly two climbs.
        for (int k = 0; k < 16; ++k)
            arp.Add(s._beat + 0.25 * k, 0.2, a[static_cast<size_t>(k) % a.size()], 0.7f);
        int root = BassNote(s._chord, 36);
        for (int k = 0; k < 8; ++k) bass.Add(s._beat + 0.5 * k, 0.42, k % 2 == 0 ? root : root + 12, 0.9f);
        // The brass pushes on the last half beat join in for the second half of the charge,
        // together with the higher arpeggio.
        if (s._bar >= kCharge + 4) {
            for (int n : Voicing(s._chord, 55)) brass.Add(s._beat + 3.5, 0.45, n, 0.7f);
        }
    }

    Line& kit = song.AddLine(Drum, {0.58f, 0.0f, 0.12f, 0.0f, 2.0});
    Line& hats = song.AddLine(Drum, {0.22f, 0.3f, 0.05f, 0.0f, 2.0});
    for (int bar : {kAttack, kCounter, kFinal}) {
        kit.Pattern("X.....x.X.x.....", drum::kKick, bar * 4.0, 0.25, 8);
        kit.Pattern("....X.......X...", drum::kSnare, bar * 4.0, 0.25, 8);
        hats.Pattern("x.o.x.o.x.o.x.o.", drum::kHatClosed, bar * 4.0, 0.25, 8);
    }
    hats.Pattern("..x...x...x...x.", drum::kHatOpen, kFinal * 4.0, 0.25, 8);
    kit.Pattern("X.......X.......", drum::kKick, kStandoff * 4.0, 0.25, 8);
    kit.Pattern("........X.......", drum::kSnare, kStandoff * 4.0, 0.25, 8);
    kit.Pattern("X...X...X...X...", drum::kKick, kCharge * 4.0, 0.25, 8);
    // Two four-bar patterns build the charge: four sparse bars first, then from beat 112 a snare
    // hit on each sixteenth.
    kit.Pattern("o.o.o.o.x.x.x.x.", drum::kSnare, kCharge * 4.0, 0.25, 4);
    kit.Pattern("xoxoxoxoXxXxXxXx", drum::kSnare, (kCharge + 4) * 4.0, 0.25, 4);
    hats.Pattern("xxxxxxxxxxxxxxxx", drum::kHatClosed, kCharge * 4.0, 0.25, 8);
    Line& toms = song.AddLine(Drum, {0.42f, -0.2f, 0.2f, 0.0f, 2.0});
    // One-beat fills at the end of bars 7, 15 and 39. The three patterns interlock over the four
    // sixteenths: high, high, mid, low. In bar 7 these fall at 31, 31.25, 31.5 and 31.75, just
    // before the next section at 32; the one in bar 39 leads back to the start of the loop.
    for (int bar : {kCounter - 1, kStandoff - 1, kEnd - 1}) {
        double b = bar * 4.0 + 3.0;
        toms.Pattern("xx..", drum::kTomHigh, b, 0.25, 1);
        toms.Pattern("..x.", drum::kTomMid, b, 0.25, 1);
        toms.Pattern("...X", drum::kTomLow, b, 0.25, 1);
    }
    // Half-way fills in the fourth bar of each section: eight sixteenths starting at the third
    // beat reach exactly to the end of the bar.
    for (int bar : {kAttack + 3, kCounter + 3, kFinal + 3})
        toms.Pattern("..x.x.xX", drum::kTomLow, bar * 4.0 + 2.0, 0.25, 1);
    Line& cymbals = song.AddLine(Drum, {0.2f, 0.25f, 0.25f, 0.0f, 0.0});
    // The charge is left out, so it starts without a crash.
    for (int bar : {kAttack, kCounter, kStandoff, kFinal}) cymbals.Add(bar * 4.0, 1.0, drum::kCrash, 0.7f);
    // Swell takes a length instead of a pitch, so a small lambda passes on the note's fields and
    // ignores its MIDI number.
    Line& swells = song.AddLine([](const NoteParams& n) { return Swell(n._velocity, n._seconds, n._seed); },
                                {0.22f, 0.0f, 0.4f, 0.0f, 0.0});
    // Starts at beat 124 and lasts four beats, so the swell peaks at 128, where the final attack
    // enters. The 0 is a placeholder pitch.
    swells.Add((kFinal - 1) * 4.0, 4.0, 0, 0.8f);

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
    // Thirteen chords in twelve bars, because Asus4 and A share bar 7 with two beats each.
    auto chords = Progression("D A/C# Bm G D/F# G A Asus4:2 A:2 Bm G Em7 A7", 4);
    ExpectFills(chords, song, "next chapter chords");
    const char* tune =
        "D5:2 F#5:2 A5:4 | C#5:2 E5:2 A5:4 | B4:2 D5:2 F#5:2 B5:2 | A5:2 G5:2 D5:4 |"
        "F#5:2 A5:2 D6:4 | D6:2 E6:2 B5:4 | C#6:2 D6:2 E6:4 | D6:4 C#6:4 |"
        "F#6:4 E6:2 D6:2 | D6:2 B5:2 G5:2 B5:2 | E6:4 D6:2 B5:2 | C#6:2 B5:2 A5:2 E5:2";
    Line& bells = song.AddLine(Bell(2.0, 2.2, 1.3), {0.3f, 0.1f, 0.35f, 0.2f, 3.0});
    ExpectFills(bells.Melody(tune, 0.0, 0.5, 0.85f, 0.95), song, "next chapter tune");
    Line& flute = song.AddLine(Flute, {0.2f, -0.15f, 0.4f, 0.1f, 4.0});
    // Built on its own instead of through the song, so it is never heard. It serves to turn the
    // tune text into notes with their own beats, lengths and velocities.
    Line scratch(Flute, {});
    scratch.Melody(tune, 0.0, 0.5, 0.8f, 0.96);
    for (const NoteEvent& n : scratch.Notes()) {
        // Beat 16 is the start of the fifth bar, so the flute joins the bells after four bars on
        // their own.
        if (n._beat >= 16.0) flute.Add(n._beat, n._beats, n._midi, n._velocity);
    }

    Line& piano = song.AddLine(EPiano, {0.26f, -0.25f, 0.3f, 0.08f, 5.0});
    Line& strings = song.AddLine(StringPad(0.6, 1.4, 1.1), {0.2f, 0.3f, 0.55f, 0.0f, 0.0});
    Line& cello = song.AddLine(StringPad(0.12, 0.5, 0.7), {0.3f, 0.0f, 0.25f, 0.0f, 0.0});
    Line& pluck = song.AddLine(UprightBass, {0.25f, 0.0f, 0.15f, 0.0f, 3.0});
    // Read below without a modulo on k, so a chord may take eight steps at most, which is four
    // beats.
    static constexpr int kBroken[8] = {0, 2, 1, 2, 0, 2, 1, 2};
    for (const Span& s : chords) {
        std::vector<int> v = Voicing(s._chord, 57);
        // Two notes per beat: a full bar gives 8 steps and the two-beat chords give 4, so those
        // play the first half of the pattern.
        int steps = static_cast<int>(s._beats * 2.0);
        for (int k = 0; k < steps; ++k) {
            piano.Add(s._beat + 0.5 * k, 0.9, v[static_cast<size_t>(kBroken[k]) % v.size()],
                      k % 4 == 0 ? 0.8f : 0.55f);
        }
        // The strings grow over the loop and settle again in its last bars.
        float swell = 0.45f + 0.5f * static_cast<float>(std::sin(kPi * (s._bar + 0.5) / 12.0));
        // The velocity traces half a sine wave over the twelve bars: about 0.52 in bar 0, 0.95 in
        // bars 5 and 6, and 0.52 again in bar 11, so the end of the loop meets its beginning at
        // the same level. The 12 repeats the song's bar count and has to change with it.
        for (int n : Voicing(s._chord, 62)) strings.Add(s._beat, s._beats, n, swell);
        int bass = BassNote(s._chord, 38);
        cello.Add(s._beat, s._beats, bass, 0.8f);
        pluck.Add(s._beat, 1.5, bass, 0.8f);
        // A two-beat chord gets one pluck alone. A second one 2.5 beats in would sound the old
        // bass under the next chord: for Asus4 at beat 28 it would fall at 30.5, where A already
        // holds.
        if (s._beats > 2.0) pluck.Add(s._beat + 2.5, 1.0, bass, 0.55f);
    }

    const int bars = song.Bars();
    Line& timpani = song.AddLine(Timpani, {0.28f, 0.0f, 0.35f, 0.0f, 0.0});
    // Note 38 is a D, which belongs to the chord in each of these bars: D, D/F# and Bm.
    for (int bar : {0, 4, 8}) timpani.Add(bar * 4.0, 2.0, 38, 0.85f);
    // A roll from beat 30 to 32, with velocity growing from 0.3 to 0.79. Note 45 is an A, the root
    // of the chord that starts at beat 30.
    for (int k = 0; k < 8; ++k)
        timpani.Add(7 * 4.0 + 2.0 + 0.25 * k, 0.25, 45, 0.3f + 0.07f * static_cast<float>(k));
    Line& kit = song.AddLine(Drum, {0.42f, 0.0f, 0.15f, 0.0f, 3.0});
    // Enters at beat 16 with the flute, hence the four bars taken off the repeats. The shaker
    // follows at beat 32 for the last four bars.
    kit.Pattern("X.......x.......", drum::kKick, 16.0, 0.25, bars - 4);
    kit.Pattern("....o.......o...", drum::kBrush, 16.0, 0.25, bars - 4);
    Line& shaker = song.AddLine(Drum, {0.2f, 0.35f, 0.2f, 0.0f, 4.0});
    shaker.Pattern("o.x.o.x.o.x.o.x.", drum::kShaker, 32.0, 0.25, 4);
    Line& swells = song.AddLine([](const NoteParams& n) { return Swell(n._velocity, n._seconds, n._seed); },
                                {0.22f, 0.0f, 0.4f, 0.0f, 0.0});
    // Each lasts two beats and peaks at its end: the first at beat 32 with the timpani roll, the
    // second at 48, where the loop starts over.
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
    // Coin rush: the chip tune over sixteenth arpeggios and four-on-the-floor, its second half with the
    // glockenspiel, a lift into C major with bells and a shower of coins, a half-time breather on electric
    // piano, and the rush once more with everything.
    constexpr int kRush = 0;
    constexpr int kRun = 8;
    constexpr int kShower = 16;
    constexpr int kBreather = 24;
    constexpr int kFinale = 32;
    constexpr int kEnd = 40;
    Song song(156.0, 4, kEnd, 0xB0B5ULL);
    for (int bar : {kRush, kRun, kShower, kBreather, kFinale}) song.MarkSection(bar);
    auto rush = Progression("Bb Gm Eb F Bb Gm Eb F", 4, kRush);
    auto run = Progression("Eb F Dm Gm Eb F Bb F7", 4, kRun);
    auto shower = Progression("C Am F G C Am F G", 4, kShower);
    auto breather = Progression("Gm Eb Bb F Gm Eb Cm F7", 4, kBreather);
    auto finale = Progression("Bb Gm Eb F Bb Gm Eb F", 4, kFinale);
    ExpectEnds(rush, kRun * 4.0, "bonus rush chords");
    ExpectEnds(run, kShower * 4.0, "bonus run chords");
    ExpectEnds(shower, kBreather * 4.0, "bonus shower chords");
    ExpectEnds(breather, kFinale * 4.0, "bonus breather chords");
    ExpectEnds(finale, kEnd * 4.0, "bonus finale chords");

    // Used for the rush and the finale, whose chords are the same. A bar adds up to eight
    // half-beat steps, for example "C6:2 A5:2 F5:2 r:2".
    const char* rushTune =
        "F5 Bb5 D6 F6:2 D6 Bb5:2 | G5 Bb5 D6 G6:2 F6 D6:2 | Eb6 D6 C6 Bb5 G5:2 Bb5:2 | C6:2 A5:2 F5:2 r:2 |"
        "D6 D6 F6:2 D6 C6 Bb5:2 | Bb5 A5 G5:2 D6:2 Bb5:2 | G5 Bb5 Eb6:2 D6 C6 Bb5:2 | A5:2 C6:2 F6:2 r:2";
    const char* runTune =
        "G6:2 F6 Eb6 D6:2 Eb6:2 | F6:2 Eb6 D6 C6:2 A5:2 | D6:2 C6 Bb5 A5:2 F5:2 | G5 A5 Bb5 C6 D6:4 |"
        "Eb6:2 G6:2 Eb6:2 Bb5:2 | F6:2 C6:2 A5:2 F5:2 | Bb5 D6 F6 D6 Bb5 D6 F6:2 | Eb6:2 C6:2 A5:2 F5:2";
    Line& lead = song.AddLine(Lead(0.25, 5.0), {0.38f, 0.0f, 0.15f, 0.14f, 2.0});
    ExpectEnds(lead.Melody(rushTune, kRush * 4.0, 0.5, 0.9f, 0.8), kRun * 4.0, "bonus rush tune");
    ExpectEnds(lead.Melody(runTune, kRun * 4.0, 0.5, 0.9f, 0.8), kShower * 4.0, "bonus run tune");
    ExpectEnds(lead.Melody(rushTune, kFinale * 4.0, 0.5, 0.95f, 0.8), kEnd * 4.0, "bonus finale tune");
    Line& sparkle = song.AddLine(Glockenspiel, {0.12f, 0.35f, 0.25f, 0.2f, 2.0});
    // By now the lead holds the rush, the run and the finale. The rush is not copied, so the
    // glockenspiel enters at bar 8.
    Double(sparkle, lead, kRun * 4.0, kShower * 4.0, 12, 0.8f);
    Double(sparkle, lead, kFinale * 4.0, kEnd * 4.0, 12, 0.85f);
    // The shower and the breather sing on bells.
    Line& bells = song.AddLine(Bell(2.0, 2.4, 1.0), {0.2f, 0.1f, 0.3f, 0.25f, 2.0});
    ExpectEnds(bells.Melody("G5 C6 E6 G6:2 E6 C6:2 | A5 C6 E6 A6:2 G6 E6:2 | F6 E6 D6 C6 A5:2 C6:2 |"
                            "D6:2 B5:2 G5:2 r:2 | E6 E6 G6:2 E6 D6 C6:2 | C6 B5 A5:2 E6:2 C6:2 |"
                            "A5 C6 F6:2 E6 D6 C6:2 | B5:2 D6:2 G6:2 r:2",
                            kShower * 4.0, 0.5, 0.9f, 0.9),
               kBreather * 4.0, "bonus shower tune");
    ExpectEnds(bells.Melody("D6:4 Bb5:2 G5:2 | G5:4 Bb5:2 Eb6:2 | F6:4 D6:2 Bb5:2 | C6:6 A5:2 |"
                            "Bb5:4 D6:2 G6:2 | G6:4 F6:2 Eb6:2 | Eb6:4 D6:2 C6:2 | A5:2 C6:2 Eb6:2 F6:2",
                            kBreather * 4.0, 0.5, 0.85f, 0.95),
               kFinale * 4.0, "bonus breather tune");

    Line& arp = song.AddLine(Lead(0.125, 3.5), {0.11f, -0.4f, 0.2f, 0.25f, 0.0});
    Line& bass = song.AddLine(ChipBass, {0.46f, 0.0f, 0.05f, 0.0f, 0.0});
    Line& pad = song.AddLine(StringPad(0.3, 0.6, 1.4), {0.08f, 0.3f, 0.4f, 0.0f, 0.0});
    for (const auto* part : {&rush, &finale}) {
        for (const Span& s : *part) {
            std::vector<int> v = Voicing(s._chord, 67);
            for (int k = 0; k < 16; ++k) {
                size_t i = static_cast<size_t>(k % 4);
                // Three chord tones and then the lowest one an octave up, four times per bar. This
                // keeps the figure four notes long whatever the size of the voicing.
                int n = i < 3 ? v[i % v.size()] : v[0] + 12;
                arp.Add(s._beat + 0.25 * k, 0.18, n, k % 4 == 0 ? 0.85f : 0.6f);
            }
            int root = BassNote(s._chord, 34);
            // Octave bounce in half-beat steps: the root on the beat, the octave above it, more
            // softly, between the beats.
            for (int k = 0; k < 8; ++k)
                bass.Add(s._beat + 0.5 * k, 0.4, k % 2 == 0 ? root : root + 12, k % 2 == 0 ? 0.9f : 0.65f);
            Hold(pad, s, 58, 0.6f);
        }
    }
    // The run: off-beat chord stabs and a bass that skips ahead of the beat.
    Line& stabs = song.AddLine(Lead(0.5, 2.5), {0.12f, 0.4f, 0.25f, 0.1f, 2.0});
    for (const Span& s : run) {
        // The stabs sound half a beat after each beat, so they fall between the kicks.
        for (int k = 0; k < 4; ++k)
            for (int n : Voicing(s._chord, 62)) stabs.Add(s._beat + k + 0.5, 0.3, n, 0.7f);
        int root = BassNote(s._chord, 34);
        // Onsets at 1.5 and 2.5 come between the beats, and no bass note falls on beats 2 or 3.5;
        // the one at 1.5 jumps up an octave.
        for (double off : {0.0, 1.0, 1.5, 2.5, 3.0})
            bass.Add(s._beat + off, 0.4, off == 1.5 ? root + 12 : root, 0.85f);
        Hold(pad, s, 58, 0.8f);
    }
    // The shower floats: an electric piano bouncing on the off-beats, a light plucked bass an octave above
    // the chip bass, and falling coins.
    Line& piano = song.AddLine(EPiano, {0.28f, -0.25f, 0.3f, 0.1f, 3.0});
    Line& pluckBass = song.AddLine(DampedPluck(0.5f, 0.8), {0.42f, 0.0f, 0.1f, 0.0f, 2.0});
    Line& coinsL = song.AddLine(Glockenspiel, {0.08f, -0.7f, 0.35f, 0.4f, 0.0});
    Line& coinsR = song.AddLine(Glockenspiel, {0.08f, 0.7f, 0.35f, 0.4f, 0.0});
    Rng coins(0xC014ULL);
    for (const Span& s : shower) {
        std::vector<int> v = Voicing(s._chord, 60);
        for (double off : {0.5, 1.5, 2.5, 3.5})
            for (int n : v) piano.Add(s._beat + off, 0.4, n, 0.6f);
        // The range starts at 48 instead of the 34 used for the chip bass, which is silent in this
        // section.
        int root = BassNote(s._chord, 48);
        for (double off : {0.0, 0.75, 1.5, 2.0, 2.75, 3.5})
            pluckBass.Add(s._beat + off, 0.35, off == 1.5 || off == 3.5 ? root + 12 : root, 0.85f);
        // Sixteen steps per bar at a chance of 0.18 give about three coins a bar on average.
        Sprinkle(coinsL, coinsR, s, 88, 0.25, 0.18f, coins);
        Hold(pad, s, 60, 0.75f);
    }
    // The breather: piano chords on the beat and a long bass.
    for (const Span& s : breather) {
        std::vector<int> v = Voicing(s._chord, 58);
        for (int k = 0; k < 4; ++k)
            for (int n : v) piano.Add(s._beat + k, 0.9, n, k == 0 ? 0.75f : 0.5f);
        int root = BassNote(s._chord, 34);
        bass.Add(s._beat, 1.9, root, 0.85f);
        // Root for the first half of the bar, then the fifth from 2.5 to 3.9, which stops just
        // before the next chord.
        bass.Add(s._beat + 2.5, 1.4, root + 7, 0.65f);
    }

    Line& kit = song.AddLine(Drum, {0.55f, 0.0f, 0.08f, 0.0f, 2.0});
    Line& hats = song.AddLine(Drum, {0.2f, 0.3f, 0.05f, 0.0f, 2.0});
    Line& shaker = song.AddLine(Drum, {0.16f, -0.3f, 0.1f, 0.0f, 2.0});
    // The breather is missing from this list because it has its own half-time kick and clap
    // further down. The shower likewise gets its own hat pattern.
    for (int bar : {kRush, kRun, kShower, kFinale}) {
        kit.Pattern("X...X...X...X...", drum::kKick, bar * 4.0, 0.25, 8);
        kit.Pattern("....X.......X...", drum::kClap, bar * 4.0, 0.25, 8);
        shaker.Pattern("oxoxoxoxoxoxoxox", drum::kShaker, bar * 4.0, 0.25, 8);
    }
    for (int bar : {kRush, kRun, kFinale})
        hats.Pattern("x.o.x.o.x.o.x.o.", drum::kHatClosed, bar * 4.0, 0.25, 8);
    for (int bar : {kRun, kFinale}) hats.Pattern("..o...o...o...o.", drum::kHatOpen, bar * 4.0, 0.25, 8);
    hats.Pattern("xxoxxxoxxxoxxxox", drum::kHatClosed, kShower * 4.0, 0.25, 8);
    // Seven repeats, so the half-time beat ends one bar before the finale and makes room for the
    // build-up.
    kit.Pattern("X.......X.....x.", drum::kKick, kBreather * 4.0, 0.25, 7);
    kit.Pattern("........X.......", drum::kClap, kBreather * 4.0, 0.25, 7);
    // Bar 31 brings the steady kick back one bar early, while the snare doubles its pace half-way
    // through: four hits in the first two beats, eight in the last two.
    kit.Pattern("X...X...X...X...", drum::kKick, (kFinale - 1) * 4.0, 0.25, 1);
    kit.Pattern("x.x.x.x.xxxxXXXX", drum::kSnare, (kFinale - 1) * 4.0, 0.25, 1);
    hats.Pattern("..x...x...x...x.", drum::kHatClosed, kBreather * 4.0, 0.25, 8);
    Line& cymbals = song.AddLine(Drum, {0.16f, -0.2f, 0.2f, 0.0f, 0.0});
    // The run and the breather begin without a crash.
    for (int bar : {kRush, kShower, kFinale}) cymbals.Add(bar * 4.0, 1.0, drum::kCrash, 0.7f);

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
