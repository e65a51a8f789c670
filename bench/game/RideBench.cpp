// One ride frame as the game screen draws it (two steps, track, bike and rider, overlay) into the back
// buffer, the same beside the ghost of a best ride, and the headless simulator on a long ride.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTarget.h"
#include "RideSimulator.h"
#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiTypes.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/GhostRide.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 16000;  // pictures are at most 16384 pixels on a side
constexpr int kHeight = 480;

// Gentle hills, start near the left edge, finish near the right.
int GroundRow(int x) {
    const int phase = x % 400;
    return 400 - (phase < 200 ? phase / 8 : (400 - phase) / 8);
}

std::vector<std::uint16_t> MaskPixels() {
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = GroundRow(x); y < kHeight - 1; ++y) {
            pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xFFFF;
        }
    }
    for (int marker : {80, 5000, 10000, kWidth - 200}) {
        pixels[static_cast<std::size_t>(kHeight - 1) * kWidth + marker] = 0xFFFF;
    }
    return pixels;
}

// A part picture of the artwork's size: a solid shape on magenta.
void MakePart(CGapiSurface& part, int w, int h, COLORREF colour) {
    part.CreateSurface(0, static_cast<DWORD>(w), static_cast<DWORD>(h));
    part.FillRect(nullptr, 0xff00ff, 0, nullptr);
    RECT inner{1, 1, w - 1, h - 1};
    part.FillRect(&inner, colour, 0, nullptr);
    part.SetColorKey(0xff00ff);
}

// The bike, rider and overlay pictures of the artwork's sizes.
void MakeRidePictures(GameWorld& world, GameHud& hud) {
    const int sizes[RideRenderer::kPartCount][2] = {{24, 24}, {24, 24}, {48, 34}, {18, 8}, {26, 26},
                                                    {16, 26}, {22, 38}, {22, 26}, {16, 16}};
    for (int i = 0; i < RideRenderer::kPartCount; ++i) {
        MakePart(world.renderer.parts[static_cast<std::size_t>(i)], sizes[i][0], sizes[i][1],
                 0x102030 * static_cast<COLORREF>(i + 1));
    }
    world.renderer.CreatePictures();
    for (CGapiSurface& image : hud.crashImages) {
        MakePart(image, 64, 24, 0xffffff);
    }
}

// The game world on a track as the benchmarks ride it: the overlay, silent sounds, a replay that goes
// nowhere, and the bike, rider and overlay pictures of the artwork's sizes.
struct BenchRide {
    GameHud hud;
    SilentRideSounds silence;
    Replay recorder{"/dev/null"};
    GameWorld world;

    explicit BenchRide(Track& track) : world(&track, &hud) {
        world.UseSounds(silence);
        world.UseReplay(recorder);
        MakeRidePictures(world, hud);
    }
    // A ride begun with the throttle held, which stays held until it ends.
    void BeginWithThrottle() {
        inputState.codes = {0x25, 0x27, 0x26, 0x28};
        inputState.KeyDown(0x26);
        world.BeginRide(-1, false);
    }
    void End() {
        inputState.KeyUp(0x26);
        world.EndRide();
    }
    // The next ride when this one has finished or crashed; true when it began again.
    bool RestartWhenOver() {
        if (!world.finished && !world.crashed) {
            return false;
        }
        world.EndRide();
        world.BeginRide(-1, false);
        return true;
    }
};

// The defaults a ride starts from: the bike's settings as shipped, the game's gravity, no replay file.
void ResetRideDefaults() {
    replay.UseFile("/dev/null");
    settings.ResetBikeAdjustments();
    gravity = 0.16f;
}

void LoadGameTrack(Track& track, int number) {
    ResetRideDefaults();
    TrackFiles files;
    files.trackNumber = number;
    track.Load(files);
}

void BM_RideFrame(benchmark::State& state) {
    ResetRideDefaults();
    Track track;
    const std::vector<std::uint16_t> mask = MaskPixels();
    track.Build(mask.data(), kWidth, kHeight, kWidth * 2);
    camera.worldWidth = kWidth;
    camera.worldHeight = kHeight;
    CGapiSurface visible;
    visible.CreateSurface(0, 4000, kHeight);
    visible.FillRect(nullptr, 0x406080, 0, nullptr);
    RECT sky{0, 0, 4000, 300};
    visible.FillRect(&sky, 0xff00ff, 0, nullptr);
    visible.SetColorKey(0xff00ff);
    track.visibleLayer.CreateSurface(visible);
    track.backgroundLayer.CreateSurface(0, 2400, kHeight);
    track.backgroundLayer.FillRect(nullptr, 0xa08060, 0, nullptr);

    BenchRide ride(track);
    GameWorld& world = ride.world;
    world.BeginRide(3, false);
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    for (auto _ : state) {
        world.Step(false);
        world.Step(false);
        track.Draw(backBuffer);
        world.Draw(backBuffer);
        world.FollowCamera();
        ride.hud.Draw(backBuffer);
        benchmark::ClobberMemory();
    }
    world.EndRide();
}
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMicrosecond);

// The game's own tracks are found beside the game: the bench's folder gets a link to their pictures.
bool LinkGameTracks() {
    const fs::path here = platform::ExecutableFolder() / "tracks";
    const fs::path game = fs::path(KAVROK_GAME_DIR) / "tracks";
    std::error_code error;
    if (!fs::exists(game / "track1_fore.png", error))
        return false;
    if (!fs::exists(here, error))
        fs::create_directory_symlink(game, here, error);
    return fs::exists(here / "track1_fore.png", error);
}

// A ride on a built-in track with the throttle held, frame after frame as the game screen draws it, its
// layers drawn from tiles as the game does (range(1) 1) or from whole pictures of the same layers as they
// were drawn before (range(1) 0): the track's pictures as they were, the background whole and the visible
// layer one surface, the same two blits. The ride starts again at the start whenever it ends or crashes.
// range(2) 1 draws into the game's own back buffer, 0 into a plain surface.
void BM_RideOnTrack(benchmark::State& state) {
    if (!LinkGameTracks()) {
        state.SkipWithError("no game tracks (generate the game data first)");
        return;
    }
    const int number = static_cast<int>(state.range(0));
    const bool tiled = state.range(1) != 0;
    Track track;
    LoadGameTrack(track, number);
    CGapiSurface wholeVisible, wholeBackground;
    if (!tiled) {
        const std::wstring name = L"tracks/track" + std::to_wstring(number);
        wholeVisible.CreateSurface((name + L"_fore.png").c_str());
        wholeVisible.SetColorKey(GAPI_COLORKEY);
        wholeBackground.CreateSurface((name + L"_back.jpg").c_str());
    }
    BenchRide ride(track);
    GameWorld& world = ride.world;
    ride.BeginWithThrottle();
    BenchTarget target(state.range(2) != 0 ? DISPLAY_MODE_LEFT_HAND : 0);
    CGapiSurface& backBuffer = target.surface;
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step(false);
        world.Step(false);
        if (tiled) {
            track.Draw(backBuffer);
        } else {
            const LONG cx = camera.OffsetX(), cy = camera.OffsetY();
            const LONG bx = static_cast<LONG>(static_cast<float>(cx) * 0.5f);
            const LONG by = static_cast<LONG>(static_cast<float>(cy) * 0.5f);
            const RECT back{bx, by, bx + 320, by + 240};
            backBuffer.BltFast(0, 0, &wholeBackground, &back, 0, nullptr);
            const RECT fore{cx, cy, cx + 320, cy + 240};
            backBuffer.BltFast(0, 0, &wholeVisible, &fore, BLTFAST_KEYSRC, nullptr);
        }
        world.Draw(backBuffer);
        world.FollowCamera();
        ride.hud.Draw(backBuffer);
        benchmark::ClobberMemory();
        ride.RestartWhenOver();
        ++frames;
    }
    ride.End();
    state.counters["tiles_inflated_per_frame"] = static_cast<double>(track.visibleLayer.Inflations()) /
                                                 static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["visible_layer_MiB"] = static_cast<double>(track.visibleLayer.MemoryBytes()) / (1 << 20);
}
BENCHMARK(BM_RideOnTrack)
    ->ArgsProduct({{1, 3}, {0, 1}, {0, 1}})
    ->ArgNames({"track", "tiled", "turned"})
    ->Unit(benchmark::kMicrosecond);

// A ride on track 1 with the throttle held, frame after frame as the game screen draws it, without a ghost
// (ghost 0) and beside the ghost of a ride that held the throttle from its 30th step on (ghost 1): the
// ghost's two steps, its bike and rider composed and blended behind the player's. Both start again at the
// start whenever the player's ride ends or crashes. turned 1 draws into the game's own back buffer, turned 0
// into a plain surface.
void BM_RideFrameBesideGhost(benchmark::State& state) {
    if (!LinkGameTracks()) {
        state.SkipWithError("no game tracks (generate the game data first)");
        return;
    }
    const bool withGhost = state.range(0) != 0;
    BenchTarget target(state.range(1) != 0 ? DISPLAY_MODE_LEFT_HAND : 0);
    CGapiSurface& backBuffer = target.surface;
    Track track;
    LoadGameTrack(track, 1);
    BenchRide ride(track);
    GameWorld& world = ride.world;
    ride.BeginWithThrottle();
    GhostRide ghost;
    BestRide best;
    best.replay = {0, 30, Replay::kAccelerate};
    if (withGhost) {
        ghost.Begin(track, best);
    }
    std::int64_t ghostFrames = 0;
    // The ghost's own share, timed inside the frame: noise from other programs falls on both sides alike.
    using Clock = std::chrono::steady_clock;
    Clock::duration ghostTime{};
    Clock::duration ghostStepTime{};
    Clock::duration frameTime{};
    for (auto _ : state) {
        const Clock::time_point frameStart = Clock::now();
        for (int i = 0; i < 2; ++i) {
            const std::int32_t steps = world.rideSteps;
            world.Step(false);
            if (world.rideSteps != steps) {
                const Clock::time_point start = Clock::now();
                ghost.Step();
                ghostStepTime += Clock::now() - start;
            }
        }
        track.Draw(backBuffer);
        ghostFrames += ghost.Opacity() > 0 ? 1 : 0;
        const Clock::time_point drawStart = Clock::now();
        ghost.Draw(world.renderer, backBuffer);
        ghostTime += Clock::now() - drawStart;
        world.Draw(backBuffer);
        world.FollowCamera();
        ride.hud.Draw(backBuffer);
        benchmark::ClobberMemory();
        frameTime += Clock::now() - frameStart;
        if (ride.RestartWhenOver()) {
            ghost.Restart();
        }
    }
    ghost.End();
    ride.End();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ghost_drawn"] = static_cast<double>(ghostFrames) / iterations;
    // What the ghost adds to a frame without it, in per cent.
    const double steps = std::chrono::duration<double>(ghostStepTime).count();
    const double ghostShare = std::chrono::duration<double>(ghostTime).count() + steps;
    const double rest = std::chrono::duration<double>(frameTime).count() - ghostShare;
    state.counters["ghost_percent"] = rest > 0.0 ? 100.0 * ghostShare / rest : 0.0;
    state.counters["ghost_us"] = 1e6 * ghostShare / iterations;
    state.counters["ghost_steps_us"] = 1e6 * steps / iterations;
}
BENCHMARK(BM_RideFrameBesideGhost)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"ghost", "turned"})
    ->Unit(benchmark::kMicrosecond);

// The bike and rider of a standing ride drawn into the back buffer: as the player's (mode 0: every part
// turned exactly, two pictures placed) and as a ghost's (mode 1: parts turned once and kept, one picture
// blended).
void BM_BikeAndRiderDrawing(benchmark::State& state) {
    Track track;
    const std::vector<std::uint16_t> mask = MaskPixels();
    track.Build(mask.data(), kWidth, kHeight, kWidth * 2);
    camera.worldWidth = kWidth;
    camera.worldHeight = kHeight;
    BenchRide ride(track);
    GameWorld& world = ride.world;
    world.BeginRide(-1, false);
    world.FollowCamera();
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    const bool ghost = state.range(0) != 0;
    for (auto _ : state) {
        if (ghost) {
            world.renderer.DrawGhost(world, backBuffer, GhostRide::kOpacity);
        } else {
            world.renderer.DrawBikeAndRider(world, backBuffer);
        }
        benchmark::ClobberMemory();
    }
    world.EndRide();
}
BENCHMARK(BM_BikeAndRiderDrawing)->ArgName("ghost")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A long ride with the throttle held from the first frame on, through the simulator's own frame loop.
void BM_SimulatorSteps(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("kavrok-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<std::uint16_t> mask = MaskPixels();
    std::vector<std::uint8_t> rgb(mask.size() * 3);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint8_t v = mask[i] != 0 ? 255 : 0;
        rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = v;
    }
    platform::SavePng(folder / "alpha.png", kWidth, kHeight, rgb.data(), kWidth * 3);
    {
        std::FILE* f = std::fopen((folder / "replay").c_str(), "wb");
        const unsigned char accelerate[3] = {0, 1, 1};  // accelerate pressed at the first step
        std::fwrite(accelerate, 1, sizeof accelerate, f);
        std::fclose(f);
    }
    SimOptions options;
    options.maskFile = folder / "alpha.png";
    options.replayFile = folder / "replay";
    options.maxFrames = state.range(0);
    Track track;
    std::string error;
    if (!PrepareRide(options, track, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t steps = 0;
    for (auto _ : state) {
        steps += RideOn(options, track, nullptr).steps;
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    fs::remove_all(folder);
}
// The throttle held from the first step over 16000 pixels of hills, for up to 50000 frames.
BENCHMARK(BM_SimulatorSteps)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
