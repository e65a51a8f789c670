#include "sound/SoundManager.h"

#include <gtest/gtest.h>
#include <mikmod.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/ErrorReporter.h"
#include "platform/Paths.h"
#include "sound/MusicModule.h"
#include "sound/SoundSample.h"
#include "sound/SoundTestFiles.h"

namespace {

namespace fs = std::filesystem;
using soundtest::Mix;

// Each test writes its files into a folder of its own beside the test executable (where device paths lead)
// and lets the WAV writer record the mix there.
class SoundOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folderName = std::string("sound-") + info->name() + "-" + std::to_string(getpid());
        folder = platform::ExecutableFolder() / folderName;
        fs::create_directories(folder);
        soundManager.UseWaveFile(folder / "mix.wav");
        soundManager.SetSoundEnabled(true);
        soundManager.SetMusicVolume(128);
    }

    void TearDown() override {
        soundManager.Shutdown();
        fs::remove_all(folder);
    }

    // A device path to a file of this test's folder.
    std::string Device(const std::string& name) const { return folderName + "\\" + name; }

    void Updates(int count) {
        for (int i = 0; i < count; ++i) {
            soundManager.Update();
        }
    }

    // Ends the output and reads what was mixed.
    Mix Finish() {
        soundManager.Shutdown();
        return soundtest::ReadMix(folder / "mix.wav");
    }

    void Module(const std::string& name, const soundtest::XmSpec& layout) {
        soundtest::WriteBytes(folder / name, soundtest::MakeXm(layout));
    }

    std::string folderName;
    fs::path folder;
};

constexpr int kSilence = 0;
// The test module's square wave and the level samples mix well above this.
constexpr int kAudible = 500;

TEST_F(SoundOutput, MusicSoundsOnlyAfterPlayAndRestartsAfterItsEnd) {
    // 16 rows of 60 ms: the song lasts 0.96 s (a little over five updates); its note 0.24 s.
    Module("song.xm", {.rows = 16, .speed = 3, .sampleLength = 2000, .loopSample = false});
    soundManager.Start();
    MusicModule music;
    music.Load(Device("song.xm"));
    ASSERT_TRUE(music.IsLoaded());

    Updates(2);
    music.Play();
    EXPECT_EQ(soundManager.CurrentMusic(), &music);
    Updates(14);
    music.Stop();
    Updates(2);
    const Mix mix = Finish();
    ASSERT_EQ(mix.Updates(), 18u);

    EXPECT_EQ(mix.Peak(0), kSilence);
    EXPECT_EQ(mix.Peak(1), kSilence);
    EXPECT_GT(mix.Peak(2), kAudible);
    // The note has died away before the song ends...
    EXPECT_EQ(mix.Peak(5), kSilence);
    // ...and the song was started over from its first position: the note sounds again, more than once.
    int restarts = 0;
    for (std::size_t update = 6; update < 16; ++update) {
        if (mix.Peak(update) > kAudible && mix.Peak(update - 1) == kSilence) {
            ++restarts;
        }
    }
    EXPECT_GE(restarts, 2);
    // Stopped: silence, and no current music to loop.
    EXPECT_EQ(mix.Peak(16), kSilence);
    EXPECT_EQ(mix.Peak(17), kSilence);
    EXPECT_EQ(soundManager.CurrentMusic(), nullptr);
    EXPECT_FALSE(music.IsLoaded());
    music.Unload();  // after Stop there is nothing left to release
}

TEST_F(SoundOutput, MusicVolumeIsLimitedAndReapplied) {
    Module("song.xm", {.rows = 64, .speed = 6, .sampleLength = 64, .loopSample = true});
    soundManager.Start();
    MusicModule music;
    music.Load(Device("song.xm"));

    struct Case {
        int given;
        int stored;
        int applied;
    };
    const Case cases[] = {{200, 200, 128}, {64, 64, 64}, {-1, 64, 64}, {-7, -7, 0}, {0, 0, 0}, {-1, 0, 0}};
    music.Play();
    for (const Case& c : cases) {
        soundManager.SetMusicVolume(c.given);
        EXPECT_EQ(soundManager.MusicVolume(), c.stored) << c.given;
        ASSERT_NE(Player_GetModule(), nullptr);
        EXPECT_EQ(Player_GetModule()->volume, c.applied) << c.given;
    }
    // Play applies the stored volume again: 200 stays 200 and plays at 128.
    soundManager.SetMusicVolume(200);
    music.Play();
    EXPECT_EQ(Player_GetModule()->volume, 128);

    // Volume 0 is silence; the loud stretch after it proves the module kept playing.
    soundManager.SetMusicVolume(0);
    Updates(2);
    soundManager.SetMusicVolume(128);
    Updates(2);
    music.Stop();
    const Mix mix = Finish();
    EXPECT_EQ(mix.Peak(1), kSilence);
    EXPECT_GT(mix.Peak(3), kAudible);
}

// The capture into memory mixes exactly one frame period per update, at the frame rate it is told, so a
// sound started before an update is heard from that update's first sample on.
TEST_F(SoundOutput, CaptureMixesOneFramePeriodPerUpdate) {
    soundtest::WriteWav(folder / "beep.wav", soundtest::Level(8000, 44100));
    soundManager.UseCapture();
    soundManager.SetFramesPerSecond(20);
    soundManager.Start();
    ASSERT_TRUE(soundManager.IsReady());
    EXPECT_STREQ(soundManager.DriverName(), "capture");
    SoundSample beep(Device("beep.wav"));
    ASSERT_TRUE(beep.IsLoaded());

    Updates(3);
    const std::vector<std::int16_t> quiet = soundManager.TakeCapturedAudio();
    EXPECT_EQ(quiet.size(), 3u * 2205u * 2u) << "three periods of 2205 stereo sample frames";
    EXPECT_EQ(*std::max_element(quiet.begin(), quiet.end()), 0);
    beep.Play(0);
    Updates(1);
    const std::vector<std::int16_t> heard = soundManager.TakeCapturedAudio();
    ASSERT_EQ(heard.size(), 2205u * 2u);
    EXPECT_GT(std::abs(heard[0]) + std::abs(heard[1]), kAudible) << "from the period's first sample";
    EXPECT_GT(std::abs(heard[heard.size() - 2]) + std::abs(heard.back()), kAudible) << "to its last";
    // 12 frames a second (the intro's rate): 3675 sample frames each; at 13, which does not divide 44100,
    // the periods still add up to whole seconds.
    soundManager.SetFramesPerSecond(12);
    Updates(2);
    EXPECT_EQ(soundManager.TakeCapturedAudio().size(), 2u * 3675u * 2u);
    soundManager.SetFramesPerSecond(13);
    Updates(13);
    EXPECT_EQ(soundManager.TakeCapturedAudio().size(), 44100u * 2u);
    soundManager.SetFramesPerSecond(20);
    beep.Unload();
    soundManager.Shutdown();
    soundManager.UseAudioDevice();
}

TEST_F(SoundOutput, SoundSwitchMutesNewEffectsButNotTheMusic) {
    soundtest::WriteWav(folder / "beep.wav", soundtest::Level(8000, 44100));
    Module("song.xm", {.rows = 64, .speed = 6, .sampleLength = 64, .loopSample = true});
    soundManager.Start();
    SoundSample beep(Device("beep.wav"));
    MusicModule music;
    music.Load(Device("song.xm"));

    // 0-1: an effect with the switch off takes a voice at volume 0.
    soundManager.SetSoundEnabled(false);
    const int mutedVoice = beep.Play(0);
    ASSERT_GE(mutedVoice, 0);  // the module took the music voices it needs; effects follow
    EXPECT_EQ(Voice_GetVolume(static_cast<SBYTE>(mutedVoice)), 0);
    EXPECT_TRUE(beep.IsPlaying());
    Updates(2);
    // 2-3: turning the switch on does not raise the effect already playing.
    soundManager.SetSoundEnabled(true);
    Updates(2);
    beep.Stop();
    // 4-5: the switch is off and the music plays: it is heard.
    soundManager.SetSoundEnabled(false);
    music.Play();
    Updates(2);
    music.Stop();
    // 6: the switch on: the effect is heard at full voice volume.
    soundManager.SetSoundEnabled(true);
    const int loudVoice = beep.Play(0);
    EXPECT_EQ(Voice_GetVolume(static_cast<SBYTE>(loudVoice)), 255);
    Updates(1);
    beep.Unload();
    const Mix mix = Finish();
    for (std::size_t update = 0; update < 4; ++update) {
        EXPECT_EQ(mix.Peak(update), kSilence) << update;
    }
    EXPECT_GT(mix.Peak(5), kAudible);
    EXPECT_GT(mix.Peak(6), kAudible);
}

TEST_F(SoundOutput, SamplesPlayOnceLoopAndTakeTheVoiceTheyAreGiven) {
    // 0.3 s: done within the second update.
    soundtest::WriteWav(folder / "short.wav", soundtest::Level(6000, 13230));
    soundManager.Start();
    SoundSample once(Device("short.wav"));
    SoundSample looped(Device("short.wav"));
    SoundSample never;
    EXPECT_FALSE(never.IsPlaying());
    EXPECT_EQ(never.Play(0), -1);

    // Played once: sounding in update 0, finished after update 1.
    const int voice = once.Play(0);
    EXPECT_GE(voice, SoundManager::kMusicVoices);
    EXPECT_LT(voice, SoundManager::kMusicVoices + SoundManager::kEffectVoices);
    Updates(1);
    EXPECT_TRUE(once.IsPlaying());
    Updates(1);
    EXPECT_FALSE(once.IsPlaying());
    // Looped: still sounding long after its length, until stopped (updates 2-5).
    looped.Play(1);
    Updates(4);
    EXPECT_TRUE(looped.IsPlaying());
    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
    // On a given voice: that voice is remembered and restarted (updates 6-7).
    const int given = SoundManager::kMusicVoices + 5;
    EXPECT_EQ(once.PlayOnVoice(0, given), given);
    EXPECT_EQ(once.Voice(), given);
    Updates(1);
    EXPECT_TRUE(once.IsPlaying());
    soundManager.StopVoice(given);
    EXPECT_FALSE(once.IsPlaying());
    Updates(1);
    // No voice number at all plays nothing.
    EXPECT_EQ(once.PlayOnVoice(0, 255), -1);
    once.Unload();
    EXPECT_FALSE(once.Voice().has_value());
    looped.Unload();

    const Mix mix = Finish();
    EXPECT_GT(mix.Peak(0), kAudible);
    EXPECT_EQ(mix.At(1, 8000), kSilence);
    EXPECT_GT(mix.Peak(5), kAudible);
    EXPECT_GT(mix.At(6, 2000), kAudible);
    EXPECT_EQ(mix.Peak(7), kSilence);
}

TEST_F(SoundOutput, EffectVoicesFollowTheMusicVoicesOfTheLastModule) {
    // Loading a module gives the music as many voices as it has channels; the effect voices come after them.
    soundtest::WriteWav(folder / "beep.wav", soundtest::Level(6000, 44100));
    Module("wide.xm", {.rows = 16, .speed = 3, .sampleLength = 64, .loopSample = true, .channels = 12});
    soundManager.Start();
    MusicModule music;
    music.Load(Device("wide.xm"));
    SoundSample beep(Device("beep.wav"));
    int voice = -1;
    for (int i = 0; i < SoundManager::kEffectVoices; ++i) {
        voice = std::max(voice, beep.Play(0));
    }
    EXPECT_EQ(voice, 12 + SoundManager::kEffectVoices - 1);
    EXPECT_EQ(beep.PlayOnVoice(1, voice), voice);
    Updates(2);
    EXPECT_TRUE(beep.IsPlaying());
    beep.Unload();
    music.Unload();
}

TEST(SoundStart, AudioDeviceOrSilenceWithoutReports) {
    soundManager.UseAudioDevice();
    soundManager.Start();
    // The headless backend has no sound device: the no-sound driver runs, and nothing is reported.
    const std::set<std::string> drivers = {"nosound"};
    EXPECT_EQ(drivers.count(soundManager.DriverName()), 1u) << soundManager.DriverName();
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
    soundManager.Update();
    soundManager.Shutdown();
}

// The first report of a process wins, so each failure is checked in a child process of its own.
class SoundFailure : public SoundOutput {};

TEST_F(SoundFailure, MissingSampleIsReported) {
    EXPECT_EXIT(
        {
            soundManager.Start();
            SoundSample missing(Device("nothing.wav"));
            const bool reported =
                errorReporter.HasError() &&
                std::wstring(errorReporter.FirstLine()) == L"Soundfile not found" &&
                std::wstring(errorReporter.SecondLine()) == L"Please reinstall the software";
            std::_Exit(reported && !missing.IsLoaded() && missing.Play(1) == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundFailure, MissingModuleIsNotReportedAndPlaysNothing) {
    EXPECT_EXIT(
        {
            soundManager.Start();
            MusicModule music;
            music.Load(Device("nothing.xm"));
            music.Play();
            soundManager.Update();
            soundManager.Update();
            std::_Exit(!errorReporter.HasError() && !music.IsLoaded() && !music.IsPlaying() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundFailure, LibraryThatCannotStartIsReportedOnce) {
    EXPECT_EXIT(
        {
            // The WAV writer cannot create a file in a folder that does not exist.
            soundManager.UseWaveFile(folder / "no-such-folder" / "mix.wav");
            soundManager.Start();
            soundManager.Update();
            // Nothing can be loaded into a library that did not start, and nothing more is reported.
            SoundSample sample(Device("any.wav"));
            MusicModule music;
            music.Load(Device("any.xm"));
            music.Play();
            soundManager.Update();
            const bool reported = errorReporter.HasError() &&
                                  std::wstring(errorReporter.FirstLine()) == L"MikMod could not initialize" &&
                                  std::wstring(errorReporter.SecondLine()) == ErrorReporter::kSupportLine;
            std::_Exit(reported && !soundManager.IsReady() && !sample.IsLoaded() && sample.Play(0) == -1 ? 0
                                                                                                         : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
