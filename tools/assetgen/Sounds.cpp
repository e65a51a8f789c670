// The sound effects, synthesised: engine loops and revs, brake squeal, two groans, air horn,
// the menu click and whoosh, and the intro movie's soundtrack.
#include <cmath>
#include <functional>

#include "Context.h"
#include "Sounds.h"
#include "Theme.h"

namespace assetgen {

namespace {

constexpr int kRate = 22050;

Sound blank(double seconds) {
    Sound s;
    s.rate = kRate;
    s.samples.assign(size_t(std::lround(seconds * kRate)), 0.0f);
    return s;
}

void normalise(Sound& s, double peak) {
    float m = 0;
    for (float v : s.samples) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s.samples) v = float(v * peak / m);
}

// Short fades at both ends so that one-shot sounds start and stop without a click.
void fadeEnds(Sound& s, double inSeconds, double outSeconds) {
    size_t n = s.samples.size(), fi = size_t(inSeconds * s.rate), fo = size_t(outSeconds * s.rate);
    for (size_t i = 0; i < fi && i < n; ++i) s.samples[i] *= float(i) / float(fi);
    for (size_t i = 0; i < fo && i < n; ++i) s.samples[n - 1 - i] *= float(i) / float(fo);
}

// One firing of a single-cylinder engine: a thump of the exhaust resonance with a little rasp.
struct EngineVoice {
    double resonance, bandwidth, rasp;
};

// Adds firings at the given times (in samples). With wrap the buffer is a loop: tails that run past
// the end continue at its start, so the loop joins without a seam.
void addFirings(Sound& s, const std::vector<double>& times, const std::function<EngineVoice(double)>& voiceAt,
                bool wrap, uint32_t seed) {
    Random rnd(seed);
    size_t n = s.samples.size();
    const int tail = int(0.07 * s.rate);
    for (double t0 : times) {
        EngineVoice v = voiceAt(t0 / double(n));
        Resonator body, rasp;
        body.set(v.resonance, v.bandwidth, s.rate);
        rasp.set(v.resonance * 6.5, v.resonance * 3, s.rate);
        double amp = 0.85 + 0.3 * rnd.uniform();
        for (int i = 0; i < tail; ++i) {
            double env = std::exp(-i / (0.012 * s.rate));
            float excite = i < 12 ? float((12 - i) / 12.0) : 0.0f;
            float noise = float(rnd.range(-1, 1) * env);
            float y = body.process(excite * 6.0f + noise * 0.6f) * 1.8f + rasp.process(noise) * float(v.rasp);
            long idx = long(std::floor(t0)) + i;
            if (wrap)
                idx %= long(n);
            else if (idx >= long(n))
                break;
            s.samples[size_t(idx)] += float(y * amp);
        }
    }
}

Sound engineLoop(double firingHz, int firings, EngineVoice voice, uint32_t seed) {
    // A whole number of firings in a whole number of samples: the loop repeats seamlessly.
    double period = std::round(kRate / firingHz);
    Sound s;
    s.rate = kRate;
    s.samples.assign(size_t(period) * size_t(firings), 0.0f);
    std::vector<double> times;
    for (int i = 0; i < firings; ++i) times.push_back(i * period);
    addFirings(
        s, times, [&](double) { return voice; }, true, seed);
    // A low hum of the same period keeps the loop full between firings.
    for (size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] += float(0.08 * std::sin(2 * M_PI * double(i) / period));
    normalise(s, 0.8);
    return s;
}

Sound engineSweep(double fromHz, double toHz, double seconds, EngineVoice from, EngineVoice to,
                  uint32_t seed) {
    Sound s = blank(seconds);
    std::vector<double> times;
    double t = 0;
    while (t < double(s.samples.size())) {
        double u = t / double(s.samples.size());
        double shaped = u * u * (3 - 2 * u);  // eases in and out of the change
        double hz = fromHz + (toHz - fromHz) * shaped;
        times.push_back(t);
        t += kRate / hz;
    }
    auto mix = [&](double u) {
        return EngineVoice{from.resonance + (to.resonance - from.resonance) * u,
                           from.bandwidth + (to.bandwidth - from.bandwidth) * u,
                           from.rasp + (to.rasp - from.rasp) * u};
    };
    addFirings(s, times, mix, false, seed);
    normalise(s, 0.8);
    fadeEnds(s, 0.004, 0.02);
    return s;
}

const EngineVoice kIdle{110, 70, 0.25};
const EngineVoice kHigh{190, 120, 0.55};

Sound click() {
    Sound s = blank(0.05);
    Random rnd(7);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.006);
        s.samples[i] = float(env * (0.6 * std::sin(2 * M_PI * 2400 * t) +
                                    0.4 * std::sin(2 * M_PI * 1200 * t) + 0.3 * rnd.range(-1, 1)));
    }
    normalise(s, 0.7);
    fadeEnds(s, 0.0005, 0.01);
    return s;
}

Sound whoosh() {
    Sound s = blank(0.42);
    Random rnd(11);
    Resonator band, band2;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double u = double(i) / double(s.samples.size());
        double f = 500 + 2600 * std::sin(M_PI * u);
        band.set(f, f * 0.6, kRate);
        band2.set(f * 1.8, f, kRate);
        float n = float(rnd.range(-1, 1));
        double env = std::pow(std::sin(M_PI * u), 1.6);
        s.samples[i] = float((band.process(n) + 0.4 * band2.process(n)) * env);
    }
    normalise(s, 0.6);
    fadeEnds(s, 0.005, 0.02);
    return s;
}

Sound brakeSqueal() {
    Sound s = blank(0.7);
    Random rnd(13);
    Resonator grind;
    grind.set(900, 600, kRate);
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = double(i) / kRate, u = t / 0.7;
        double f = 2900 + 120 * std::sin(2 * M_PI * 23 * t) - 300 * u;
        phase += 2 * M_PI * f / kRate;
        double env = std::min(1.0, t / 0.03) * (1 - u) * (1 - u);
        double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) * std::sin(2 * M_PI * 7 * t);
        s.samples[i] = float(env * (0.55 * tone + 0.5 * grind.process(float(rnd.range(-1, 1)))));
    }
    normalise(s, 0.6);
    fadeEnds(s, 0.002, 0.03);
    return s;
}

// A voice: glottal pulses through three formants sliding from one vowel to another.
struct Vowel {
    double f1, f2, f3;
};
Sound groan(double seconds, double pitchFrom, double pitchTo, Vowel from, Vowel to, double breath,
            uint32_t seed) {
    Sound s = blank(seconds);
    Random rnd(seed);
    Resonator r1, r2, r3;
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double u = double(i) / double(s.samples.size());
        double pitch = pitchFrom + (pitchTo - pitchFrom) * u + 4 * std::sin(2 * M_PI * 5.5 * u * seconds);
        phase += pitch / kRate;
        phase -= std::floor(phase);
        // Rosenberg-like pulse: open phase 60% of the cycle, sharp closure.
        double g = phase < 0.6 ? 0.5 * (1 - std::cos(M_PI * phase / 0.6)) : 0.0;
        double src = (g - 0.3) + breath * rnd.range(-1, 1);
        double w = std::min(1.0, u * 2.2);
        r1.set(from.f1 + (to.f1 - from.f1) * w, 90, kRate);
        r2.set(from.f2 + (to.f2 - from.f2) * w, 120, kRate);
        r3.set(from.f3 + (to.f3 - from.f3) * w, 180, kRate);
        float x = float(src);
        double y = r1.process(x) * 1.0 + r2.process(x) * 0.5 + r3.process(x) * 0.25;
        double env = std::min(1.0, u / 0.08) * std::pow(1 - u, 0.8);
        s.samples[i] = float(y * env);
    }
    normalise(s, 0.75);
    fadeEnds(s, 0.005, 0.04);
    return s;
}

Sound airHorn() {
    Sound s = blank(1.3);
    const double tones[] = {311.1, 370.0, 466.2};  // a bright minor chord of three trumpets
    double phase[3] = {0, 0.3, 0.6};
    Resonator bell;
    bell.set(1400, 900, kRate);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            double f =
                tones[k] * (1 + 0.004 * std::sin(2 * M_PI * (5 + k) * t)) * (t < 0.05 ? 0.92 + 1.6 * t : 1.0);
            phase[k] += f / kRate;
            phase[k] -= std::floor(phase[k]);
            v += 2 * phase[k] - 1;  // sawtooth: the rasp of a horn
        }
        v = std::tanh(v * 0.9);
        double env = std::min(1.0, t / 0.03) * (t > 1.05 ? std::max(0.0, 1 - (t - 1.05) / 0.25) : 1.0);
        s.samples[i] = float((0.7 * v + 0.6 * bell.process(float(v))) * env);
    }
    normalise(s, 0.8);
    fadeEnds(s, 0.002, 0.02);
    return s;
}

}  // namespace

// The intro soundtrack: a low swell, the bike passing from left to right, a hit on the title.
Sound introSoundtrack(double seconds) {
    Sound s = blank(seconds);
    Sound pass = engineSweep(34, 95, 3.2, kIdle, kHigh, 17);
    Sound away = engineSweep(95, 60, 2.0, kHigh, kIdle, 19);
    auto add = [&](const Sound& src, double at, const std::function<double(double)>& gain) {
        size_t start = size_t(at * kRate);
        for (size_t i = 0; i < src.samples.size() && start + i < s.samples.size(); ++i)
            s.samples[start + i] += float(src.samples[i] * gain(double(i) / double(src.samples.size())));
    };
    add(pass, 0.6, [](double u) { return 0.25 + 0.75 * u; });
    add(away, 3.8, [](double u) { return 1.0 - 0.85 * u; });
    // Title hit: a low drum and a chord that rings out.
    double hit = seconds * 0.62;
    size_t h0 = size_t(hit * kRate);
    const double chord[] = {110, 164.8, 220, 261.6, 329.6};
    for (size_t i = h0; i < s.samples.size(); ++i) {
        double t = double(i - h0) / kRate;
        double drum = std::sin(2 * M_PI * (55 + 90 * std::exp(-t / 0.03)) * t) * std::exp(-t / 0.25);
        double pad = 0;
        for (double f : chord) pad += std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t);
        pad *= std::min(1.0, t / 0.05) * std::exp(-t / 1.4) * 0.12;
        s.samples[i] += float(drum * 0.8 + pad);
    }
    // A swell under the opening.
    for (size_t i = 0; i < h0; ++i) {
        double t = double(i) / kRate;
        s.samples[i] += float(0.12 * std::sin(2 * M_PI * 55 * t) * (t / hit));
    }
    normalise(s, 0.85);
    fadeEnds(s, 0.01, 0.3);
    return s;
}

void generateSounds(Context& ctx) {
    auto put = [&](const char* name, const Sound& s) { ctx.bytes(std::string("sfx/") + name, encodeWav(s)); };
    put("click.wav", click());
    put("whoosh.wav", whoosh());
    put("idle.wav", engineLoop(30, 40, kIdle, 3));
    put("high.wav", engineLoop(90, 120, kHigh, 5));
    put("accel.wav", engineSweep(30, 90, 0.75, kIdle, kHigh, 7));
    put("brake.wav", engineSweep(90, 30, 0.9, kHigh, kIdle, 9));
    put("rem.wav", brakeSqueal());
    put("ugh.wav", groan(0.5, 128, 86, {640, 1190, 2390}, {560, 1000, 2300}, 0.05, 21));
    put("ugh2.wav", groan(0.6, 150, 92, {760, 1250, 2500}, {330, 800, 2250}, 0.08, 23));
    put("airhorn.wav", airHorn());
}

}  // namespace assetgen
