// Writes the three music modules of the installation as FastTracker 2 XM files:
//   music-01.xm  title screen       C major, gentle: flute tune, bell arpeggios, light drums
//   music-02.xm  balloon game       G major, bouncy: bell tune, jumping bass, brisk drums
//   music-03.xm  shooting range     F major, fairground march: organ tune, oom-pah accompaniment
// The instruments are synthesised here (8-bit samples, stored delta-coded as XM asks) and the
// songs are built from the note data below: a tune and a chord per bar, from which the bass,
// the accompaniment and the drums are generated in the style of each song. Every song plays
// for more than 30 seconds before it repeats. The output is the same on every run.
//
// Usage: make_music [output folder]   (default "data/music", run from the source root)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- XM data model ----------------------------------------------------------------------------

constexpr int Channels = 8;
constexpr int RowsPerBar = 16; // sixteenth notes
constexpr int BarsPerPattern = 4;
constexpr int PatternRows = RowsPerBar * BarsPerPattern;
constexpr uint8_t KeyOff = 97;

struct Cell {
    uint8_t Note = 0;       // 1 = C-0 ... 96 = B-7, 97 = key off
    uint8_t Instrument = 0; // 1-based
    uint8_t Volume = 0;     // volume column: 0x10 + volume (0..64), 0 = none
};

struct Pattern {
    std::vector<Cell> Cells = std::vector<Cell>(PatternRows * Channels);
    Cell& At(int row, int channel) { return Cells[row * Channels + channel]; }
};

struct Envelope {
    std::vector<std::pair<uint16_t, uint16_t>> Points; // (tick, volume 0..64)
    int Sustain = -1;                                  // index of the sustain point, -1 none
};

struct Instrument {
    std::string Name;
    std::vector<int8_t> Data; // signed 8-bit sample
    bool Loop = false;        // the whole sample loops (a single cycle of a tone)
    uint8_t Volume = 64;
    int8_t Finetune = 0;
    Envelope VolumeEnvelope;
    uint16_t Fadeout = 0;
    uint8_t VibratoDepth = 0, VibratoRate = 0;
};

struct Module {
    std::string Name;
    int Speed = 6;
    int Bpm = 125;
    int Restart = 0;
    std::vector<uint8_t> Order;
    std::vector<Pattern> Patterns;
    std::vector<Instrument> Instruments;
};

// ---- Little-endian writer ---------------------------------------------------------------------

class Bytes {
public:
    void U8(unsigned v) { B.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Text padded with zero bytes (or cut) to exactly N bytes.
    void Text(const std::string& s, size_t n) {
        for (size_t i = 0; i < n; ++i)
            U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void Zeros(size_t n) { B.insert(B.end(), n, 0); }
    void Append(const std::vector<uint8_t>& other) {
        B.insert(B.end(), other.begin(), other.end());
    }
    size_t Size() const { return B.size(); }
    const std::vector<uint8_t>& Data() const { return B; }

private:
    std::vector<uint8_t> B;
};

// One pattern in XM's packed form: a cell with data starts with a byte 0x80 + flags telling
// which fields follow; an empty cell is the single byte 0x80.
std::vector<uint8_t> PackPattern(const Pattern& p) {
    Bytes out;
    for (const Cell& c : p.Cells) {
        uint8_t flags = 0x80;
        if (c.Note) flags |= 0x01;
        if (c.Instrument) flags |= 0x02;
        if (c.Volume) flags |= 0x04;
        out.U8(flags);
        if (c.Note) out.U8(c.Note);
        if (c.Instrument) out.U8(c.Instrument);
        if (c.Volume) out.U8(c.Volume);
    }
    return out.Data();
}

void WriteInstrument(Bytes& out, const Instrument& ins) {
    out.U32(263); // instrument header size, including the reserved tail
    out.Text(ins.Name, 22);
    out.U8(0);     // type
    out.U16(1);    // one sample
    out.U32(40);   // sample header size
    out.Zeros(96); // every note plays sample 0
    const auto& env = ins.VolumeEnvelope.Points;
    for (size_t i = 0; i < 12; ++i) {
        out.U16(i < env.size() ? env[i].first : 0);
        out.U16(i < env.size() ? env[i].second : 0);
    }
    out.Zeros(48); // panning envelope
    out.U8(static_cast<unsigned>(env.size()));
    out.U8(0); // panning points
    out.U8(ins.VolumeEnvelope.Sustain < 0 ? 0 : ins.VolumeEnvelope.Sustain);
    out.U8(0);    // volume loop start
    out.U8(0);    // volume loop end
    out.Zeros(3); // panning sustain and loop
    unsigned volType = env.empty() ? 0 : 1;
    if (!env.empty() && ins.VolumeEnvelope.Sustain >= 0) volType |= 2;
    out.U8(volType);
    out.U8(0); // panning type
    out.U8(0); // vibrato type: sine
    out.U8(0); // vibrato sweep
    out.U8(ins.VibratoDepth);
    out.U8(ins.VibratoRate);
    out.U16(ins.Fadeout);
    out.Zeros(22); // reserved
    // Sample header.
    const uint32_t length = static_cast<uint32_t>(ins.Data.size());
    out.U32(length);
    out.U32(0);                     // loop start
    out.U32(ins.Loop ? length : 0); // loop length
    out.U8(ins.Volume);
    out.U8(static_cast<uint8_t>(ins.Finetune));
    out.U8(ins.Loop ? 1 : 0); // forward loop, 8-bit
    out.U8(128);              // panning: centre
    out.U8(0);                // relative note
    out.U8(0);                // reserved
    out.Text(ins.Name, 22);
    // Sample data, delta-coded: each byte is the difference to the previous sample.
    int8_t previous = 0;
    for (int8_t s : ins.Data) {
        out.U8(static_cast<uint8_t>(static_cast<int8_t>(s - previous)));
        previous = s;
    }
}

std::vector<uint8_t> WriteXm(const Module& m) {
    Bytes out;
    out.Text("Extended Module: ", 17);
    out.Text(m.Name, 20);
    out.U8(0x1A);
    out.Text("Zefo music writer", 20);
    out.U16(0x0104);
    out.U32(276); // header size, counted from this field
    out.U16(static_cast<unsigned>(m.Order.size()));
    out.U16(static_cast<unsigned>(m.Restart));
    out.U16(Channels);
    out.U16(static_cast<unsigned>(m.Patterns.size()));
    out.U16(static_cast<unsigned>(m.Instruments.size()));
    out.U16(1); // linear frequency table
    out.U16(static_cast<unsigned>(m.Speed));
    out.U16(static_cast<unsigned>(m.Bpm));
    for (size_t i = 0; i < 256; ++i)
        out.U8(i < m.Order.size() ? m.Order[i] : 0);
    for (const Pattern& p : m.Patterns) {
        const std::vector<uint8_t> packed = PackPattern(p);
        out.U32(9); // pattern header size
        out.U8(0);  // packing type
        out.U16(PatternRows);
        out.U16(static_cast<unsigned>(packed.size()));
        out.Append(packed);
    }
    for (const Instrument& ins : m.Instruments)
        WriteInstrument(out, ins);
    return out.Data();
}

// ---- Instruments --------------------------------------------------------------------------

// Samples play at 8363 Hz on the note C-4, so a cycle of 32 samples sounds at 261.3 Hz: middle
// C, 1.9 cents flat, which the finetune of +2 (1/128 semitone each) corrects.
constexpr int CycleLength = 32;
constexpr double SampleRate = 8363.0;
constexpr double Pi = 3.14159265358979323846;

int8_t Clip8(double v) {
    long r = std::lround(v);
    if (r > 127) r = 127;
    if (r < -128) r = -128;
    return static_cast<int8_t>(r);
}

// One looped cycle made of harmonics (weights of the 1st, 2nd, ... harmonic), peak at Peak.
Instrument Tone(const std::string& name, std::vector<double> harmonics, double peak) {
    std::vector<double> wave(CycleLength, 0.0);
    for (int i = 0; i < CycleLength; ++i)
        for (size_t h = 0; h < harmonics.size(); ++h)
            wave[i] +=
                harmonics[h] * std::sin(2.0 * Pi * static_cast<double>(h + 1) * i / CycleLength);
    double max = 0.0;
    for (double v : wave)
        max = std::max(max, std::fabs(v));
    Instrument ins;
    ins.Name = name;
    ins.Loop = true;
    ins.Finetune = 2;
    for (double v : wave)
        ins.Data.push_back(Clip8(v / max * peak));
    return ins;
}

// A small repeatable noise source for the drums.
class Noise {
public:
    double Next() {
        State = State * 1103515245u + 12345u;
        return static_cast<double>((State >> 16) & 0x7FFF) / 16383.5 - 1.0;
    }

private:
    uint32_t State = 20240601u;
};

Instrument Kick() {
    Instrument ins;
    ins.Name = "Cassa";
    const int n = static_cast<int>(SampleRate * 0.18);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / SampleRate;
        const double freq = 45.0 + 95.0 * std::exp(-t * 30.0); // falls from 140 to 45 Hz
        phase += 2.0 * Pi * freq / SampleRate;
        ins.Data.push_back(Clip8(118.0 * std::exp(-t * 18.0) * std::sin(phase)));
    }
    return ins;
}

Instrument Snare() {
    Instrument ins;
    ins.Name = "Rullante";
    Noise noise;
    const int n = static_cast<int>(SampleRate * 0.16);
    double low = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / SampleRate;
        low += 0.45 * (noise.Next() - low); // soften the noise a little
        const double body = std::sin(2.0 * Pi * 185.0 * t) * std::exp(-t * 35.0);
        ins.Data.push_back(Clip8(105.0 * (0.75 * low * std::exp(-t * 24.0) + 0.45 * body)));
    }
    return ins;
}

Instrument HiHat() {
    Instrument ins;
    ins.Name = "Charleston";
    Noise noise;
    const int n = static_cast<int>(SampleRate * 0.05);
    double previous = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / SampleRate;
        const double v = noise.Next();
        ins.Data.push_back(Clip8(80.0 * (v - previous) * 0.5 * std::exp(-t * 70.0)));
        previous = v;
    }
    return ins;
}

enum InstrumentId : uint8_t { Flute = 1, Bell, Bass, Organ, KickDrum, SnareDrum, Hat, Celesta };

// The mix: the loudness of each instrument at full accent (XM volume 0..64).
int Level(uint8_t instrument) {
    switch (instrument) {
    case Flute:
        return 46;
    case Bell:
        return 44;
    case Bass:
        return 54;
    case Organ:
        return 40;
    case KickDrum:
        return 60;
    case SnareDrum:
        return 40;
    case Hat:
        return 26;
    case Celesta:
        return 30;
    default:
        return 40;
    }
}

std::vector<Instrument> MakeInstruments() {
    std::vector<Instrument> list;

    Instrument flute = Tone("Flauto", {1.0, 0.18, 0.07}, 100.0);
    flute.VolumeEnvelope = {{{0, 0}, {3, 64}, {12, 50}, {30, 46}}, 3};
    flute.Fadeout = 2400;
    flute.VibratoDepth = 2;
    flute.VibratoRate = 8;
    list.push_back(flute);

    Instrument bell = Tone("Campanella", {1.0, 0.0, 0.28}, 100.0);
    bell.VolumeEnvelope = {{{0, 64}, {4, 46}, {16, 26}, {40, 10}, {90, 0}}, -1};
    bell.Fadeout = 1200;
    list.push_back(bell);

    Instrument bass = Tone("Basso", {1.0, 0.35, 0.15}, 110.0);
    bass.VolumeEnvelope = {{{0, 64}, {6, 50}, {24, 34}, {64, 18}, {140, 6}}, -1};
    bass.Fadeout = 1800;
    list.push_back(bass);

    Instrument organ = Tone("Organetto", {1.0, 0.5, 0.25, 0.12}, 100.0);
    organ.VolumeEnvelope = {{{0, 0}, {2, 64}, {10, 54}}, 2};
    organ.Fadeout = 3000;
    organ.VibratoDepth = 3;
    organ.VibratoRate = 10;
    list.push_back(organ);

    list.push_back(Kick());
    list.push_back(Snare());
    list.push_back(HiHat());

    // A pure tone with the bell's decay: the tune doubled an octave up stays clean.
    Instrument celesta = Tone("Celesta", {1.0}, 100.0);
    celesta.VolumeEnvelope = bell.VolumeEnvelope;
    celesta.Fadeout = 1200;
    list.push_back(celesta);

    // A note without a volume of its own plays at the instrument's level in the mix.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].Volume = static_cast<uint8_t>(Level(static_cast<uint8_t>(i + 1)));
    return list;
}

// ---- Note data ----------------------------------------------------------------------------

// A pitch in XM numbering (1 = C-0) from a name such as "C5", "F#4" or "Bb3".
int ParsePitch(const std::string& s) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    size_t i = 0;
    auto it = base.find(s.empty() ? '?' : s[0]);
    if (it == base.end()) {
        std::fprintf(stderr, "make_music: bad pitch '%s'\n", s.c_str());
        std::exit(1);
    }
    int pc = it->second;
    ++i;
    if (i < s.size() && s[i] == '#')
        ++pc, ++i;
    else if (i < s.size() && s[i] == 'b')
        --pc, ++i;
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '7') {
        std::fprintf(stderr, "make_music: bad pitch '%s'\n", s.c_str());
        std::exit(1);
    }
    return (s[i] - '0') * 12 + pc + 1;
}

struct Chord {
    int Root = 0;               // pitch class 0..11
    std::vector<int> Intervals; // semitones above the root
};

Chord ParseChord(const std::string& s) {
    // Root name (a letter and an optional '#' or 'b'), then "" (major), "m" (minor) or "7".
    const size_t rootLength = s.size() > 1 && (s[1] == '#' || s[1] == 'b') ? 2 : 1;
    Chord c;
    c.Root = (ParsePitch(s.substr(0, rootLength) + "0") - 1) % 12;
    const std::string quality = s.substr(rootLength);
    if (quality.empty())
        c.Intervals = {0, 4, 7};
    else if (quality == "m")
        c.Intervals = {0, 3, 7};
    else if (quality == "7")
        c.Intervals = {0, 4, 7, 10};
    else {
        std::fprintf(stderr, "make_music: bad chord '%s'\n", s.c_str());
        std::exit(1);
    }
    return c;
}

// The chord tone with index k (wrapping into higher octaves) above the root in octave Oct.
int ChordTone(const Chord& c, int k, int oct) {
    const int n = static_cast<int>(c.Intervals.size());
    const int up = k / n, idx = k % n;
    return (oct + up) * 12 + c.Root + c.Intervals[idx] + 1;
}

struct Bar {
    const char* Chords; // one chord for the bar, or two for its two halves
    const char* Tune;   // "pitch:length" tokens in sixteenths ("r" is a rest), 16 in all
};

using Section = std::vector<Bar>; // four bars: one pattern

enum class Style { Gentle, Bouncy, March };

struct Song {
    const char* FileName;
    const char* Title;
    int Bpm;
    Style Kind;
    uint8_t Lead, VariantLead;
    std::vector<Section> Sections;
    // The order of play: a section and whether it is played in its varied arrangement.
    std::vector<std::pair<int, bool>> Order;
};

struct TuneNote {
    int Row;
    int Pitch; // 0 = rest
    int Length;
};

std::vector<TuneNote> ParseTune(const Bar& bar, int barIndex) {
    std::vector<TuneNote> notes;
    std::istringstream in(bar.Tune);
    std::string token;
    int row = 0;
    while (in >> token) {
        const size_t colon = token.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "make_music: bad note '%s'\n", token.c_str());
            std::exit(1);
        }
        const std::string name = token.substr(0, colon);
        const int length = std::atoi(token.c_str() + colon + 1);
        notes.push_back({row, name == "r" ? 0 : ParsePitch(name), length});
        row += length;
    }
    if (row != RowsPerBar) {
        std::fprintf(stderr, "make_music: bar %d lasts %d sixteenths, not 16\n", barIndex, row);
        std::exit(1);
    }
    return notes;
}

std::vector<Chord> BarChords(const Bar& bar) {
    std::vector<Chord> chords;
    std::istringstream in(bar.Chords);
    std::string token;
    while (in >> token)
        chords.push_back(ParseChord(token));
    if (chords.size() != 1 && chords.size() != 2) {
        std::fprintf(stderr, "make_music: a bar needs one or two chords: '%s'\n", bar.Chords);
        std::exit(1);
    }
    return chords;
}

// A note with an accent of 0..64 (64 = the instrument's full level in the mix).
void Put(Pattern& p, int row, int channel, int pitch, uint8_t instrument, int accent) {
    Cell& c = p.At(row, channel);
    c.Note = static_cast<uint8_t>(pitch);
    c.Instrument = instrument;
    c.Volume = static_cast<uint8_t>(0x10 + std::clamp(accent, 0, 64) * Level(instrument) / 64);
}

void PutOff(Pattern& p, int row, int channel) {
    p.At(row, channel).Note = KeyOff;
}

// Drum lines of one bar: 'x' a hit, 'o' a soft hit, '.' nothing.
struct DrumBar {
    const char* Kick;
    const char* Snare;
    const char* Hat;
};

void PutDrums(Pattern& p, int base, const DrumBar& d) {
    for (int r = 0; r < RowsPerBar; ++r) {
        if (d.Kick[r] != '.') Put(p, base + r, 3, 49, KickDrum, d.Kick[r] == 'x' ? 64 : 44);
        if (d.Snare[r] != '.') Put(p, base + r, 4, 49, SnareDrum, d.Snare[r] == 'x' ? 64 : 32);
        if (d.Hat[r] != '.') Put(p, base + r, 5, 49, Hat, d.Hat[r] == 'x' ? 64 : 40);
    }
}

// ---- Arrangement --------------------------------------------------------------------------

// Channels: 0 tune, 1 accompaniment, 2 bass, 3 kick, 4 snare, 5 hi-hat, 6 and 7 the other
// voices of the march's chords, or (6) the tune doubled an octave up in a varied section.
Pattern Arrange(const Song& song, const Section& section, bool variant) {
    Pattern p;
    for (int b = 0; b < static_cast<int>(section.size()); ++b) {
        const Bar& bar = section[b];
        const int base = b * RowsPerBar;
        const bool lastBar = b == static_cast<int>(section.size()) - 1;
        const std::vector<Chord> chords = BarChords(bar);
        auto chordAt = [&](int r) -> const Chord& {
            return chords[chords.size() == 2 && r >= RowsPerBar / 2 ? 1 : 0];
        };

        // The tune, accented on the beats.
        const uint8_t lead = variant ? song.VariantLead : song.Lead;
        const bool sustained = lead == Flute || lead == Organ;
        for (const TuneNote& n : ParseTune(bar, b)) {
            if (n.Pitch == 0) {
                if (sustained) PutOff(p, base + n.Row, 0);
                if (variant && song.Kind != Style::March) PutOff(p, base + n.Row, 6);
                continue;
            }
            const int volume = n.Row % 4 == 0 ? 64 : 54;
            Put(p, base + n.Row, 0, n.Pitch, lead, volume);
            if (variant && song.Kind != Style::March)
                Put(p, base + n.Row, 6, n.Pitch + 12, Celesta, volume);
        }

        switch (song.Kind) {
        case Style::Gentle: {
            // Rolling eighth-note arpeggios; the bass walks root, fifth, root, fifth.
            static const int arp[8] = {0, 1, 2, 1, 3, 1, 2, 1};
            for (int e = 0; e < 8; ++e)
                Put(p, base + e * 2, 1, ChordTone(chordAt(e * 2), arp[e], 4), Bell,
                    e % 2 ? 30 : 38);
            for (int h = 0; h < 2; ++h) {
                const Chord& c = chordAt(h * 8);
                Put(p, base + h * 8, 2, ChordTone(c, 0, 2), Bass, 60);
                Put(p, base + h * 8 + 4, 2, ChordTone(c, 2, 2), Bass, 44);
            }
            const DrumBar plain = {"x.......x.......", "....o.......o...", "o.o.o.o.o.o.o.o."};
            const DrumBar lively = {"x.......x.x.....", "....x.......x...", "x.o.x.o.x.o.x.o."};
            const DrumBar fill = {"x.......x.......", "....x.......x.xx", "x.o.x.o.x.o....."};
            PutDrums(p, base, lastBar ? fill : (variant ? lively : plain));
            break;
        }
        case Style::Bouncy: {
            // Bass jumping between the root and its octave, quick arpeggios on top.
            for (int e = 0; e < 8; ++e) {
                const Chord& c = chordAt(e * 2);
                const int pitch = ChordTone(c, 0, 2) + (e % 2 ? 12 : 0);
                Put(p, base + e * 2, 2, e == 4 ? ChordTone(c, 2, 2) : pitch, Bass, e % 2 ? 46 : 60);
            }
            static const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
            for (int e = 0; e < 8; ++e)
                Put(p, base + e * 2 + 1, 1, ChordTone(chordAt(e * 2), arp[e], 4), Bell, 30);
            const DrumBar plain = {"x.......x.......", "....x.......x...", "o.x.o.x.o.x.o.x."};
            const DrumBar lively = {"x.....x.x.......", "....x.......x...", "oxoxoxoxoxoxoxox"};
            const DrumBar fill = {"x.......x.......", "....x.......xoxx", "o.x.o.x.o.x....."};
            PutDrums(p, base, lastBar ? fill : (variant ? lively : plain));
            break;
        }
        case Style::March: {
            // Oom-pah: bass on beats 1 and 3, short three-note chords on beats 2 and 4.
            for (int beat = 0; beat < 4; ++beat) {
                const Chord& c = chordAt(beat * 4);
                const int row = base + beat * 4;
                if (beat % 2 == 0) {
                    Put(p, row, 2, ChordTone(c, beat == 0 ? 0 : 2, 2), Bass, 62);
                } else {
                    Put(p, row, 1, ChordTone(c, 1, 4), Bell, 40);
                    Put(p, row, 6, ChordTone(c, 2, 4), Bell, 36);
                    Put(p, row, 7, ChordTone(c, 3, 4), Bell, 36);
                }
            }
            const DrumBar plain = {"x.......x.......", "....x.......x...", "........o...o..."};
            const DrumBar lively = {"x.......x.......", "....x.......x...", "o...x...o...x..."};
            const DrumBar fill = {"x.......x.......", "....x.......xxxx", "o...x...o......."};
            PutDrums(p, base, lastBar ? fill : (variant ? lively : plain));
            break;
        }
        }
    }
    return p;
}

Module BuildModule(const Song& song, const std::vector<Instrument>& instruments) {
    Module m;
    m.Name = song.Title;
    m.Speed = 6;
    m.Bpm = song.Bpm;
    m.Restart = 0;
    m.Instruments = instruments;
    // Each arrangement (section, varied or not) becomes one pattern, shared by its repeats.
    std::map<std::pair<int, bool>, uint8_t> made;
    for (const auto& key : song.Order) {
        auto it = made.find(key);
        if (it == made.end()) {
            m.Patterns.push_back(Arrange(song, song.Sections.at(key.first), key.second));
            it = made.emplace(key, static_cast<uint8_t>(m.Patterns.size() - 1)).first;
        }
        m.Order.push_back(it->second);
    }
    return m;
}

// Length of one pass through the order list, in seconds: a row lasts Speed ticks of 2.5 / BPM s.
double PlaySeconds(const Module& m) {
    return static_cast<double>(m.Order.size()) * PatternRows * m.Speed * 2.5 / m.Bpm;
}

// ---- The three songs ----------------------------------------------------------------------

std::vector<Song> Songs() {
    // Title screen: a gentle, singable tune in C major.
    const Section titleA1 = {
        {"C", "C5:4 E5:4 G5:6 E5:2"},
        {"Am", "A5:4 G5:4 E5:8"},
        {"F", "F5:4 A5:4 G5:4 F5:4"},
        {"G", "D5:6 E5:2 D5:8"},
    };
    const Section titleA2 = {
        {"C", "C5:4 E5:4 G5:6 E5:2"},
        {"Am", "A5:4 C6:4 A5:8"},
        {"F G", "A5:4 F5:4 G5:4 D5:4"},
        {"C", "C5:12 r:4"},
    };
    const Section titleB1 = {
        {"F", "A5:4 A5:4 G5:4 F5:4"},
        {"C", "G5:4 E5:4 C5:8"},
        {"Dm", "F5:4 F5:4 E5:4 D5:4"},
        {"G", "D5:4 B4:4 G4:8"},
    };
    const Section titleB2 = {
        {"F", "A5:4 A5:4 G5:4 F5:4"},
        {"C", "G5:4 E5:4 C6:8"},
        {"F G7", "A5:4 G5:4 F5:4 D5:4"},
        {"C", "C5:12 r:4"},
    };

    // Balloon game: a bouncy tune in G major.
    const Section balloonA1 = {
        {"G", "G5:2 G5:2 B5:2 D6:2 B5:4 G5:4"},
        {"C", "E5:2 E5:2 G5:2 C6:2 G5:4 E5:4"},
        {"D", "F#5:2 F#5:2 A5:2 D6:2 C6:2 B5:2 A5:4"},
        {"G", "B5:4 G5:4 G5:4 r:4"},
    };
    const Section balloonA2 = {
        {"Em", "E5:2 G5:2 B5:4 A5:2 G5:2 E5:4"},
        {"C", "E5:2 G5:2 C6:4 B5:2 A5:2 G5:4"},
        {"D7", "A5:2 B5:2 C6:4 B5:2 A5:2 F#5:4"},
        {"G", "G5:8 r:4 D5:4"},
    };
    const Section balloonB1 = {
        {"C", "E5:4 G5:4 C6:6 B5:2"},
        {"G", "B5:4 A5:4 G5:8"},
        {"Am", "A5:4 C6:4 B5:4 A5:4"},
        {"D", "F#5:4 A5:4 D6:8"},
    };
    const Section balloonB2 = {
        {"C", "E5:4 G5:4 C6:6 B5:2"},
        {"G", "D6:4 B5:4 G5:8"},
        {"Am D7", "C6:4 B5:4 A5:4 F#5:4"},
        {"G", "G5:12 r:4"},
    };

    // Shooting range: a fairground march in F major.
    const Section rangeA1 = {
        {"F", "C5:3 C5:1 F5:4 A5:4 F5:4"},
        {"C7", "G5:3 G5:1 E5:4 C5:4 E5:4"},
        {"C7", "Bb5:4 A5:4 G5:4 E5:4"},
        {"F", "F5:8 A5:4 C6:4"},
    };
    const Section rangeA2 = {
        {"F", "C6:3 A5:1 F5:4 C6:3 A5:1 F5:4"},
        {"Bb", "D6:4 Bb5:4 F5:4 D5:4"},
        {"C7", "C6:4 Bb5:4 A5:4 G5:4"},
        {"F", "F5:8 r:8"},
    };
    const Section rangeB1 = {
        {"Bb", "D5:4 F5:4 Bb5:8"},
        {"F", "A5:4 F5:4 C5:8"},
        {"G7", "B4:4 D5:4 G5:4 F5:4"},
        {"C7", "E5:4 G5:4 C6:8"},
    };
    const Section rangeB2 = {
        {"Bb", "Bb5:3 A5:1 Bb5:4 D6:8"},
        {"F", "C6:3 Bb5:1 A5:4 F5:8"},
        {"C7", "G5:4 A5:4 Bb5:4 E5:4"},
        {"F", "F5:12 r:4"},
    };

    const std::vector<std::pair<int, bool>> order = {{0, false}, {1, false}, {2, false}, {3, false},
                                                     {0, true},  {1, true},  {2, true},  {3, true}};
    return {
        {"music-01.xm",
         "Zefo - Titolo",
         116,
         Style::Gentle,
         Flute,
         Flute,
         {titleA1, titleA2, titleB1, titleB2},
         order},
        {"music-02.xm",
         "Zefo - Palloncini",
         132,
         Style::Bouncy,
         Bell,
         Flute,
         {balloonA1, balloonA2, balloonB1, balloonB2},
         order},
        {"music-03.xm",
         "Zefo - Tiro a segno",
         140,
         Style::March,
         Organ,
         Flute,
         {rangeA1, rangeA2, rangeB1, rangeB2},
         order},
    };
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "data/music";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<Instrument> instruments = MakeInstruments();
    for (const Song& song : Songs()) {
        const Module m = BuildModule(song, instruments);
        const std::vector<uint8_t> bytes = WriteXm(m);
        const std::filesystem::path path = folder / song.FileName;
        FILE* f = std::fopen(path.string().c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "make_music: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("make_music: %s, %zu bytes, %zu patterns, %.1f s before it repeats\n",
                    path.string().c_str(), bytes.size(), m.Patterns.size(), PlaySeconds(m));
    }
    return 0;
}
