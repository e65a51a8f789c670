#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Mono PCM sound in floating point, -1..1, and its writer as 16-bit PCM WAV.
struct Sound {
    int rate = 22050;
    std::vector<float> samples;
};

std::vector<uint8_t> encodeWav(const Sound& sound);
// 16-bit little-endian samples with clipping, as stored in WAV and XM files.
int16_t toPcm16(float v);

// Two-pole resonant band-pass filter (constant peak gain), for formants and noise colouring.
class Resonator {
  public:
    void set(double freq, double bandwidth, int rate);
    float process(float x);

  private:
    double a1_ = 0, a2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace assetgen
