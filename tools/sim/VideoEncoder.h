#pragma once
// Turns the frames and the sound of a ride into an MP4 that every player opens: H.264 in 4:2:0 and AAC,
// through the ffmpeg program. The frames go to ffmpeg as they are made, enlarged three times with nearest
// neighbours as the window shows them; the sound is kept beside them in a temporary folder and joined to
// the pictures at the end. The video appears under its name only once it is complete.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "platform/FrameScaler.h"

class VideoEncoder {
  public:
    static constexpr int kScale = 3;
    static constexpr int kFramesPerSecond = 20;
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    VideoEncoder();
    ~VideoEncoder();  // an unfinished video leaves nothing behind

    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Checks that output can be written (its folder exists and takes a file), then starts the encoder for
    // pictures of width x height. False and the reason in *error; *unwritable tells a bad path from a
    // missing or failing ffmpeg.
    bool Open(const std::filesystem::path& output, int width, int height, std::string* error,
              bool* unwritable);
    // One frame: 5-6-5 pixels, upright, pitchBytes between rows.
    bool AddFrame(const std::uint16_t* pixels, int pitchBytes, std::string* error);
    // The sound of the frames so far, 16-bit stereo at kSampleRate.
    bool AddSound(const std::vector<std::int16_t>& samples, std::string* error);
    // Ends the pictures, joins the sound and puts the video in its place.
    bool Finish(std::string* error);

  private:
    void Discard();

    std::filesystem::path output;
    std::filesystem::path partial;  // beside output, renamed to it at the end
    std::filesystem::path folder;   // temporary: the pictures and the sound before they are joined
    std::optional<ChildProcess> pictures;
    std::FILE* sound = nullptr;
    platform::FrameScaler scaler;
    std::vector<std::uint32_t> scaled;
    int width = 0;
    int height = 0;
};
