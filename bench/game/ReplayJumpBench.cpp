// A jump near the end of a watched replay of about four minutes: the frame that takes it rides the replay
// again from its start, unseen and unheard, up to the step jumped to, then draws. A watched replay is
// measured the same way as it begins (ridden once to its end), so this is also about what that costs.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "game/GameScreen.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/RideTime.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/Types.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 16000;
constexpr int kHeight = 480;
constexpr std::int32_t kReplaySteps = 3 * 60 * kStepsPerSecond;

// Gentle hills, start near the left edge, finish near the right.
int GroundRow(int x) {
    const int phase = x % 400;
    return 400 - (phase < 200 ? phase / 8 : (400 - phase) / 8);
}

// A folder beside the bench with the track's three pictures and a replay: the throttle pressed for one
// second of every two, the end after kReplaySteps of recording (the rider's crashes make it longer).
fs::path MakeRide() {
    const fs::path folder = platform::ExecutableFolder() / ("replayjump_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3, 0);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = GroundRow(x); y < kHeight - 1; ++y) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = p[1] = p[2] = 255;
        }
    }
    for (int marker : {80, 5000, 10000, kWidth - 200}) {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(kHeight - 1) * kWidth + marker) * 3];
        p[0] = p[1] = p[2] = 255;
    }
    for (const char* name : {"alpha.png", "fore.png", "back.png"}) {
        platform::SavePng(folder / name, kWidth, kHeight, rgb.data(), kWidth * 3);
    }
    std::vector<unsigned char> records;
    const auto add = [&records](int gap, int code) {
        records.push_back(static_cast<unsigned char>(gap >> 8));
        records.push_back(static_cast<unsigned char>(gap & 0xFF));
        records.push_back(static_cast<unsigned char>(code));
    };
    add(1, Replay::kAccelerate);
    for (std::int32_t step = kStepsPerSecond; step < kReplaySteps; step += kStepsPerSecond) {
        add(kStepsPerSecond, Replay::kAccelerate);
    }
    add(kStepsPerSecond, Replay::kEnd);
    std::FILE* file = std::fopen((folder / "replay").c_str(), "wb");
    std::fwrite(records.data(), 1, records.size(), file);
    std::fclose(file);
    return folder;
}

struct Watch {
    Watch() : folder(MakeRide()), recorder(folder / "replay") {
        settings.ResetBikeAdjustments();
        gravity = 0.16f;
        const std::wstring name = platform::Widen(folder.filename().string()) + L"\\";
        TrackFiles::CopyText(record.alphaPath, name + L"alpha.png");
        TrackFiles::CopyText(record.forePath, name + L"fore.png");
        TrackFiles::CopyText(record.backPath, name + L"back.png");
        screen.world.UseSounds(silence);
        screen.world.UseReplay(recorder);
        backBuffer.CreateSurface(0, 320, 240);
    }
    ~Watch() {
        screen.Leave();
        fs::remove_all(folder);
    }
    void Begin() {
        screen.RequestRide(&record, -1, true);
        screen.Frame(backBuffer, 0);
    }

    fs::path folder;
    Replay recorder;
    TrackRecord record;
    SilentRideSounds silence;
    GameScreen screen;
    CGapiSurface backBuffer;
};

// A frame with a jump 5 s back from the end of the replay and one back there (one jump counted each).
void BM_JumpNearTheEnd(benchmark::State& state) {
    Watch watch;
    watch.Begin();
    const std::int32_t length = watch.screen.ReplayLength();
    while (watch.screen.world.rideSteps < length - GameScreen::kJumpSteps) {
        watch.screen.KeyDown(VK_RIGHT);
        watch.screen.Frame(watch.backBuffer, 0);
    }
    int key = VK_LEFT;
    for (auto _ : state) {
        watch.screen.KeyDown(key);
        watch.screen.Frame(watch.backBuffer, 0);
        key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    }
    state.counters["replay_steps"] = length;
    state.counters["steps_jumped_to"] = watch.screen.world.rideSteps;
}
BENCHMARK(BM_JumpNearTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
