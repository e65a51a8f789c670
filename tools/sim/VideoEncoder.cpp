/*
 * Builds the video in two ffmpeg runs. Open reserves a hidden file beside the output, makes a
 * temporary folder and starts the first run, which encodes raw pictures from a pipe while AddFrame
 * and AddSound are called in turn. Finish ends that run, closes the sound file, and lets a second
 * run join the two into the hidden file, which is then renamed. Discard clears whatever exists at
 * that moment and serves both the success path and the destructor, so a failing step can simply
 * return.
 */
#include "VideoEncoder.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {

const char* const kProgram = "ffmpeg";

// A path ffmpeg takes as a plain file, whatever it looks like ("-x.mp4", "a:b.mp4", "pipe:1").
std::string FileArgument(const fs::path& file) {
    return "file:" + fs::absolute(file).string();
}

// The options every run starts with: no questions asked, nothing said but errors.
std::vector<std::string> Command() {
    // The -y matters for the join: its output file already exists, empty, from the check in Open.
    return {kProgram, "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
}

std::string NotStarted(const std::string& why) {
    return why + " (a video needs the ffmpeg program; on Debian and Ubuntu: apt install ffmpeg)";
}

std::string Failed(const char* what, int status) {
    return std::string("ffmpeg could not ") + what + " (exit status " + std::to_string(status) +
           "; its message is above)";
}

}  // namespace

VideoEncoder::VideoEncoder() {
    // On a little-endian machine the lowest byte is stored first, so pure red, 0x000000FF, lies in
    // memory as FF 00 00 00.
    platform::PixelLayout layout;
    layout.bytesPerPixel = 4;  // bytes R, G, B, unused: ffmpeg's rgb0
    layout.redMask = 0x000000FF;
    layout.greenMask = 0x0000FF00;
    layout.blueMask = 0x00FF0000;
    scaler.SetLayout(layout);
}

VideoEncoder::~VideoEncoder() {
    Discard();
}

// The child is ended before its folder is removed, since it may still be writing there. Members
// are emptied as they are released, which makes a second call harmless.
void VideoEncoder::Discard() {
    if (pictures) {
        pictures->Finish();
        pictures.reset();
    }
    if (sound != nullptr) {
        std::fclose(sound);
        sound = nullptr;
    }
    std::error_code ignored;
    if (!folder.empty()) {
        fs::remove_all(folder, ignored);
        folder.clear();
    }
    if (!partial.empty()) {
        fs::remove(partial, ignored);
        partial.clear();
    }
}

bool VideoEncoder::Open(const fs::path& file, int width_, int height_, std::string* error, bool* unwritable) {
    *unwritable = true;
    output = file;
    width = width_;
    height = height_;
    std::error_code failure;
    if (fs::is_directory(output, failure) || !output.has_filename()) {
        *error = "cannot write the video " + output.string() + ": it is a folder";
        return false;
    }
    // The file is made beside its final name, which also shows at once whether that folder takes it.
    partial =
        output.parent_path() / ("." + output.filename().string() + ".part-" + std::to_string(::getpid()));
    // O_EXCL refuses a name that already exists. For clips/ride.mp4 and process 812 the name is
    // clips/.ride.mp4.part-812.
    const int probe = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (probe < 0) {
        const int why = errno;
        // Forgotten at once, so that Discard does not delete a file this encoder did not create.
        partial.clear();
        *error = "cannot write the video " + output.string() + ": " + std::strerror(why);
        return false;
    }
    ::close(probe);
    *unwritable = false;

    // mkdtemp writes the chosen name over the X's in place, so the string holds the real folder
    // afterwards. It goes into the member only on success, as Discard removes that folder with all
    // its contents.
    std::string pattern = (fs::temp_directory_path(failure) / "kavrok-video-XXXXXX").string();
    if (failure || ::mkdtemp(pattern.data()) == nullptr) {
        *error =
            "cannot make a temporary folder for the video in " + fs::temp_directory_path(failure).string();
        return false;
    }
    folder = pattern;
    sound = std::fopen((folder / "sound.raw").c_str(), "wbe");
    if (sound == nullptr) {
        *error = "cannot write the sound into " + folder.string() + ": " + std::strerror(errno);
        return false;
    }

    // A player whose pipe closes must see an error from write, not end the simulator.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> command = Command();
    const std::string size = std::to_string(width * kScale) + "x" + std::to_string(height * kScale);
    const std::string rate = std::to_string(kFramesPerSecond);
    // Raw video has no header, so the format, size and rate before -i are all ffmpeg knows of the
    // bytes in the pipe. A 320x240 screen is announced as 960x720, and AddFrame must send exactly
    // that.
    for (const char* argument :
         {"-f", "rawvideo", "-pixel_format", "rgb0", "-video_size", size.c_str(), "-framerate", rate.c_str(),
          "-i", "pipe:0",
          // 4:2:0, tagged with the colours it was converted with, which is what every player plays.
          "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-c:v", "libx264", "-preset",
          "medium", "-crf", "18", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
          "-color_range", "tv", "-f", "matroska"}) {
        command.emplace_back(argument);
    }
    command.push_back(FileArgument(folder / "pictures.mkv"));
    pictures.emplace();
    std::string why;
    if (!pictures->Start(command, true, &why)) {
        pictures.reset();
        *error = NotStarted(why);
        return false;
    }
    // One 32-bit value per enlarged pixel: 320x240 needs 691200 of them.
    scaled.assign(static_cast<std::size_t>(width) * kScale * height * kScale, 0);
    return true;
}

bool VideoEncoder::AddFrame(const std::uint16_t* pixels, int pitchBytes, std::string* error) {
    // Rows are packed without padding, as raw video requires: 320 pixels give 3840 bytes.
    const int rowBytes = width * kScale * 4;
    scaler.Scale(pixels, width, height, pitchBytes, scaled.data(), rowBytes, kScale);
    // After a failed write the child's exit status goes into the message, and the reset keeps
    // Discard from finishing it again. No further frame may be added then.
    if (!pictures->Write(scaled.data(), scaled.size() * sizeof(std::uint32_t))) {
        *error = Failed("take the pictures", pictures->Finish());
        pictures.reset();
        return false;
    }
    return true;
}

bool VideoEncoder::AddSound(const std::vector<std::int16_t>& samples, std::string* error) {
    if (samples.empty()) {
        return true;
    }
    if (std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), sound) != samples.size()) {
        *error = "cannot write the sound into " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool VideoEncoder::Finish(std::string* error) {
    // The first run must have ended before the join reads its file.
    const int encoded = pictures->Finish();
    pictures.reset();
    if (encoded != 0) {
        *error = Failed("encode the pictures", encoded);
        return false;
    }
    // Closing flushes the buffered rest, so a full disk may show up here first. The pointer is
    // dropped either way, because the stream is gone even when fclose fails.
    const bool soundWritten = std::fclose(sound) == 0;
    sound = nullptr;
    if (!soundWritten) {
        *error = "cannot write the sound into " + folder.string();
        return false;
    }
    std::vector<std::string> command = Command();
    command.emplace_back("-i");
    command.push_back(FileArgument(folder / "pictures.mkv"));
    const std::string sampleRate = std::to_string(kSampleRate);
    const std::string channels = std::to_string(kChannels);
    // The sound is headerless as well, so its format, rate and channels must stand before its own
    // -i.
    for (const char* argument : {"-f", "s16le", "-ar", sampleRate.c_str(), "-ac", channels.c_str(), "-i"}) {
        command.emplace_back(argument);
    }
    command.push_back(FileArgument(folder / "sound.raw"));
    // The pictures are copied, not encoded a second time. The container is named because the
    // hidden file's ending does not tell ffmpeg that it is an MP4.
    for (const char* argument : {"-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy", "-c:a", "aac", "-b:a",
                                 "160k", "-movflags", "+faststart", "-f", "mp4"}) {
        command.emplace_back(argument);
    }
    command.push_back(FileArgument(partial));
    ChildProcess join;
    std::string why;
    if (!join.Start(command, false, &why)) {
        *error = NotStarted(why);
        return false;
    }
    const int joined = join.Finish();
    if (joined != 0) {
        *error = Failed("join the pictures and the sound", joined);
        return false;
    }
    std::error_code failure;
    // Both names lie in the same folder, so the rename replaces an older video in one step,
    // without copying.
    fs::rename(partial, output, failure);
    if (failure) {
        *error = "cannot put the video in place as " + output.string() + ": " + failure.message();
        return false;
    }
    // The hidden name no longer exists, which leaves Discard the temporary folder to remove.
    partial.clear();
    Discard();
    return true;
}
