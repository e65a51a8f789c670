/*
 * Turns a ride whose length is already known into a video by driving the real game screen frame by
 * frame. FilmRide resolves the track and opens the encoder first, so bad paths fail before the
 * sound or the screen is set up. Its loop then draws a frame, advances the sound by one period and
 * hands both to the encoder. The loop, the signal handler and the global error reporter share the
 * stop conditions, which are sorted into one result once the screen and the sound are down.
 */
#include "RideVideo.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "RideSimulator.h"
#include "TerminalProgress.h"
#include "VideoEncoder.h"
#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/GameScreen.h"
#include "game/LevelList.h"
#include "game/Replay.h"
#include "game/TrackRecord.h"
#include "physics/MassPoint.h"
#include "platform/LogicalScreen.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"

namespace fs = std::filesystem;

namespace {

// Ctrl-C or a kill while filming: the frame in hand is the last, and the unfinished files go.
volatile std::sig_atomic_t interrupted = 0;

// Setting a flag is about all a signal handler may do; the filming loop polls it between frames,
// and the cleanup runs in ordinary code.
extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

// Catches the two signals for as long as it lives.
class InterruptCatcher {
  public:
    // The handlers found here are saved and put back by the destructor, so an interrupt after
    // filming acts as it did before.
    InterruptCatcher() {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    }
    ~InterruptCatcher() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  private:
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

FilmResult Failure(std::string error, bool badInput) {
    FilmResult result;
    result.error = std::move(error);
    result.badInput = badInput;
    return result;
}

// The track as the menus would hand it to the game screen: a built-in track by its number, or a track
// description inside the game folder, whose pictures are named from there as the game names them.
std::optional<TrackRecord> RecordOf(const SimOptions& options, std::string* error) {
    if (options.trackNumber > 0) {
        return TrackRecord(options.trackNumber);
    }
    // Both paths are made canonical first, so links and ".." cannot make an outside file look
    // inside. With root /g, /g/a/b.lev becomes a/b.lev and passes, while /h/b.lev becomes
    // ../h/b.lev and is refused.
    std::error_code failure;
    const fs::path root = fs::weakly_canonical(platform::ExecutableFolder(), failure);
    const fs::path file = fs::weakly_canonical(options.levFile, failure);
    const fs::path inside = file.lexically_relative(root);
    if (failure || inside.empty() || *inside.begin() == "..") {
        *error = "a video is made of tracks inside the game folder " + root.string() +
                 " (where the game finds its extra tracks); " + options.levFile.string() + " is not";
        return std::nullopt;
    }
    // Every folder part ends in a backslash: a/b/c.lev gives "a\b\", and a file directly in the
    // game folder gives an empty string.
    std::wstring folder;
    for (const fs::path& part : inside.parent_path()) {
        folder += platform::Widen(part.string()) + L"\\";
    }
    LevelList list;
    list.AddTrack(folder, platform::Widen(inside.filename().string()));
    return list.extraTracks.back();
}

std::string ReportedError() {
    return "the game could not load its data: " + platform::Narrow(errorReporter.FirstLine());
}

}  // namespace

FilmResult FilmRide(const SimOptions& options, std::int64_t frames) {
    if (frames <= 0) {
        return Failure(
            "the ride has no frame to film (the replay ends while the bike is placed, or --max-frames is 0)",
            true);
    }
    std::string error;
    std::optional<TrackRecord> record = RecordOf(options, &error);
    if (!record) {
        return Failure(error, true);
    }
    // Open sets this to tell a bad output path, which counts as bad input, from an encoder that
    // would not start.
    bool unwritable = false;
    VideoEncoder encoder;
    if (!encoder.Open(options.videoFile, platform::kScreenWidth, platform::kScreenHeight, &error,
                      &unwritable)) {
        return Failure(error, unwritable);
    }

    // The ride's sounds, mixed one frame period per frame as the game plays them.
    soundManager.UseCapture();
    soundManager.SetFramesPerSecond(VideoEncoder::kFramesPerSecond);
    soundManager.SetSoundEnabled(true);
    soundManager.Start();
    if (!soundManager.IsReady() || errorReporter.HasError()) {
        return Failure(ReportedError(), false);
    }

    gravity = options.gravity;
    const InterruptCatcher catcher;
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, platform::kScreenWidth, platform::kScreenHeight);
    Replay recorder(options.replayFile);
    FilmResult result;
    {
        // The block ends the screen before the sound manager is shut down. The record and the
        // recorder are declared outside it because the screen is handed references to them.
        GameScreen screen;
        screen.world.UseReplay(recorder);
        screen.RequestRide(&*record, options.mode, true);
        screen.Enter();
        TerminalProgress progress(stderr, frames);
        while (result.frames < frames && !errorReporter.HasError() && interrupted == 0) {
            screen.Frame(backBuffer, 0);
            soundManager.Update();
            // A frame counts once both its picture and its sound are accepted, so a short count
            // afterwards means that something stopped the loop.
            if (!encoder.AddFrame(backBuffer.PixelAt(0, 0), backBuffer.YPitch(), &error) ||
                !encoder.AddSound(soundManager.TakeCapturedAudio(), &error)) {
                break;
            }
            ++result.frames;
            progress.Show(result.frames);
        }
        progress.End();
        screen.Leave();
    }
    soundManager.Shutdown();
    if (errorReporter.HasError()) {
        return Failure(ReportedError(), false);
    }
    // Tested before the frame count: an interrupted ride is short too, but the encoder may have
    // left no message for it.
    if (interrupted != 0) {
        return Failure("interrupted: no video was made", false);
    }
    if (result.frames < frames) {
        return Failure(error, false);
    }
    if (!encoder.Finish(&error)) {
        return Failure(error, false);
    }
    result.made = true;
    return result;
}
