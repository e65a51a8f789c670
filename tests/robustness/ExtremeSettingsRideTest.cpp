// Bike adjustments that only a hand-edited main.cfg can hold (infinite, NaN, far out of the sliders' range)
// give a bike that may fly apart, but the ride steps, crashes, restarts and draws without touching memory
// outside the track and the pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/GameData.h"
#include "support/OwnFiles.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"extreme_settings_main.cfg"));

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(KAVROK_GAME_DATA_DIR));

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ExtremeCase {
    const char* name;
    float value;  // every slider of the bike adjustments
};

class ExtremeSettingsRideTest : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeSettingsRideTest, RideStepsAndDraws) {
    const float v = GetParam().value;
    settings.rear_pressure = settings.front_pressure = settings.rear_spring = settings.front_spring = v;
    settings.engine = settings.driver_speed = v;

    const fixture::MaskImage mask = fixture::MakeTrackMask(
        1200, 300, [](int x) { return 200 + (x / 40 % 3) * 10; }, fixture::kWhite, {40, 600, 1100});
    Track track;
    fixture::BuildColumns(track, mask);
    track.visibleLayer.CreateSurface(0, 1200, 300);
    track.backgroundLayer.CreateSurface(0, 600, 150);
    camera.worldWidth = 1200;
    camera.worldHeight = 300;
    GameHud hud;
    SilentRideSounds silence;
    GameWorld world{&track, &hud};
    world.UseSounds(silence);
    const std::filesystem::path file =
        std::filesystem::current_path() / ("extreme-" + std::to_string(::getpid()) + ".replay");
    Replay recorder{file};
    world.UseReplay(recorder);
    CGapiSurface backBuffer;
    ASSERT_EQ(backBuffer.CreateSurface(0, 320, 240), S_OK);

    // The shipped part pictures, so that every turned blit of the bike and rider runs.
    const std::filesystem::path gfx = platform::ExecutableFolder() / "gfx";
    std::error_code ignored;
    if (!std::filesystem::exists(gfx)) {
        std::filesystem::create_directory_symlink(std::filesystem::path(KAVROK_GAME_DATA_DIR) / "gfx", gfx,
                                                  ignored);
    }
    world.LoadImages();
    ASSERT_FALSE(errorReporter.HasError()) << platform::Narrow(errorReporter.FirstLine());
    world.BeginRide(-1, false);
    for (int frame = 0; frame < 400; ++frame) {
        if (frame % 50 == 0) {
            world.RestartAttempt();
        }
        world.Step(false);
        world.Step(false);
        world.FollowCamera();
        track.Draw(backBuffer);
        world.Draw(backBuffer);
    }
    world.EndRide();
    world.FreeImages();
    std::filesystem::remove(file);
}

const ExtremeCase kExtremeCases[] = {
    {"Infinite", kInf},    {"MinusInfinite", -kInf}, {"NaN", kNaN},       {"Huge", 1e30f},
    {"MinusHuge", -1e30f}, {"Ten", 10.0f},           {"MinusOne", -1.0f},
};

INSTANTIATE_TEST_SUITE_P(Robustness, ExtremeSettingsRideTest, ::testing::ValuesIn(kExtremeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
