/*
 * Encodes float samples as a 16-bit mono WAV in memory and offers a resonant filter that carries
 * its state from sample to sample.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

int16_t toPcm16(float v) {
    // Clamping first keeps the cast in range: 1.5 gives 32767, -1 gives -32767.
    double s = std::clamp(double(v), -1.0, 1.0) * 32767.0;
    return int16_t(std::lround(s));
}

std::vector<uint8_t> encodeWav(const Sound& sound) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    tag("RIFF"), u32(36 + dataBytes), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(1), u32(uint32_t(sound.rate)), u32(uint32_t(sound.rate) * 2), u16(2),
        u16(16);
    tag("data"), u32(dataBytes);
    for (float s : sound.samples) u16(uint16_t(toPcm16(s)));
    return out;
}

// Past outputs are kept, so the filter can be retuned in mid-sound. A positive bandwidth keeps r
// below 1, so ringing dies away.
void Resonator::set(double freq, double bandwidth, int rate) {
    double r = std::exp(-M_PI * bandwidth / rate);
    a1_ = 2 * r * std::cos(2 * M_PI * freq / rate);
    a2_ = -r * r;
    gain_ = (1 - r * r) * 0.5;
}

float Resonator::process(float x) {
    double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return float(y);
}

}  // namespace assetgen
