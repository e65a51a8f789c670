// The menu music: instruments synthesised here, arranged from assets/music/menu.score into an XM module.
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "Context.h"
#include "Wav.h"
#include "XmWriter.h"

namespace assetgen {

namespace {

// The column of a cell within a pattern row; kChannels doubles as the row stride. A channel plays
// one note at a time, so the two-note pad needs two of them.
enum Channel { kKick, kSnare, kHat, kBass, kLead, kPad1, kPad2, kArp, kChannels };
// XM numbers instruments from 1, with 0 meaning none. The order must match the push_back calls in
// instruments().
enum Instrument { iKick = 1, iSnare, iHat, iBass, iLead, iPad, iPluck };

// Scales the wave so that its loudest sample lands on peak: with a maximum of 2.0 and a peak of
// 0.8, each value is multiplied by 0.4. A silent wave stays at zero instead of dividing by zero.
std::vector<int16_t> pcm(const std::vector<double>& v, double peak) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    std::vector<int16_t> out;
    for (double x : v) out.push_back(toPcm16(float(m > 0 ? x * peak / m : 0)));
    return out;
}

// A periodic wave of `cycles` cycles in `length` samples, built from harmonics so that the loop is seamless.
std::vector<double> additive(int length, int cycles, const std::function<double(int)>& harmonicGain,
                             int maxHarmonic) {
    std::vector<double> v(size_t(length), 0.0);
    // Harmonic k makes k * cycles whole turns in the buffer, which is what closes the loop. Keep
    // maxHarmonic * cycles below length / 2 or the top harmonics alias: with 256 samples and 4
    // cycles the limit is 32, and the lead uses 28.
    for (int k = 1; k <= maxHarmonic; ++k) {
        double g = harmonicGain(k);
        if (g == 0)
            continue;
        for (int i = 0; i < length; ++i)
            v[size_t(i)] += g * std::sin(2 * M_PI * double(k) * cycles * i / length);
    }
    return v;
}

// Builds a looping instrument whose loop is the whole wave, so its loudness over time comes from
// the envelope. The sustain argument is an index into env, not a tick: 2 for the bass means the
// point {40, 40}. The pluck passes -1, and its envelope falls to zero by itself.
XmInstrument pitched(const std::string& name, std::vector<double> wave, uint8_t volume,
                     std::vector<XmEnvelopePoint> env, int sustain, uint16_t fadeout) {
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = pcm(wave, 0.8);
    ins.sample.loopStart = 0;
    ins.sample.loopLength = uint32_t(wave.size());
    ins.sample.volume = volume;
    // 64 samples per cycle: at C-4 a sample plays at 8363 Hz, one octave up gives 261.3 Hz.
    ins.sample.relativeNote = 12;
    // Finetune counts 1/128 semitones; 2 raises 261.3 Hz to about 261.6 Hz, a true middle C.
    ins.sample.finetune = 2;
    ins.volumeEnvelope = std::move(env);
    ins.sustainPoint = sustain;
    ins.fadeout = fadeout;
    return ins;
}

XmInstrument drum(const std::string& name, const std::vector<double>& wave, uint8_t volume) {
    XmInstrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = pcm(wave, 0.9);
    ins.sample.volume = volume;
    // Recorded at 22050 Hz: C-4 plays it at its own rate.
    ins.sample.relativeNote = 17;
    // 17 semitones above 8363 Hz is about 22326 Hz; taking off 28/128 of a semitone brings it to
    // about 22046 Hz.
    ins.sample.finetune = -28;
    return ins;
}

// The three drums draw from one generator with a fixed seed, so the result is repeatable, but
// changing how many numbers the kick or snare draws also changes the noise of the drums after it.
std::vector<XmInstrument> instruments() {
    const int sr = 22050;
    Random rnd(41);
    std::vector<XmInstrument> out;
    {
        std::vector<double> k(size_t(sr * 0.35));
        double ph = 0;
        for (size_t i = 0; i < k.size(); ++i) {
            double t = double(i) / sr;
            // The pitch drops from 155 Hz towards 45 Hz, so the phase is summed step by step;
            // multiplying the current frequency by t would bend the pitch wrongly. The first 40
            // samples, under 2 ms, add a noisy attack.
            ph += 2 * M_PI * (45 + 110 * std::exp(-t / 0.035)) / sr;
            k[i] = std::sin(ph) * std::exp(-t / 0.14) + (i < 40 ? rnd.range(-0.4, 0.4) : 0);
        }
        out.push_back(drum("kick", k, 64));
    }
    {
        std::vector<double> s(size_t(sr * 0.25));
        Resonator body;
        body.set(1800, 2500, sr);
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / sr;
            // The 190 Hz tone fades faster than the filtered noise, leaving the rattle as the
            // tail.
            s[i] = 0.5 * std::sin(2 * M_PI * 190 * t) * std::exp(-t / 0.05) +
                   body.process(float(rnd.range(-1, 1))) * 2.2 * std::exp(-t / 0.07);
        }
        out.push_back(drum("snare", s, 46));
    }
    {
        std::vector<double> h(size_t(sr * 0.07));
        double prev = 0;
        for (size_t i = 0; i < h.size(); ++i) {
            double n = rnd.range(-1, 1);
            h[i] = (n - prev) * std::exp(-double(i) / sr / 0.018);  // first difference: a crude high-pass
            prev = n;
        }
        out.push_back(drum("hihat", h, 26));
    }
    // Bass: a rounded saw.
    out.push_back(pitched("bass",
                          additive(
                              256, 4, [](int k) { return 1.0 / k * std::exp(-k / 6.0); }, 24),
                          52, {{0, 64}, {8, 50}, {40, 40}}, 2, 1200));
    // Lead: a soft square with a touch of its octave.
    out.push_back(
        pitched("lead",
                additive(
                    256, 4, [](int k) { return (k % 2 ? 1.0 / k : 0.12 / k) * std::exp(-k / 10.0); }, 28),
                44, {{0, 0}, {2, 64}, {12, 46}, {60, 36}}, 3, 900));
    // Pad: two saws a few cents apart in one long loop (64 and 65 cycles).
    {
        std::vector<double> a = additive(
            4096, 64, [](int k) { return 1.0 / k * std::exp(-k / 5.0); }, 20);
        // One cycle more than the first saw over the same length, so the two drift apart and meet
        // again exactly once per loop, and the beating joins up at the seam.
        std::vector<double> b = additive(
            4096, 65, [](int k) { return 1.0 / k * std::exp(-k / 5.0); }, 20);
        for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
        out.push_back(pitched("pad", a, 24, {{0, 0}, {30, 56}, {80, 48}, {160, 40}}, 3, 600));
    }
    // Pluck for the arpeggios: bright, dying away fast.
    out.push_back(
        pitched("pluck",
                additive(
                    256, 4, [](int k) { return k <= 6 ? 1.0 / (k * k) + (k == 3 ? 0.2 : 0) : 0; }, 6),
                30, {{0, 64}, {6, 28}, {20, 8}, {40, 0}}, -1, 2000));
    return out;
}

// Returns four note numbers: entry 0 for the bass, 1 and 2 for the pad, 1 to 3 for the arpeggio.
// An unknown name throws, so a typo in the score stops the build of the module.
std::vector<int> chordNotes(const std::string& name) {
    // Root in octave 3 (bass), then the chord tones in octave 4 for the pad.
    static const std::map<std::string, std::vector<std::string>> chords = {
        {"Am", {"A2", "C4", "E4", "A4"}}, {"F", {"F2", "A3", "C4", "F4"}},  {"C", {"C3", "E4", "G4", "C5"}},
        {"G", {"G2", "B3", "D4", "G4"}},  {"Dm", {"D3", "F4", "A4", "D5"}}, {"E", {"E2", "G#3", "B3", "E4"}},
        {"Em", {"E2", "G3", "B3", "E4"}},
    };
    auto it = chords.find(name);
    if (it == chords.end())
        throw std::runtime_error("unknown chord " + name);
    std::vector<int> out;
    for (const std::string& n : it->second) out.push_back(xmNote(n));
    return out;
}

// Keeps empty fields between separators, but a separator at the very end adds no field: "a||b"
// gives three fields and "a|b|" gives two.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    return out;
}
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A volume from 0 to 64 goes into the XM volume column as 0x10 plus the value, so 40 becomes 0x38.
// With -1 the column is left alone and the sample's own volume applies.
XmCell note(int n, int instrument, int volume = -1) {
    XmCell c;
    c.note = uint8_t(n);
    c.instrument = uint8_t(instrument);
    if (volume >= 0)
        c.volume = uint8_t(0x10 + volume);
    return c;
}

}  // namespace

// Reads the whole score first, so melodies and patterns may stand in any order in the file, then
// builds the patterns that the order line names and writes the module. A missing name, bpm, speed
// or order throws from at().
void generateMusic(Context& ctx) {
    std::map<std::string, std::string> values;
    std::map<std::string, std::vector<std::string>> melodies, patterns;
    for (const std::string& line : readLines(ctx.assets() / "music" / "menu.score")) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::vector<std::string> key = words(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        // The number of words before the '=' picks the kind: two for a melody or pattern with its
        // name, one for a plain setting. Other lines are ignored, and a repeated key replaces the
        // earlier one.
        if (key.size() == 2 && key[0] == "melody")
            melodies[key[1]] = words(value);
        else if (key.size() == 2 && key[0] == "pattern")
            patterns[key[1]] = split(value, '|');
        else if (key.size() == 1)
            values[key[0]] = value;
    }
    XmModule m;
    // The value still holds everything after the '=', and substr(1) drops its first character, so
    // the score needs a space there. A blank name becomes "menu".
    m.name = words(values.at("name")).empty() ? "menu" : values.at("name").substr(1);
    m.channels = kChannels;
    m.bpm = std::stoi(values.at("bpm"));
    m.speed = std::stoi(values.at("speed"));
    m.instruments = instruments();

    std::map<std::string, int> index;
    for (const std::string& name : words(values.at("order"))) {
        // A pattern is built at its first mention and reused afterwards: the order "A B A" stores
        // two patterns and the positions 0, 1, 0.
        if (!index.count(name)) {
            auto it = patterns.find(name);
            // The five fields are chords, drums, bass, lead and arpeggio. Patterns the order never
            // names are not checked.
            if (it == patterns.end() || it->second.size() != 5)
                throw std::runtime_error("score: bad pattern " + name);
            std::vector<std::string> chords = words(it->second[0]);
            // Only the first word of each of these fields counts; a blank field throws from at(0).
            std::string drums = words(it->second[1]).at(0), bass = words(it->second[2]).at(0);
            std::string lead = words(it->second[3]).at(0), arp = words(it->second[4]).at(0);
            if (chords.size() != 4)
                throw std::runtime_error("score: pattern " + name + " needs four chords");
            XmPattern p;
            // Four bars of 16 rows, stored row after row: row 17 of the lead, channel 4, is cell
            // 17 * 8 + 4 = 140.
            p.cells.assign(size_t(64 * kChannels), XmCell{});
            auto cell = [&](int row, int ch) -> XmCell& { return p.cells[size_t(row * kChannels + ch)]; };
            for (int bar = 0; bar < 4; ++bar) {
                std::vector<int> ch = chordNotes(chords[size_t(bar)]);
                int r0 = bar * 16;
                // Drums.
                std::string kick = "x...x...x...x...", snare = "....x.......x...", hat = "..x...x...x...x.";
                // Any word other than "none", "full" or "fill" plays the basic beat.
                if (drums == "full" || drums == "fill")
                    kick = "x...x...x...x.x.", hat = "x.x.x.x.x.x.x.x.";
                if (drums == "fill" && bar == 3)
                    snare = "....x...x.x.xxxx";
                if (drums != "none") {
                    for (int s = 0; s < 16; ++s) {
                        if (kick[size_t(s)] == 'x')
                            cell(r0 + s, kKick) = note(xmNote("C-4"), iKick);
                        // Steps 13 to 15 are hit only in the fill's last bar; they get 40 instead
                        // of the snare's own 46.
                        if (snare[size_t(s)] == 'x')
                            cell(r0 + s, kSnare) = note(xmNote("C-4"), iSnare, s >= 13 ? 40 : -1);
                        // The off-beats, steps 2, 6, 10 and 14, are the loud ones; the extra hits
                        // of the full beat sit at 24.
                        if (hat[size_t(s)] == 'x')
                            cell(r0 + s, kHat) = note(xmNote("C-4"), iHat, s % 4 == 2 ? 40 : 24);
                    }
                }
                // Bass.
                if (bass == "long") {
                    cell(r0, kBass) = note(ch[0], iBass);
                } else {
                    // Used for any bass word but "long". R is the root, louder on the beat, and O
                    // the root an octave up.
                    const char* drive = "R.R.O.R.R.R.O.RR";
                    for (int s = 0; s < 16; ++s) {
                        if (drive[s] == 'R')
                            cell(r0 + s, kBass) = note(ch[0], iBass, s % 4 == 0 ? 64 : 48);
                        if (drive[s] == 'O')
                            cell(r0 + s, kBass) = note(ch[0] + 12, iBass, 44);
                    }
                }
                // Pad: two chord tones held through the bar.
                cell(r0, kPad1) = note(ch[1], iPad);
                cell(r0, kPad2) = note(ch[2], iPad);
                // Arpeggio over the chord, an octave up.
                if (arp == "on") {
                    // Indexes into the chord, one note every second row: Am gives C5, E5, A5, E5,
                    // twice per bar. Index 0 is left out because it is the bass root.
                    const int order[] = {1, 2, 3, 2};
                    for (int s = 0; s < 16; s += 2)
                        cell(r0 + s, kArp) =
                            note(ch[size_t(order[(s / 2) % 4])] + 12, iPluck, s % 8 == 0 ? 40 : 28);
                }
            }
            if (lead != "-") {
                auto it2 = melodies.find(lead);
                if (it2 == melodies.end() || it2->second.size() != 64)
                    throw std::runtime_error("score: melody " + lead + " needs 64 cells");
                // One token per row. A "." leaves the cell empty, so the previous note rings on.
                for (int r = 0; r < 64; ++r) {
                    const std::string& tok = it2->second[size_t(r)];
                    if (tok == ".")
                        continue;
                    // 97 is XM's key-off: it releases the sustain point and lets the fadeout
                    // begin.
                    if (tok == "^")
                        cell(r, kLead).note = 97;
                    else
                        cell(r, kLead) = note(xmNote(tok), iLead);
                }
            }
            // Recorded before the push, when the size is still the position the new pattern will
            // take.
            index[name] = int(m.patterns.size());
            m.patterns.push_back(std::move(p));
        }
        m.order.push_back(uint8_t(index[name]));
    }
    ctx.bytes("music/menu.xm", encodeXm(m));
}

}  // namespace assetgen
