// One ride frame as the game screen draws it (two steps, track, bike and rider, overlay) into the back
// buffer, and the headless simulator on a long ride.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "RideSimulator.h"
#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiTypes.h"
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
#include "platform/ImageCodec.h"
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

void BM_RideFrame(benchmark::State& state) {
    replay.UseFile("/dev/null");
    settings.ResetBikeAdjustments();
    gravity = 0.16f;
    Track track;
    const std::vector<std::uint16_t> mask = MaskPixels();
    track.Build(mask.data(), kWidth, kHeight, kWidth * 2);
    camera.worldWidth = kWidth;
    camera.worldHeight = kHeight;
    track.visibleLayer.CreateSurface(0, 4000, kHeight);
    track.visibleLayer.FillRect(nullptr, 0x406080, 0, nullptr);
    RECT sky{0, 0, 4000, 300};
    track.visibleLayer.FillRect(&sky, 0xff00ff, 0, nullptr);
    track.visibleLayer.SetColorKey(0xff00ff);
    track.backgroundLayer.CreateSurface(0, 2400, kHeight);
    track.backgroundLayer.FillRect(nullptr, 0xa08060, 0, nullptr);

    GameHud hud;
    SilentRideSounds silence;
    GameWorld world(&track, &hud);
    world.UseSounds(silence);
    Replay recorder("/dev/null");
    world.UseReplay(recorder);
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
    world.BeginRide(3, false);
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    for (auto _ : state) {
        world.Step(false);
        world.Step(false);
        track.Draw(backBuffer);
        world.Draw(backBuffer);
        world.FollowCamera();
        hud.Draw(backBuffer);
        benchmark::ClobberMemory();
    }
    world.EndRide();
}
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMicrosecond);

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
