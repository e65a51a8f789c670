// kavrok-trackview: plays a replay on a track through the game's own world and drawing, and saves what the
// screen shows at chosen frames, to look at a track with the bike on it.
//
//   kavrok-trackview (--track N | --lev FILE) [--config FILE] [--gravity G] --replay FILE --out DIR
//                    [--every N]
//
// Writes DIR/view_FRAME.png every N frames (default 150) and at the finish. Run it beside the game data.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../sim/RideSimulator.h"
#include "TrackImage.h"
#include "app/ErrorReporter.h"
#include "core/ConfigFile.h"
#include "drawkit/CGapiSurface.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

void Save(CGapiSurface& screen, const std::filesystem::path& file) {
    trackgen::Image image(320, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            COLORREF c = 0;
            screen.GetPixel(x, y, &c);
            // A COLORREF holds red in its lowest byte: 0x00102030 is red 0x30, green 0x20 and blue
            // 0x10.
            image.At(x, y) = trackgen::Rgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                           static_cast<int>((c >> 16) & 0xFF));
        }
    }
    trackgen::WritePng(image, file.string());
}

// Turns each byte into one wide character without decoding, which suits ASCII paths.
std::wstring Widen(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

}  // namespace

int main(int argc, char** argv) {
    replay.UseFile("/dev/null");
    std::filesystem::path outDir;
    int every = 150;
    std::vector<const char*> simArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "--every" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number; the lower bound keeps frame % every in
            // the loop from dividing by zero.
            every = std::max(1, std::atoi(argv[++i]));
        } else {
            simArgs.push_back(argv[i]);
        }
    }
    const ParsedArguments parsed = ParseSimArguments(static_cast<int>(simArgs.size()), simArgs.data());
    if (!parsed.options || outDir.empty() || parsed.options->replayFile.empty()) {
        std::fprintf(stderr,
                     "usage: kavrok-trackview (--track N | --lev FILE) [--config FILE] [--gravity G] "
                     "--replay FILE --out DIR [--every N]\n");
        return 2;
    }
    const SimOptions& options = *parsed.options;
    Track track;
    std::string error;
    if (!PrepareRide(options, track, &error)) {
        std::fprintf(stderr, "kavrok-trackview: %s\n", error.c_str());
        return 2;
    }
    // A built-in track needs only its number; for any other, the description file names three
    // pictures under fore, alpha and back.
    TrackFiles files;
    if (options.trackNumber > 0) {
        files.trackNumber = options.trackNumber;
    } else {
        ConfigFile description;
        description.LoadFile(options.levFile);
        const std::string folder = options.levFile.parent_path().string() + "/";
        TrackFiles::CopyText(files.forePath, Widen(folder + description.Get("fore")));
        TrackFiles::CopyText(files.alphaPath, Widen(folder + description.Get("alpha")));
        TrackFiles::CopyText(files.backPath, Widen(folder + description.Get("back")));
    }
    // PrepareRide has already worked on this track, so it is unloaded first and then loaded from
    // the files chosen above, before the world is built on it.
    track.Unload();
    track.Load(files);
    gravity = options.gravity;

    std::filesystem::create_directories(outDir);
    GameHud hud;
    SilentRideSounds silence;
    GameWorld world(&track, &hud);
    world.UseSounds(silence);
    // The world plays this replay, not the process-wide one pointed at /dev/null at the top.
    // Sounds, replay and images are all set before the ride begins.
    Replay recorder(options.replayFile);
    world.UseReplay(recorder);
    world.LoadImages();
    world.BeginRide(0, true);
    CGapiSurface screen;
    screen.CreateSurface(0, 320, 240);
    bool finishShown = false;
    // Two steps make a frame and 40 steps a second, so 20000 frames limit the ride to 1000 seconds
    // if the world does not ask to leave sooner.
    for (int frame = 0; frame < 20000 && !world.leaveRequested; ++frame) {
        world.Step(false);
        world.Step(false);
        if (world.finished) {
            world.AdvanceEndFade();
        }
        // The camera follows after both steps, so the picture shows where the bike ends the frame.
        // The track is drawn first because the world goes on top of it.
        world.FollowCamera();
        track.Draw(screen);
        world.Draw(screen);
        // finishShown allows one extra picture at the finish: with every at 150 and a finish in
        // frame 1234, pictures come at 0, 150 and so on to 1200, then at 1234, and at 1350 if the
        // loop still runs.
        if (frame % every == 0 || (world.finished && !finishShown)) {
            finishShown = finishShown || world.finished;
            char name[32];
            std::snprintf(name, sizeof name, "view_%05d.png", frame);
            Save(screen, outDir / name);
        }
    }
    std::printf("finished=%d crashCount=%d\n", world.finished ? 1 : 0, static_cast<int>(hud.crashCount));
    world.EndRide();
    return 0;
}
