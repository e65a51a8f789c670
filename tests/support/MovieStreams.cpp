/*
 * Produces test video by running ffmpeg through the shell and turns ffmpeg's decode back into
 * 5-6-5 pictures in memory. Encode and DecodeWithFfmpeg build their command lines around Quoted
 * paths and hand them to Run, so both need ffmpeg on the search path. Noise frames are written
 * straight from memory and can serve as raw input to an encode. Data passes between the steps as
 * files, which ReadBytes loads whole.
 */
#include "support/MovieStreams.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace moviestreams {

namespace {

// Single quotes make the shell take spaces and dollar signs in the path literally.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

// The process id keeps test programs running side by side apart. Two objects in one process get
// the same folder, and the first one destroyed removes it for both.
TempFolder::TempFolder() {
    path = std::filesystem::temp_directory_path() / ("kavrok-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports a failure there instead of throwing, which would end
    // the program when it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

bool Encode(const std::string& inputArguments, const std::filesystem::path& output,
            const std::string& encoderOptions) {
    // MPEG-1 knows 12 pictures per second only as an unofficial rate code, hence -strict unofficial.
    return Run("ffmpeg -nostdin -hide_banner -loglevel error -y " + inputArguments +
               " -an -c:v mpeg1video -strict unofficial -r 12 -q:v 4 " + encoderOptions + " -f mpeg1video " +
               Quoted(output));
}

void WriteNoiseFrames(const std::filesystem::path& output, int width, int height, int count,
                      std::uint32_t seed) {
    // The standard fixes this generator's sequence, so one seed gives the same bytes with every
    // library.
    std::mt19937 random(seed);
    // One full-size luma plane and two chroma planes of a quarter each: 320 x 240 takes 76800 + 2
    // * 19200 = 115200 bytes.
    std::vector<char> frame(static_cast<std::size_t>(width) * height * 3 / 2);
    std::ofstream out(output, std::ios::binary);
    for (int i = 0; i < count; ++i) {
        for (char& sample : frame) {
            sample = static_cast<char>(random() & 0xFF);
        }
        out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    }
}

std::vector<Picture> DecodeWithFfmpeg(const std::filesystem::path& stream) {
    const std::filesystem::path raw = stream.string() + ".rgb565";
    // in_range=full: the JFIF equations; neighbor + full_chroma_int: one chroma sample per 2 x 2 block, as
    // ours; accurate_rnd + bitexact: no approximate fast paths; passthrough: each coded picture once, none
    // repeated. ffmpeg still dithers when it cuts to 5-6-5.
    const bool decoded = Run("ffmpeg -nostdin -hide_banner -loglevel error -y -i " + Quoted(stream) +
                             " -vf scale=in_range=full:flags=neighbor+accurate_rnd+bitexact+full_chroma_int"
                             " -fps_mode passthrough -pix_fmt rgb565le -f rawvideo " +
                             Quoted(raw));
    std::vector<Picture> pictures;
    // A failed run and a stream without pictures both give an empty list, so callers should check
    // the count before comparing pictures.
    if (!decoded) {
        return pictures;
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(raw);
    constexpr std::size_t kPixels = 320 * 240;
    // Each picture takes 153600 bytes; an incomplete one at the end is dropped.
    for (std::size_t at = 0; at + kPixels * 2 <= bytes.size(); at += kPixels * 2) {
        Picture picture(kPixels);
        for (std::size_t i = 0; i < kPixels; ++i) {
            // The low byte comes first: 0x00 then 0xF8 gives 0xF800, whatever the host's byte
            // order.
            picture[i] = static_cast<std::uint16_t>(bytes[at + 2 * i] | (bytes[at + 2 * i + 1] << 8));
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace moviestreams
