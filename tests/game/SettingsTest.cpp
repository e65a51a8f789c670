/*
 * Checks how the game's settings are read from and written to a text file, and how the bike's
 * physical values are worked out from them. Each test gets an empty folder, writes the files it
 * needs and then constructs a Settings object, which does its reading in the constructor, so the
 * files must be in place first. Changes to the object stay in memory until Save. Several tests
 * compare the whole file, so the order of keys and the number format count as well.
 */
#include "game/Settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;

// Relative to the executable's folder, so it names the same file that Write and Read reach through
// folder.
constexpr const wchar_t* kPath = L"SettingsTest.tmp\\main.cfg";

class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = platform::ExecutableFolder() / "SettingsTest.tmp";
        // Clears what an interrupted earlier run may have left, since a leftover main.cfg would
        // change what the constructor reads.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& text) const {
        std::ofstream(folder / "main.cfg", std::ios::binary) << text;
    }
    // An absent file gives an empty string, just as an empty one does, so tests that care about
    // the difference ask the file system.
    std::string Read() const {
        std::ifstream in(folder / "main.cfg", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder;
};

// The file starts with two keys that Settings does not own, to show that Save updates the file and
// does not replace it. Key codes may be negative and are written as signed decimals; 0x25 becomes
// 37.
TEST_F(SettingsTest, SaveAndLoadRoundTrip) {
    Write("level = 3\nmoon = 1\n");
    Settings saved(kPath);
    saved.ResetBikeAdjustments();
    saved.rear_pressure = 0.25f;
    saved.cheat = true;
    saved.right_handed = true;
    saved.dither = false;
    saved.blood = true;
    saved.sound_enabled = true;
    saved.lean_backward_code = 0x25;
    saved.lean_forward_code = -1;
    saved.accelerate_code = -2;
    saved.brake_code = 0;
    saved.music_volume = 96;
    saved.Save();

    // The championship keys keep their values and their places; the fifteen keys follow.
    EXPECT_EQ(
        Read(),
        "level = 3\nmoon = 1\nrear_pressure = 0.250000\nfront_pressure = 0.000000\nrear_spring = 1.000000\n"
        "front_spring = 1.000000\nengine = 0.800000\ndriver_speed = 0.714286\ncheat = 1\nright_handed = 1\n"
        "dither = 0\nlean_backward_code = 37\nlean_forward_code = -1\naccelerate_code = -2\nbrake_code = 0\n"
        "sound_enabled = 1\nmusic_volume = 96\n");

    const Settings loaded(kPath);
    EXPECT_EQ(loaded.rear_pressure, 0.25f);
    EXPECT_EQ(loaded.engine, 0.8f);
    EXPECT_EQ(loaded.driver_speed, 0.714286f);  // six decimals, no longer 5/7
    EXPECT_NE(loaded.driver_speed, saved.driver_speed);
    EXPECT_TRUE(loaded.cheat);
    EXPECT_TRUE(loaded.right_handed);
    EXPECT_FALSE(loaded.dither);
    EXPECT_FALSE(loaded.blood);  // never stored
    EXPECT_TRUE(loaded.sound_enabled);
    EXPECT_EQ(loaded.lean_backward_code, 0x25);
    EXPECT_EQ(loaded.lean_forward_code, -1);
    EXPECT_EQ(loaded.accelerate_code, -2);
    EXPECT_EQ(loaded.music_volume, 96);
}

// A flag is true when the low byte of its number is not zero: 256 is 0x100 and gives false, 257 is
// 0x101 and gives true, and 2 gives true. Hexadecimal text is accepted too.
TEST_F(SettingsTest, FlagsKeepTheLowByte) {
    Write("cheat = 256\nright_handed = 257\ndither = 0x100\nsound_enabled = 2\n");
    const Settings s(kPath);
    EXPECT_FALSE(s.cheat);
    EXPECT_TRUE(s.right_handed);
    EXPECT_FALSE(s.dither);
    EXPECT_TRUE(s.sound_enabled);
}

// With neither file there, values are zero and not the ones ResetBikeAdjustments would set, and
// reading creates no file.
TEST_F(SettingsTest, MissingFileWithoutShippedSettingsReadsAsZero) {
    const Settings s(kPath, L"SettingsTest.tmp\\no-defaults.cfg");
    EXPECT_EQ(s.engine, 0.0f);
    EXPECT_EQ(s.music_volume, 0);
    EXPECT_FALSE(s.sound_enabled);
    EXPECT_FALSE(fs::exists(folder / "main.cfg"));
}

// A few keys of the shipped settings, the championship's among them.
constexpr const char* kShipped =
    "engine = 0.800000\ndriver_speed = 0.71428573\nsound_enabled = 1\nmusic_volume = 96\nlevel = 0\nmoon = "
    "0\n";
constexpr const wchar_t* kShippedPath = L"SettingsTest.tmp\\shipped.cfg";

// The shipped text is copied byte for byte. Its eight decimals bring back exactly 5/7, which the
// six decimals written by Save would not.
TEST_F(SettingsTest, MissingFileStartsAsACopyOfTheShippedSettings) {
    std::ofstream(folder / "shipped.cfg", std::ios::binary) << kShipped;
    Settings s(kPath, kShippedPath);
    EXPECT_EQ(s.engine, 0.8f);
    EXPECT_EQ(s.driver_speed, 5.0f / 7.0f);
    EXPECT_TRUE(s.sound_enabled);
    EXPECT_EQ(s.music_volume, 96);
    EXPECT_EQ(Read(), kShipped);
    // The first save keeps the championship's keys of the copy.
    s.music_volume = 64;
    s.Save();
    const std::string saved = Read();
    EXPECT_NE(saved.find("music_volume = 64\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("level = 0\nmoon = 0\n"), std::string::npos) << saved;
}

// The shipped file stands in for a whole absent file, not for single keys: once main.cfg exists, a
// key it lacks reads as zero, and loading does not add it.
TEST_F(SettingsTest, ExistingFileLackingKeysReadsThemAsZeroDespiteTheShippedSettings) {
    std::ofstream(folder / "shipped.cfg", std::ios::binary) << kShipped;
    Write("engine = 0.5\n");
    const Settings s(kPath, kShippedPath);
    EXPECT_EQ(s.engine, 0.5f);
    EXPECT_EQ(s.music_volume, 0);
    EXPECT_FALSE(s.sound_enabled);
    EXPECT_EQ(Read(), "engine = 0.5\n");
}

// The folder in this path does not exist and is not created, so the copy fails and the values have
// to come from the shipped file directly.
TEST_F(SettingsTest, ShippedSettingsAreReadWhenTheCopyCannotBeWritten) {
    std::ofstream(folder / "shipped.cfg", std::ios::binary) << kShipped;
    const Settings s(L"SettingsTest.tmp\\no-such-folder\\main.cfg", kShippedPath);
    EXPECT_EQ(s.music_volume, 96);
    EXPECT_TRUE(s.sound_enabled);
    EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

// The reset reaches the six adjustments and the cheat flag, in memory only; the last check shows
// the file as it was.
TEST_F(SettingsTest, ResetTouchesOnlyTheBikeAdjustments) {
    Write("engine = 0.1\nmusic_volume = 64\nright_handed = 1\nbrake_code = 40\n");
    Settings s(kPath);
    s.cheat = true;
    s.ResetBikeAdjustments();
    EXPECT_EQ(s.rear_pressure, 0.0f);
    EXPECT_EQ(s.front_pressure, 0.0f);
    EXPECT_EQ(s.rear_spring, 1.0f);
    EXPECT_EQ(s.front_spring, 1.0f);
    EXPECT_EQ(s.engine, 0.8f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.driver_speed), 0x3F36DB6Eu);
    EXPECT_FALSE(s.cheat);
    EXPECT_EQ(s.music_volume, 64);
    EXPECT_TRUE(s.right_handed);
    EXPECT_EQ(s.brake_code, 40);
    EXPECT_EQ(Read(), "engine = 0.1\nmusic_volume = 64\nright_handed = 1\nbrake_code = 40\n");
}

// Each input from 0 to 1 picks a point between two ends. Engine 0.5 gives 0.08 + 0.04 * 0.5 = 0.1,
// and driver speed 0.25 gives 0.05 + 0.07 * 0.25 = 0.0675.
TEST_F(SettingsTest, DerivedValues) {
    Settings s(kPath);
    s.front_pressure = 1.0f;
    s.rear_pressure = 1.0f;
    s.front_spring = 0.0f;
    s.rear_spring = 1.0f;
    s.engine = 0.5f;
    s.driver_speed = 0.25f;
    EXPECT_EQ(s.FrontWheelMass(), 4.0f);
    EXPECT_EQ(s.FrontFrameMass(), 2.0f);
    EXPECT_EQ(s.HeadMass(), 5.0f);
    EXPECT_EQ(s.FrameCentreMass(), 3.5f);
    EXPECT_EQ(s.RearFrameMass(), 2.0f);
    EXPECT_EQ(s.HipMass(), 3.0f);
    EXPECT_EQ(s.RearWheelMass(), 6.0f);
    EXPECT_EQ(s.FrontSuspensionStiffness(), 0.4f);
    // Written as start plus difference because the comparison is exact, and in floats that sum
    // need not equal 0.7f.
    EXPECT_EQ(s.RearSuspensionStiffness(), 0.4f + (0.7f - 0.4f));
    EXPECT_EQ(s.EnginePower(), 0.08f + (0.12f - 0.08f) * 0.5f);
    EXPECT_EQ(s.RiderLeanSpeed(), 0.05f + (0.12f - 0.05f) * 0.25f);

    // No clamping: values outside 0 to 1 extrapolate.
    s.front_pressure = 2.0f;
    // Raising the front pressure from 1 to 2 takes the wheel from 4 down to 2; a clamp at 1 would
    // have left it at 4.
    EXPECT_EQ(s.FrontWheelMass(), 2.0f);
    s.rear_pressure = 0.0f;
    EXPECT_EQ(s.RearWheelMass(), 6.0f);
    EXPECT_EQ(s.FrameCentreMass(), 6.5f);

    // Tuning gathers the derived values at the moment of the call, so it has to agree with the
    // single methods, extrapolated values included.
    const BikeTuning t = s.Tuning();
    EXPECT_EQ(t.frontWheelMass, s.FrontWheelMass());
    EXPECT_EQ(t.riderLeanSpeed, s.RiderLeanSpeed());
    EXPECT_EQ(t.cheat, s.cheat);
}

}  // namespace
