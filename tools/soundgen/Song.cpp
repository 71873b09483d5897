/*
 * Turns note and chord text into numbers, gathers timed notes per instrument line, and mixes the
 * lines into one stereo loop. A caller adds lines to a Song, fills them in beats through Melody,
 * Pattern or Add, then calls Render, which converts beats to frames. Notes sum into a mono bus per
 * line, the buses into dry, room and echo buffers, and those run through shared effects. Render
 * builds its random source and effects afresh on each call, from the seed and the mix settings.
 * Unknown note letters and chord qualities throw std::invalid_argument.
 */
#include "tools/soundgen/Song.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soundgen {

namespace {

int PitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            throw std::invalid_argument(std::string("bad note letter: ") + letter);
    }
}

// Reads a letter and an optional sharp or flat; returns the pitch class and advances pos.
int ReadPitchClass(std::string_view text, size_t& pos) {
    if (pos >= text.size()) throw std::invalid_argument("missing note letter");
    int pc = PitchClass(text[pos++]);
    if (pos < text.size() && text[pos] == '#') {
        ++pc;
        ++pos;
    } else if (pos < text.size() && text[pos] == 'b') {
        --pc;
        ++pos;
    }
    // Wraps accidentals that leave the octave: Cb gives -1 and becomes 11, B# gives 12 and becomes
    // 0.
    return (pc + 12) % 12;
}

// Scrambles a 64-bit value so that neighbouring inputs give unrelated outputs. The arithmetic is
// unsigned, so overflow simply wraps.
uint64_t Mix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')) ++i;
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace

int ParseNote(std::string_view name) {
    size_t pos = 0;
    int pc = ReadPitchClass(name, pos);
    // Cb and B# stay in their written octave's neighbour, as musicians read them.
    int octaveShift = 0;
    // The wrapped pitch class alone would put these a whole octave off. Cb4 has pc 11 and shift
    // -1, giving (4 + 1 - 1) * 12 + 11 = 59, one below C4; B#3 gives (3 + 1 + 1) * 12 + 0 = 60,
    // the same key as C4.
    if (name[0] == 'C' && pc == 11) octaveShift = -1;
    if (name[0] == 'B' && pc == 0) octaveShift = 1;
    if (pos >= name.size() || !std::isdigit(static_cast<unsigned char>(name[pos]))) {
        throw std::invalid_argument("note without octave: " + std::string(name));
    }
    int octave = name[pos] - '0';
    return (octave + 1 + octaveShift) * 12 + pc;
}

Chord ParseChord(std::string_view symbol) {
    Chord c;
    size_t pos = 0;
    c._root = ReadPitchClass(symbol, pos);
    size_t slash = symbol.find('/', pos);
    // The quality is whatever stands between the root and the slash. In "D/F#" it is empty, so the
    // chord is D major (root 2) over bass 6.
    std::string_view quality =
        symbol.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (quality.empty())
        c._tones = {0, 4, 7};
    else if (quality == "m")
        c._tones = {0, 3, 7};
    else if (quality == "7")
        c._tones = {0, 4, 7, 10};
    else if (quality == "maj7")
        c._tones = {0, 4, 7, 11};
    else if (quality == "m7")
        c._tones = {0, 3, 7, 10};
    else if (quality == "sus4")
        c._tones = {0, 5, 7};
    else if (quality == "sus2")
        c._tones = {0, 2, 7};
    else if (quality == "7sus4")
        c._tones = {0, 5, 7, 10};
    else if (quality == "dim")
        c._tones = {0, 3, 6};
    else if (quality == "add9")
        c._tones = {0, 4, 7, 14};
    else if (quality == "6")
        c._tones = {0, 4, 7, 9};
    else
        throw std::invalid_argument("unknown chord: " + std::string(symbol));
    c._bass = c._root;
    if (slash != std::string_view::npos) {
        size_t bpos = slash + 1;
        c._bass = ReadPitchClass(symbol, bpos);
    }
    return c;
}

std::vector<int> Voicing(const Chord& chord, int low) {
    std::vector<int> notes;
    for (int t : chord._tones) {
        int pc = (chord._root + t) % 12;
        // The remainder is taken twice because pc - low is usually negative and C++ keeps the
        // sign. With low 60 and pc 5, -55 % 12 is -7, plus 12 is 5, so the note is 65. Results
        // stay within low to low + 11, which folds the 14 of add9 down to a second and yields
        // inversions: F from 60 becomes 60, 65, 69.
        int n = low + ((pc - low) % 12 + 12) % 12;
        if (std::find(notes.begin(), notes.end(), n) == notes.end()) notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

int BassNote(const Chord& chord, int low) {
    return low + ((chord._bass - low) % 12 + 12) % 12;
}

Line::Line(Instrument instrument, LineMix mix) : _instrument(std::move(instrument)), _mix(mix) {}

// Notes keep the order they were added in, which need not be by beat. Render derives each note's
// seed from that position, so reordering the calls can change the sound.
void Line::Add(double beat, double beats, int midi, float velocity) {
    _notes.push_back({beat, beats, midi, velocity});
}

double Line::Melody(std::string_view notation, double beat, double stepBeats, float velocity, double gate) {
    for (std::string_view token : Tokens(notation)) {
        size_t colon = token.find(':');
        std::string_view name = token.substr(0, colon);
        double steps =
            colon == std::string_view::npos ? 1.0 : std::stod(std::string(token.substr(colon + 1)));
        // The gate shortens only the sounding length; beat below still advances by the full steps,
        // for rests too. "C5:2 r D5" from beat 0 with half-beat steps holds C5 for 0.92 beats,
        // starts D5 at 1.5 and returns 2.0.
        if (name != "r") Add(beat, steps * stepBeats * gate, ParseNote(name), velocity);
        beat += steps * stepBeats;
    }
    return beat;
}

void Line::Pattern(std::string_view pattern, int midi, double beat, double stepBeats, int times) {
    for (int t = 0; t < times; ++t) {
        for (char ch : pattern) {
            // Spaces and bar lines take no time, while other characters, rests included, use up
            // one step.
            if (ch == ' ' || ch == '|') continue;
            float v = ch == 'X' ? 1.0f : ch == 'x' ? 0.75f : ch == 'o' ? 0.45f : 0.0f;
            if (v > 0.0f) Add(beat, stepBeats, midi, v);
            beat += stepBeats;
        }
    }
}

const std::vector<NoteEvent>& Line::Notes() const {
    return _notes;
}

const Instrument& Line::Voice() const {
    return _instrument;
}

const LineMix& Line::Mix() const {
    return _mix;
}

Song::Song(double bpm, int beatsPerBar, int bars, uint64_t seed)
    : _bpm(bpm), _beatsPerBar(beatsPerBar), _bars(bars), _seed(seed) {}

Line& Song::AddLine(Instrument instrument, LineMix mix) {
    _lines.emplace_back(std::move(instrument), mix);
    return _lines.back();
}

int Song::BeatsPerBar() const {
    return _beatsPerBar;
}

int Song::Bars() const {
    return _bars;
}

double Song::BeatSeconds() const {
    return 60.0 / _bpm;
}

size_t Song::LoopFrames() const {
    // Works from the whole duration at once, so rounding to frames cannot add up bar by bar. At
    // 120 bpm, 8 bars of 4 beats last 0.5 * 4 * 8 = 16 seconds.
    return Frames(BeatSeconds() * _beatsPerBar * _bars);
}

void Song::MarkSection(int bar) {
    if (bar < 0 || bar >= _bars)
        throw std::invalid_argument("section outside the loop: bar " + std::to_string(bar));
    _sectionBars.push_back(bar);
    // Keeps the cues that Render derives from these bars in ascending order, whatever order they
    // were marked in.
    std::sort(_sectionBars.begin(), _sectionBars.end());
}

Audio Song::Render(const SongMix& mix) const {
    const size_t frames = LoopFrames();
    const auto loop = static_cast<long long>(frames);
    std::vector<float> dryL(frames, 0.0f);
    std::vector<float> dryR(frames, 0.0f);
    std::vector<float> roomSend(frames, 0.0f);
    std::vector<float> echoSend(frames, 0.0f);
    // One stream serves all humanised lines in turn, so adding a note to one shifts the timing and
    // velocity draws of those after it.
    Rng human(_seed);
    std::vector<float> bus(frames);
    uint64_t lineIndex = 0;
    for (const Line& line : _lines) {
        std::fill(bus.begin(), bus.end(), 0.0f);
        const LineMix& pm = line.Mix();
        uint64_t noteIndex = 0;
        for (const NoteEvent& n : line.Notes()) {
            double jitterMs = pm._humanize > 0.0 ? pm._humanize * human.Bipolar() : 0.0;
            float velocity = n._velocity * (pm._humanize > 0.0 ? 1.0f + 0.07f * human.Bipolar() : 1.0f);
            // The note's own seed comes from the song seed and its line and note positions, not
            // from the stream above, so humanising does not disturb it.
            NoteParams params{MidiToHz(n._midi), n._midi, n._beats * BeatSeconds(), velocity,
                              Mix64(_seed ^ Mix64(lineIndex * 1000003ULL + noteIndex))};
            Mono sound = line.Voice()(params);
            long long start = std::llround((n._beat * BeatSeconds() + jitterMs * 0.001) * kSampleRate);
            // Anything that rings past the loop's end continues at its start.
            auto pos = static_cast<size_t>(((start % loop) + loop) % loop);
            for (float s : sound) {
                bus[pos] += s;
                if (++pos == frames) pos = 0;
            }
            ++noteIndex;
        }
        // Equal-power panning, scaled by the square root of 2 so that a centred line passes at its
        // plain gain; hard left gives about 1.41 on the left and 0 on the right.
        double angle = (std::clamp(pm._pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
        auto gl = static_cast<float>(std::cos(angle) * std::sqrt(2.0)) * pm._gain;
        auto gr = static_cast<float>(std::sin(angle) * std::sqrt(2.0)) * pm._gain;
        for (size_t i = 0; i < frames; ++i) {
            float s = bus[i];
            dryL[i] += s * gl;
            dryR[i] += s * gr;
            roomSend[i] += s * pm._gain * pm._reverb;
            echoSend[i] += s * pm._gain * pm._echo;
        }
        ++lineIndex;
    }

    // The effects run over the loop twice and only the second pass is kept: by then the tails of the
    // loop's end are sounding over its start exactly as they will when the game repeats it.
    Reverb room(mix._roomSize, mix._damping);
    // These effects hold state and must stay outside the pass loop, or the second pass would start
    // without tails.
    PingPongDelay echo(mix._echoBeats * BeatSeconds(), mix._echoFeedback);
    DcBlocker dcL;
    DcBlocker dcR;
    Audio out;
    out._channels = 2;
    out._samples.assign(frames * 2, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            float el = 0.0f;
            float er = 0.0f;
            // The echo ticks before the room because a quarter of its output feeds the room on the
            // same frame.
            echo.Tick(echoSend[i], el, er);
            float rl = 0.0f;
            float rr = 0.0f;
            room.Tick(roomSend[i] + 0.25f * (el + er), rl, rr);
            float l = dcL.Tick(dryL[i] + mix._reverbLevel * rl + mix._echoLevel * el);
            float r = dcR.Tick(dryR[i] + mix._reverbLevel * rr + mix._echoLevel * er);
            if (pass == 1) {
                out._samples[2 * i] = l;
                out._samples[2 * i + 1] = r;
            }
        }
    }

    // Gentle glue: a soft saturation that rounds the few loudest peaks.
    float peak = Peak(out._samples.data(), out._samples.size());
    if (peak > 0.0f && mix._drive > 0.0f) {
        float norm = std::tanh(mix._drive);
        // Dividing by the peak and by norm brings the loudest sample to full scale. At drive 1.2 a
        // sample at half the peak comes out near 0.64, so quieter material is lifted. Silence or
        // zero drive skips this, as either would divide by zero.
        for (auto& s : out._samples) s = std::tanh(mix._drive * s / peak) / norm;
    }
    for (int bar : _sectionBars) out._cues.push_back(Frames(BeatSeconds() * _beatsPerBar * bar));
    return out;
}

}  // namespace soundgen
