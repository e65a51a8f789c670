#pragma once
// Sound files made by the tests themselves: PCM WAV samples, a small XM module, and the reading of the mix
// that MikMod's WAV writer leaves behind. Header-only so that tests in other folders can use it as well.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

// Each update of the WAV writer mixes this many stereo frames (32768 bytes of 16-bit stereo).
constexpr std::size_t kFramesPerUpdate = 8192;

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 16-bit mono PCM WAV file.
inline void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
                     std::uint32_t rate = 44100) {
    std::vector<std::uint8_t> out;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    PutText(out, "RIFF", 4);
    Put32(out, 36 + dataSize);
    PutText(out, "WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutText(out, "data", 4);
    Put32(out, dataSize);
    for (std::int16_t s : samples) {
        Put16(out, static_cast<std::uint16_t>(s));
    }
    WriteBytes(file, out);
}

// A constant level: its mix is a level too, so the output tells which sample sounds.
inline std::vector<std::int16_t> Level(std::int16_t value, std::size_t frames) {
    return std::vector<std::int16_t>(frames, value);
}

struct XmSpec {
    int rows = 16;            // rows of the one pattern, played once
    int speed = 3;            // ticks per row; at 125 BPM a tick is 20 ms
    int sampleLength = 2000;  // 8-bit square wave, played at C-4 (8363 Hz)
    bool loopSample = false;  // a looped sample sounds until the song ends
    int channels = 2;
};

// A module whose first channel strikes one note at row 0 of its one pattern.
inline std::vector<std::uint8_t> MakeXm(const XmSpec& layout) {
    std::vector<std::uint8_t> out;
    PutText(out, "Extended Module: ", 17);
    PutText(out, "test", 20);
    out.push_back(0x1A);
    PutText(out, "kavrok tests", 20);
    Put16(out, 0x0104);
    Put32(out, 276);  // header size from here on
    Put16(out, 1);    // song length
    Put16(out, 0);    // restart position
    Put16(out, static_cast<std::uint32_t>(layout.channels));
    Put16(out, 1);  // patterns
    Put16(out, 1);  // instruments
    Put16(out, 1);  // linear frequency table
    Put16(out, static_cast<std::uint32_t>(layout.speed));
    Put16(out, 125);
    for (int i = 0; i < 256; ++i) {
        out.push_back(0);  // order table: pattern 0
    }

    // Pattern: row 0 of channel 0 plays C-4 with instrument 1; every other cell is empty (packed 0x80).
    std::vector<std::uint8_t> cells;
    for (int row = 0; row < layout.rows; ++row) {
        for (int channel = 0; channel < layout.channels; ++channel) {
            if (row == 0 && channel == 0) {
                cells.push_back(0x83);
                cells.push_back(49);
                cells.push_back(1);
            } else {
                cells.push_back(0x80);
            }
        }
    }
    Put32(out, 9);
    out.push_back(0);
    Put16(out, static_cast<std::uint32_t>(layout.rows));
    Put16(out, static_cast<std::uint32_t>(cells.size()));
    out.insert(out.end(), cells.begin(), cells.end());

    // Instrument with one sample and no envelopes.
    Put32(out, 263);
    PutText(out, "square", 22);
    out.push_back(0);
    Put16(out, 1);
    Put32(out, 40);  // sample header size
    for (int i = 0; i < 96 + 48 + 48; ++i) {
        out.push_back(0);  // note-to-sample map, volume and panning envelopes
    }
    for (int i = 0; i < 14; ++i) {
        out.push_back(0);  // envelope counts, sustain and loop points, types, vibrato
    }
    Put16(out, 0);  // fade-out
    for (int i = 0; i < 22; ++i) {
        out.push_back(0);
    }
    // Sample header.
    Put32(out, static_cast<std::uint32_t>(layout.sampleLength));
    Put32(out, 0);
    Put32(out, layout.loopSample ? static_cast<std::uint32_t>(layout.sampleLength) : 0);
    out.push_back(64);                       // volume
    out.push_back(0);                        // finetune
    out.push_back(layout.loopSample ? 1 : 0);  // forward loop, 8-bit
    out.push_back(128);                      // panning
    out.push_back(0);                        // relative note
    out.push_back(0);
    PutText(out, "wave", 22);
    // 8-bit data, stored as differences.
    std::int8_t previous = 0;
    for (int i = 0; i < layout.sampleLength; ++i) {
        const std::int8_t value = (i / 16) % 2 == 0 ? 100 : -100;
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(value - previous)));
        previous = value;
    }
    return out;
}

// The stereo frames of a finished WAV writer file (its header is 44 bytes).
struct Mix {
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;

    std::size_t Updates() const { return left.size() / kFramesPerUpdate; }

    // Largest magnitude in the given update's stretch, both channels.
    int Peak(std::size_t update) const {
        int peak = 0;
        const std::size_t begin = update * kFramesPerUpdate;
        const std::size_t end = std::min(left.size(), begin + kFramesPerUpdate);
        for (std::size_t i = begin; i < end; ++i) {
            peak = std::max({peak, std::abs(int{left[i]}), std::abs(int{right[i]})});
        }
        return peak;
    }

    // The left channel at one frame of an update's stretch.
    int At(std::size_t update, std::size_t frame) const { return left.at(update * kFramesPerUpdate + frame); }
};

inline Mix ReadMix(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mix mix;
    for (std::size_t i = 44; i + 3 < bytes.size(); i += 4) {
        auto sample = [&](std::size_t at) {
            return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                             (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
        };
        mix.left.push_back(sample(i));
        mix.right.push_back(sample(i + 2));
    }
    return mix;
}

}  // namespace soundtest
