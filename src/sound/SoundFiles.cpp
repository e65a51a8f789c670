/*
 * Turns device paths into host paths and reads whole sound files into memory, mending cut-short
 * WAVE data on the way. ReadSoundFile gathers the bytes and passes them to FitWaveData, which
 * walks the RIFF chunks and rewrites sizes in place through the little-endian helpers. Files that
 * are not RIFF WAVE pass through unchanged.
 */
#include "sound/SoundFiles.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/Paths.h"

namespace {

std::uint32_t Little32(const char* p) {
    // Read as unsigned, since a plain char may be signed and a byte of 0x80 or more would then
    // spread its sign over the higher bits.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

std::uint16_t Little16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

void PutLittle32(char* p, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
}

// Cuts the "data" chunk to the bytes present, in whole frames of the "fmt " chunk before it.
void FitWaveData(std::vector<char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return;
    }
    std::size_t frameBytes = 1;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Little32(b.data() + at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            // Bytes 12 and 13 of the "fmt " body hold the frame size; a 0 there becomes 1 so that
            // the remainder below never divides by zero.
            const std::size_t align = Little16(b.data() + body + 12);
            frameBytes = align > 0 ? align : 1;
        }
        if (std::memcmp(b.data() + at, "data", 4) == 0) {
            const std::size_t present = b.size() - body;
            if (size > present) {
                // With 4-byte frames and 1003 bytes present, the size becomes 1003 - 3 = 1000; the
                // 3 odd bytes stay in the buffer, uncounted.
                PutLittle32(b.data() + at + 4, static_cast<std::uint32_t>(present - present % frameBytes));
                PutLittle32(b.data() + 4, static_cast<std::uint32_t>(b.size() - 8));
            }
            return;
        }
        // Compared with what is left rather than added to the position, so a huge size cannot
        // overflow; no chunk can follow one that runs past the end.
        if (size > b.size() - body) {
            return;
        }
        // RIFF pads chunks to even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
}

}  // namespace

std::string SoundFilePath(std::string_view devicePath) {
    return platform::ResolveDevicePath(devicePath).string();
}

std::string WaveWriterParameters(const std::filesystem::path& file) {
    return "file=" + file.string();
}

bool ReadSoundFile(const std::filesystem::path& file, std::vector<char>* bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // In blocks: read a byte at a time, the intro's 350 KB soundtrack took 3 to 20 ms.
    try {
        bytes->clear();
        std::array<char, 64 * 1024> block;
        // The last, partly filled read fails but still has a count: 150000 bytes arrive as 65536,
        // 65536 and 18928.
        while (in.read(block.data(), block.size()) || in.gcount() > 0) {
            bytes->insert(bytes->end(), block.data(), block.data() + in.gcount());
        }
    } catch (const std::bad_alloc&) {
        bytes->clear();
        return false;
    }
    // Reaching the end sets only the end and fail bits; the bad bit means a real read error, after
    // which bytes may hold a part of the file.
    if (in.bad()) {
        return false;
    }
    FitWaveData(*bytes);
    return true;
}
