#include "game/GameSounds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "sound/SoundTestFiles.h"

namespace {

namespace fs = std::filesystem;
using soundtest::Mix;

// Each sample is one constant level, so the mix shows which one sounds. Lengths in frames at 44100 Hz: the
// loops are short, the revs last about two and a half mixing updates.
struct SampleFile {
    const char* name;
    std::int16_t level;
    std::size_t frames;
};
const SampleFile kSamples[] = {
    {"idle.wav", 1000, 4410},   {"high.wav", 3000, 4410},     {"brake.wav", 4000, 22050},
    {"accel.wav", 2000, 22050}, {"rem.wav", 500, 4410},       {"ugh.wav", 5000, 13230},
    {"ugh2.wav", 6000, 13230},  {"airhorn.wav", 7000, 13230},
};

// What an update's stretch of the mix holds, read a little way in (after the mixer's click ramps).
std::string Heard(const Mix& mix, std::size_t update) {
    const int value = mix.At(update, 2000);
    if (value == 0) {
        return "-";
    }
    // The mixer scales every level alike; the idle level gives the scale.
    static const std::map<std::int16_t, std::string> names = {{1000, "idle"}, {3000, "high"}, {4000, "down"},
                                                              {2000, "up"},   {5000, "ugh"},  {6000, "ugh2"},
                                                              {7000, "horn"}};
    std::string best = "?";
    double bestError = 1e9;
    for (const auto& [level, name] : names) {
        const double error = std::fabs(value / static_cast<double>(level) - 0.5);
        if (error < bestError) {
            bestError = error;
            best = name;
        }
    }
    return bestError < 0.05 ? best : "?";
}

class RideSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        // The samples are loaded from "sfx" beside the executable, as in the game folder.
        for (const SampleFile& s : kSamples) {
            soundtest::WriteWav(platform::ExecutableFolder() / "sfx" / s.name,
                                soundtest::Level(s.level, s.frames));
        }
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        mixFile = fs::temp_directory_path() /
                  ("kavrok-ridesounds-" + name + "-" + std::to_string(getpid()) + ".wav");
        ASSERT_FALSE(errorReporter.HasError());
        soundManager.UseWaveFile(mixFile);
        soundManager.SetSoundEnabled(true);
        soundManager.Start();
        ASSERT_TRUE(soundManager.IsReady());
    }

    void TearDown() override {
        soundManager.Shutdown();
        fs::remove(mixFile);
    }

    // One frame of a ride: the throttle of its steps, the engine's update, then the mixing.
    void Frame(GameSounds& sounds, bool accelerate) {
        if (accelerate) {
            sounds.SetTargetHigh();
        } else {
            sounds.SetTargetIdle();
        }
        sounds.Update();
        soundManager.Update();
    }

    Mix Finish(GameSounds& sounds) {
        sounds.Free();
        soundManager.Shutdown();
        return soundtest::ReadMix(mixFile);
    }

    fs::path mixFile;
};

struct EngineCase {
    const char* name;
    std::string throttle;              // per frame: 'H' held, '.' released
    std::vector<std::int32_t> states;  // the engine state after each frame's update
    std::vector<std::string> heard;    // what that frame's mix holds
};

class EngineSequence : public RideSounds, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineSequence, FollowsTheThrottle) {
    const EngineCase& c = GetParam();
    GameSounds sounds;
    sounds.StartEngine();
    ASSERT_EQ(sounds.State(), GameSounds::kIdling);
    const std::uint8_t voice = sounds.EngineVoice();
    ASSERT_NE(voice, GameSounds::kNoVoice);
    std::vector<std::int32_t> states;
    for (char t : c.throttle) {
        Frame(sounds, t == 'H');
        states.push_back(sounds.State());
    }
    EXPECT_EQ(states, c.states);
    // The engine keeps its one voice throughout.
    EXPECT_EQ(sounds.EngineVoice(), voice);
    const Mix mix = Finish(sounds);
    std::vector<std::string> heard;
    for (std::size_t update = 0; update < c.throttle.size(); ++update) {
        heard.push_back(Heard(mix, update));
    }
    EXPECT_EQ(heard, c.heard);
}

constexpr std::int32_t I = GameSounds::kIdling;
constexpr std::int32_t U = GameSounds::kRevvingUp;
constexpr std::int32_t H = GameSounds::kRunningHigh;
constexpr std::int32_t D = GameSounds::kRevvingDown;

INSTANTIATE_TEST_SUITE_P(
    GameSounds, EngineSequence,
    ::testing::Values(
        // Held from idle: the rev-up plays to its end (into the third update), then the high loop; let go:
        // the rev-down plays to its end, then the idle loop.
        EngineCase{"HoldAndRelease",
                   "..HHHHHH.....",
                   {I, I, U, U, U, H, H, H, D, D, D, I, I},
                   {"idle", "idle", "up", "up", "up", "high", "high", "high", "down", "down", "down", "idle",
                    "idle"}},
        // Tapped for one frame: the rev-up is cut by the rev-down at once, and idle follows its end.
        EngineCase{"TapDuringIdle",
                   ".H.....",
                   {I, U, D, D, D, I, I},
                   {"idle", "up", "down", "down", "down", "idle", "idle"}},
        // Pressed again while revving down: straight back to revving up.
        EngineCase{"PressDuringRevDown",
                   "HHHHH.HHHH",
                   {U, U, U, H, H, D, U, U, U, H},
                   {"up", "up", "up", "high", "high", "down", "up", "up", "up", "high"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RideSounds, WithTheSwitchOffEverythingRunsSilently) {
    soundManager.SetSoundEnabled(false);
    GameSounds sounds;
    sounds.StartEngine();
    std::vector<std::int32_t> states;
    for (char t : std::string("HHHHH...")) {
        Frame(sounds, t == 'H');
        states.push_back(sounds.State());
    }
    sounds.Groan();
    sounds.Horn();
    soundManager.Update();
    EXPECT_EQ(states, (std::vector<std::int32_t>{U, U, U, H, H, D, D, D}));
    const Mix mix = Finish(sounds);
    for (std::size_t update = 0; update < mix.Updates(); ++update) {
        EXPECT_EQ(mix.Peak(update), 0) << update;
    }
}

TEST_F(RideSounds, GroansAreChosenAtRandomOnTheirOwnVoice) {
    GameSounds sounds;
    sounds.Load();
    // The choice follows bit 5 of the platform's random numbers.
    platform::SeedRandom(77);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back((platform::Random() & 0x20) != 0 ? "ugh2" : "ugh");
    }
    platform::SeedRandom(77);
    std::vector<std::uint8_t> voices;
    for (int i = 0; i < 12; ++i) {
        sounds.Groan();
        voices.push_back(sounds.GroanVoice());
        soundManager.Update();
    }
    // A groan during the one before restarts the same voice.
    for (std::uint8_t v : voices) {
        EXPECT_EQ(v, voices.front());
    }
    ASSERT_NE(voices.front(), GameSounds::kNoVoice);
    const Mix mix = Finish(sounds);
    std::vector<std::string> heard;
    for (std::size_t update = 0; update < 12; ++update) {
        heard.push_back(Heard(mix, update));
    }
    EXPECT_EQ(heard, expected);
    EXPECT_NE(std::count(expected.begin(), expected.end(), "ugh"), 0);
    EXPECT_NE(std::count(expected.begin(), expected.end(), "ugh2"), 0);
}

TEST_F(RideSounds, MenuStopsTheEngineAndContinueStartsItIdling) {
    GameSounds sounds;
    sounds.StartEngine();
    Frame(sounds, true);  // 0: revving up
    sounds.StopEngine();  // the in-game menu opens
    Frame(sounds, true);  // 1: silence, and the engine stays off whatever the throttle
    EXPECT_EQ(sounds.State(), GameSounds::kEngineOff);
    sounds.StartEngine();  // Continue
    Frame(sounds, false);  // 2: idle
    sounds.Horn();
    const std::uint8_t hornVoice = sounds.HornVoice();
    EXPECT_NE(hornVoice, GameSounds::kNoVoice);
    EXPECT_NE(hornVoice, sounds.EngineVoice());
    soundManager.Update();  // 3: the horn over the idle loop
    // Reloading stops every voice of the object before its samples go.
    sounds.Load();
    soundManager.Update();  // 4: silence
    const Mix mix = Finish(sounds);
    EXPECT_EQ(Heard(mix, 0), "up");
    EXPECT_EQ(mix.Peak(1), 0);
    EXPECT_EQ(Heard(mix, 2), "idle");
    // Idle (1000) and horn (7000) together.
    EXPECT_NEAR(mix.At(3, 2000) / 8000.0, 0.5, 0.05);
    EXPECT_EQ(mix.Peak(4), 0);
}

}  // namespace
