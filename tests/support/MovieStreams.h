#pragma once
// Test movies made with ffmpeg, and ffmpeg's own decode of them to 5-6-5 pixels as the independent reference.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace moviestreams {

using Picture = std::vector<std::uint16_t>;  // 320 x 240, row by row

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

// Runs a shell command; true when it exits with status 0.
bool Run(const std::string& command);

// Encodes an MPEG-1 video elementary stream at 12 pictures per second from ffmpeg input arguments
// (for example "-f lavfi -i testsrc=size=320x240:rate=12 -t 2").
// encoderOptions are added to the encoder's own (for example "-bf 2" for bidirectional pictures).
bool Encode(const std::string& inputArguments, const std::filesystem::path& output,
            const std::string& encoderOptions = "");

// Writes count pictures of deterministic noise as raw planar 4:2:0 frames.
void WriteNoiseFrames(const std::filesystem::path& output, int width, int height, int count,
                      std::uint32_t seed);

// ffmpeg's decode of the stream to little-endian 5-6-5, reading the samples as full range and taking each
// chroma sample for its whole 2 x 2 block.
std::vector<Picture> DecodeWithFfmpeg(const std::filesystem::path& stream);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace moviestreams
