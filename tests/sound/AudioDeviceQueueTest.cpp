// The sound manager on a real SDL audio device: SDL's dummy driver takes audio from the queue at real-time
// speed and throws it away, so the queue the manager keeps can be watched as the game's frames would keep it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ErrorReporter.h"
#include "platform/Paths.h"
#include "sound/AudioDeviceDriver.h"
#include "sound/MusicModule.h"
#include "sound/QueueDepth.h"
#include "sound/SoundManager.h"
#include "sound/SoundSample.h"
#include "sound/SoundTestFiles.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEST(QueueDepth, TwoFramePeriodsInWholeSampleFrames) {
    struct Case {
        int rate;
        std::size_t frameBytes;
        int fps;
        std::size_t period;
    };
    for (const Case& c : {Case{44100, 4, 20, 8820}, Case{44100, 4, 12, 14700}, Case{44100, 2, 20, 4410},
                          Case{48000, 4, 16, 12000}, Case{22050, 4, 16, 5516}, Case{44100, 4, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz at " + std::to_string(c.fps) + " frames a second");
        EXPECT_EQ(FramePeriodBytes(c.rate, c.frameBytes, c.fps), c.period);
        EXPECT_EQ(QueueTargetBytes(c.rate, c.frameBytes, c.fps), 2 * c.period);
    }
    struct Mix {
        std::size_t queued, target, bytes;
    };
    for (const Mix& m :
         {Mix{0, 17640, 17640}, Mix{8820, 17640, 8820}, Mix{17638, 17640, 0}, Mix{17637, 17640, 0},
          Mix{17636, 17640, 4}, Mix{17640, 17640, 0}, Mix{30000, 17640, 0}, Mix{1, 17640, 17636}}) {
        SCOPED_TRACE(std::to_string(m.queued) + " queued");
        EXPECT_EQ(BytesToMix(m.queued, m.target, 4), m.bytes);
    }
}

TEST(QueueDepth, MarginGrowsWithEmptyQueuesAndShrinksWhenCalm) {
    const std::size_t period = 8820;
    DepthMargin margin;
    margin.Update(false, period, 20);
    EXPECT_EQ(margin.Bytes(), 0u);
    struct Step {
        bool dry;
        int repeat;
        std::size_t after;
    };
    // Half a period per empty queue, one period at most; ten seconds of calm (200 updates) take half off.
    for (const Step& step :
         {Step{true, 1, 4408}, Step{true, 1, 8816}, Step{true, 3, 8816}, Step{false, 199, 8816},
          Step{false, 1, 4408}, Step{true, 1, 8816}, Step{false, 400, 0}, Step{false, 400, 0}}) {
        for (int i = 0; i < step.repeat; ++i) {
            margin.Update(step.dry, period, 20);
        }
        EXPECT_EQ(margin.Bytes(), step.after) << (step.dry ? "empty" : "calm") << " x" << step.repeat;
    }
}

// A song of a looped square wave (it sounds all the time, as the menu music does), an engine loop and two
// short effects, all on SDL's dummy device.
class DeviceQueue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    void SetUp() override {
        folderName = "device-queue-" + std::to_string(getpid());
        folder = platform::ExecutableFolder() / folderName;
        fs::create_directories(folder);
        soundtest::WriteBytes(
            folder / "song.xm",
            soundtest::MakeXm({.rows = 64, .speed = 6, .sampleLength = 64, .loopSample = true}));
        soundtest::WriteWav(folder / "engine.wav", soundtest::Level(3000, 22050), 22050);
        soundtest::WriteWav(folder / "click.wav", soundtest::Level(-2000, 2205), 22050);
        soundManager.UseAudioDevice();
        soundManager.SetFramesPerSecond(kFps);
        soundManager.Start();
    }

    void TearDown() override {
        soundManager.Shutdown();
        fs::remove_all(folder);
    }

    std::string Device(const std::string& name) const { return folderName + "\\" + name; }

    static constexpr int kFps = 20;
    static constexpr auto kPeriod = std::chrono::microseconds(1000000 / kFps);
    std::string folderName;
    fs::path folder;
};

// What one paced run of updates saw.
struct PacedRun {
    int updates = 0;
    int late = 0;              // updates the test itself was too late for: the queue had run out in between
    int dryInTime = 0;         // updates on time that still found the queue empty
    int overfull = 0;          // updates that left more than the target plus one period queued
    std::size_t maxAhead = 0;  // the most audio queued ahead of an update's new mix
    std::size_t mixed = 0;     // bytes the updates added
    double seconds = 0;
};

// Updates at the frame rate for the given time, paced by the clock as the game's frame thread is, and
// watches the queue around each update.
PacedRun Pace(std::chrono::milliseconds length, const std::function<void(int)>& beforeUpdate = {}) {
    PacedRun run;
    const AudioDeviceQueue state = AudioDeviceState();
    const double bytesPerMicro = state.bytesPerSecond / 1e6;
    const auto start = Clock::now();
    auto last = start;
    std::size_t lastAfter = 0;
    for (int i = 0; Clock::now() - start < length; ++i) {
        std::this_thread::sleep_until(start + i * std::chrono::microseconds(1000000 / 20));
        if (beforeUpdate) {
            beforeUpdate(i);
        }
        const auto now = Clock::now();
        const std::size_t before = AudioDeviceState().queuedBytes;
        soundManager.Update();
        const std::size_t after = AudioDeviceState().queuedBytes;
        if (i > 0) {
            // The queue left by the last update, plus the buffer the device had just taken, lasts this long.
            const double covered = (lastAfter + state.bufferBytes) / bytesPerMicro;
            const double waited = std::chrono::duration<double, std::micro>(now - last).count();
            if (before == 0) {
                (waited > covered ? run.late : run.dryInTime)++;
            }
            run.maxAhead = std::max(run.maxAhead, before);
        }
        if (after > state.targetBytes + state.periodBytes) {
            ++run.overfull;
        }
        run.mixed += after > before ? after - before : 0;
        ++run.updates;
        last = now;
        lastAfter = after;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

TEST_F(DeviceQueue, StaysFilledAtTwoFramePeriodsOverTwentySeconds) {
    ASSERT_STREQ(soundManager.DriverName(), "device")
        << "SDL's dummy audio driver opens a device: " << AudioDeviceAbsence();
    EXPECT_EQ(AudioDeviceSystem(), "dummy");
    EXPECT_FALSE(errorReporter.HasError());
    const AudioDeviceQueue state = AudioDeviceState();
    EXPECT_EQ(state.targetBytes, 2 * state.periodBytes);
    EXPECT_EQ(state.periodBytes, 8820u) << "50 ms of 44.1 kHz 16-bit stereo";

    MusicModule music;
    music.Load(Device("song.xm"));
    ASSERT_TRUE(music.IsLoaded());
    music.Play();
    SoundSample engine(Device("engine.wav"));
    SoundSample click(Device("click.wav"));
    engine.Play(1);
    // Two effects every second, as taps in the menus would play them.
    const PacedRun run = Pace(std::chrono::seconds(20), [&](int i) {
        if (i % 10 == 0) {
            click.Play(0);
        }
    });

    std::printf(
        "%d updates in %.2f s: %d found the queue empty though on time, %d came too late for it; at "
        "most %.1f ms queued ahead of a new mix; %.1f s of audio mixed\n",
        run.updates, run.seconds, run.dryInTime, run.late, 1000.0 * run.maxAhead / state.bytesPerSecond,
        static_cast<double>(run.mixed) / state.bytesPerSecond);
    EXPECT_GE(run.updates, 380) << "the test thread should manage close to 20 updates a second";
    // On time, an update finds audio still queued; a machine busy enough to hold SDL's own thread back may make
    // the device take two buffers at once now and then, never often.
    EXPECT_LE(run.dryInTime, run.updates / 100) << "an update on time must find audio still queued";
    // A busy machine may hold the test thread back past what the queue covers; that is not the queue's fault,
    // but it must stay the exception.
    EXPECT_LE(run.late, run.updates / 20)
        << "the test thread came late more often than a busy machine explains";
    EXPECT_EQ(run.overfull, 0) << "no update may leave more than the target plus one frame period queued";
    // Two periods, and at most one more where late updates found the queue empty.
    EXPECT_LE(run.maxAhead, state.targetBytes + state.periodBytes);
    // What was mixed is what the device took plus what is still queued, so it follows the device's clock. The
    // dummy device's clock is SDL's sleeping thread, which a busy machine slows: the tempo itself is measured
    // against a real server (tests/e2e/kavrok_sound_server.sh). Here: never ahead of the wall clock by more
    // than a queue (and SDL's rounding of its sleeps to milliseconds), and far from a fixed amount per
    // update.
    const double mixedSeconds = static_cast<double>(run.mixed) / state.bytesPerSecond;
    EXPECT_LE(mixedSeconds,
              1.01 * run.seconds + static_cast<double>(state.targetBytes) / state.bytesPerSecond);
    EXPECT_GE(mixedSeconds, 0.9 * run.seconds) << "audio mixed per second of wall time";
}

TEST_F(DeviceQueue, RefillsAtTheNextUpdateAfterAStall) {
    ASSERT_STREQ(soundManager.DriverName(), "device") << AudioDeviceAbsence();
    MusicModule music;
    music.Load(Device("song.xm"));
    music.Play();
    Pace(std::chrono::seconds(1));
    const AudioDeviceQueue state = AudioDeviceState();
    ASSERT_GT(state.queuedBytes, 0u);
    // The frame thread is held up four times as long as the queue lasts: the device plays it out.
    const auto drained = Clock::now() + std::chrono::seconds(2);
    while (AudioDeviceState().queuedBytes > 0 && Clock::now() < drained) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(AudioDeviceState().queuedBytes, 0u) << "the device did not play the queue out within 2 s";
    const std::size_t dryBefore = state.dryUpdates;
    const std::size_t targetBefore = state.targetBytes;
    soundManager.Update();
    EXPECT_EQ(AudioDeviceState().targetBytes, targetBefore + state.periodBytes / 2 / 4 * 4)
        << "a queue found empty deepens the target by half a period";
    EXPECT_GE(AudioDeviceState().queuedBytes + state.bufferBytes, targetBefore)
        << "the first update after the stall fills the queue to its target again";
    EXPECT_EQ(AudioDeviceState().dryUpdates, dryBefore + 1);
    const PacedRun after = Pace(std::chrono::seconds(3));
    EXPECT_EQ(after.dryInTime, 0) << "the queue keeps up again after the stall";
    EXPECT_LE(after.late, 3);
}

TEST_F(DeviceQueue, CoversALongFrameAndDropsWhatIsLeftAfterIt) {
    ASSERT_STREQ(soundManager.DriverName(), "device") << AudioDeviceAbsence();
    MusicModule music;
    music.Load(Device("song.xm"));
    music.Play();
    Pace(std::chrono::milliseconds(500));
    const AudioDeviceQueue state = AudioDeviceState();
    // The frame that shows the loading icon: the queue is filled for the switch that follows.
    soundManager.CoverLongFrame();
    soundManager.Update();
    const std::size_t cover = AudioDeviceState().queuedBytes;
    EXPECT_GE(cover, state.bytesPerSecond) << "a second and more of audio for the long frame";
    // The switch takes 400 ms: longer than the queue lasts normally, not as long as the cover.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_GT(AudioDeviceState().queuedBytes, state.targetBytes);
    soundManager.Update();
    EXPECT_LE(AudioDeviceState().queuedBytes, state.targetBytes)
        << "what the old screen left is dropped: the new screen's sounds come at the usual delay";
    EXPECT_GE(AudioDeviceState().queuedBytes + state.bufferBytes, state.targetBytes);
    const PacedRun after = Pace(std::chrono::seconds(1));
    EXPECT_EQ(after.dryInTime, 0);
    EXPECT_EQ(after.overfull, 0);
    EXPECT_EQ(AudioDeviceState().dryUpdates, state.dryUpdates);
}

TEST_F(DeviceQueue, FollowsTheFrameRate) {
    ASSERT_STREQ(soundManager.DriverName(), "device") << AudioDeviceAbsence();
    soundManager.SetFramesPerSecond(12);
    const AudioDeviceQueue intro = AudioDeviceState();
    EXPECT_EQ(intro.periodBytes, 14700u);
    EXPECT_EQ(intro.targetBytes, 29400u);
    soundManager.Update();
    EXPECT_GE(AudioDeviceState().queuedBytes + intro.bufferBytes, intro.targetBytes);
    EXPECT_LE(AudioDeviceState().queuedBytes, intro.targetBytes);
    // A second update in the same frame (the intro's) adds only what the device took in between.
    const std::size_t before = AudioDeviceState().queuedBytes;
    soundManager.Update();
    EXPECT_LE(AudioDeviceState().queuedBytes, intro.targetBytes);
    EXPECT_GE(AudioDeviceState().queuedBytes + intro.bufferBytes, before);
    soundManager.SetFramesPerSecond(20);
    EXPECT_EQ(AudioDeviceState().targetBytes, 17640u);
}

}  // namespace
