// The headless ride simulator, run as the program it is.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/ConfigFile.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiTypes.h"
#include "game/GameScreen.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "physics/Camera.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

// POSIX leaves it to the program to declare this. The interrupted filming case copies it to build
// the simulator's environment.
extern char** environ;

namespace fs = std::filesystem;

// This program's own files, read before the first case.
testing::Environment* const kOwnReplay = testing::AddGlobalTestEnvironment(
    new support::OwnReplayFile(fs::current_path() / ("SimTest-" + std::to_string(::getpid()) + ".replay")));

namespace {

// The size of the track mask in pixels. Inside SimVideoTest the names kWidth and kHeight mean the
// video's size instead, because the members there hide these two.
constexpr int kWidth = 3000;
constexpr int kHeight = 320;
constexpr int kStart = 80;

struct SimRun {
    // Stays -1 when the command could not be started or its shell did not exit normally, so a
    // comparison with a real exit status fails in both cases.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line and collects its output and exit status.
SimRun RunCommand(const std::string& line) {
    // popen hands back standard output only, so standard error goes through a file. The process id
    // in its name keeps test programs running side by side in one folder from overwriting each
    // other's.
    const fs::path errFile = fs::current_path() / ("SimTest-" + std::to_string(::getpid()) + ".err");
    const std::string command = line + " 2>\"" + errFile.string() + "\"";
    SimRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[65536];
    std::size_t n;
    // The output is read to its end before pclose: a trace is larger than a pipe holds, and a
    // simulator blocked on a full pipe would never exit. Standard error cannot block it either,
    // since it goes to a file.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // The status is that of the shell, which passes on the command's own exit status.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return run;
}

// Runs the simulator with arguments (already quoted).
SimRun RunSim(const std::string& arguments) {
    // The line goes through the shell, so paths in the arguments need quotes. The shell also
    // removes them, which lets a case pass an empty argument.
    return RunCommand(std::string("\"") + KAVROK_SIM_PATH + "\" " + arguments);
}

// A replay file of (gap, code) records.
void WriteControls(const fs::path& file, const std::vector<std::pair<int, int>>& records) {
    // A record is three bytes: the gap with its high byte first, then the code. {300, 4} becomes
    // 01 2C 04. A gap above 65535 would lose its upper bits here.
    std::vector<unsigned char> bytes;
    for (const auto& [gap, code] : records) {
        bytes.push_back(static_cast<unsigned char>(gap >> 8));
        bytes.push_back(static_cast<unsigned char>(gap & 0xFF));
        bytes.push_back(static_cast<unsigned char>(code));
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a simulator opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A last line without a line end still counts, and an empty line in the middle is kept as an empty
// string, so the number of lines can be checked exactly.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs of blanks count as one separator here. A check on the exact spacing therefore has to look
// at the line itself.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) {
        fields.push_back(field);
    }
    return fields;
}

// Gives the bits of the float, not a rounded decimal, so equal text means the same value to the
// last bit, and 0 differs from -0. 0.5f gives 3f000000. The buffer holds eight digits and the
// terminating null.
std::string Hex(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, bits);
    return text;
}

// A rolling track: a bump to ride over, a checkpoint and the finish far away.
fixture::MaskImage RollingMask() {
    // The ground lies at y 260. Between columns 600 and 700 it climbs one pixel per three columns,
    // by integer division: 49 / 3 = 16 at column 649 puts it at y 244, and column 650 gives the
    // same height on the way down. The columns in the last argument are 80, 1200 and 2900.
    return fixture::MakeTrackMask(
        kWidth, kHeight,
        [](int x) { return 260 - (x > 600 && x < 700 ? (x < 650 ? (x - 600) / 3 : (700 - x) / 3) : 0); },
        fixture::kWhite, {kStart, 1200, kWidth - 100});
}

void SaveMask(const fs::path& file, const fixture::MaskImage& mask) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(mask.width) * mask.height * 3);
    for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
        // A COLORREF carries red in its lowest byte, so taking the bytes from the bottom up gives
        // the R, G, B order the picture is saved in.
        const COLORREF c = Gapi565ToRgb(mask.pixels[i]);
        rgb[i * 3] = static_cast<std::uint8_t>(c & 0xFF);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    }
    // A fatal assertion needs a function returning void and leaves just this function. The suite's
    // set-up goes on after it, and the cases then run without their mask.
    ASSERT_TRUE(platform::SavePng(file, mask.width, mask.height, rgb.data(), mask.width * 3));
}

// The folder is made once per suite and shared by its cases, so files written by one case are
// still there for the next. SimVideoTest inherits the set-up and tear-down and gets them run for
// its own suite, with a fresh folder.
class SimTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fs::create_directories(Folder());
        SaveMask(Folder() / "alpha.png", RollingMask());
        // The game's data beside this test program, which is its device root: the game screens the cases
        // drive load the bike's part pictures (a picture missing once would be reported for the whole run).
        for (const char* entry : {"gfx", "gui", "tracks"}) {
            const fs::path link = platform::ExecutableFolder() / entry;
            std::error_code ignored;
            if (!fs::exists(link)) {
                // The error code overload does not throw, so a link that cannot be made, for
                // example because another test program made it in the meantime, does not stop the
                // suite.
                fs::create_directory_symlink(fs::path(KAVROK_SIM_PATH).parent_path() / entry, link, ignored);
            }
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(Folder());
        // The ride recorded on the game screen is written outside Folder(), so it is removed
        // separately. Removing a file that does not exist is no error, which covers suites that
        // recorded nothing.
        fs::remove(replay.File());
    }
    // Beside the test program, which is the device root of the game screen the test drives.
    static fs::path Folder() {
        return platform::ExecutableFolder() / ("simtest_" + std::to_string(::getpid()));
    }
    // Quoted for the shell, ready to be put into an argument line.
    static std::string Mask() { return "\"" + (Folder() / "alpha.png").string() + "\""; }
};

TEST_F(SimTest, TraceHasOneLinePerReturnedStepAndAResultLine) {
    const SimRun run = RunSim("--mask " + Mask() + " --max-frames 3 --trace");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 20u + 6u + 1u) << "20 settling steps, two steps per frame, the result";
    const std::regex hex("[0-9a-f]{8}");
    // Stops one short of the end, because the last line is the result and has a different form.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        // Seven plain fields, then floats as hex bits: 44 for eleven mass points with position x,
        // y and velocity x, y each, and 7 for wheel spins, wheel angles, posture, throttle and
        // lean. RideRecordedOnTheGameScreenPlaysBackToTheSameState builds its expected list in
        // this same order, so a change to the trace touches both.
        ASSERT_EQ(f.size(), 7u + 44u + 7u) << lines[i];
        EXPECT_EQ(f[0], "S");
        EXPECT_EQ(f[1], std::to_string(i + 1));
        EXPECT_EQ(f[2], "0");                     // crashed
        EXPECT_EQ(f[3], "0");                     // finished
        EXPECT_EQ(f[4], "0");                     // crash count
        EXPECT_EQ(f[5], "-1");                    // retries of a free ride
        EXPECT_EQ(f[6], std::to_string(kStart));  // restart column
        for (std::size_t k = 7; k < f.size(); ++k) {
            ASSERT_TRUE(std::regex_match(f[k], hex)) << f[k];
        }
        // Fields would hide a doubled blank, so the raw line is searched.
        EXPECT_EQ(lines[i].find("  "), std::string::npos);
    }
    EXPECT_EQ(lines.back(),
              "R frames=3 steps=26 finished=0 crashCount=0 retries=-1 verdict=1 end=max-frames");
    // The posture field: no lean control, the rider stays upright.
    EXPECT_EQ(Fields(lines[0])[55], Hex(0.5f));
}

// The trace of a fixed ride, hashed. It changes only when the ride itself changes (the physics, the ride
// rules or the track fixture); a commit that changes it says why and pins the new value.
TEST_F(SimTest, FixedRideGivesThePinnedTrace) {
    const fs::path controls = Folder() / "fixed.replay";
    // (gap, code): throttle after the settling steps, a wheelie, lean forward, brake, throttle again, end.
    WriteControls(
        controls,
        {{30, 1}, {60, 4}, {25, 4}, {40, 3}, {30, 3}, {90, 1}, {5, 2}, {40, 2}, {10, 1}, {300, 4}, {400, 0}});
    const SimRun run =
        RunSim("--mask " + Mask() + " --mode 1 --trace --replay \"" + controls.string() + "\"");
    ASSERT_EQ(run.status, 0) << run.err;
    // The hash runs over the whole output, the result line included. The multiplication is meant
    // to wrap modulo 2 to the 64th, which unsigned arithmetic guarantees. As the trace holds raw
    // float bits, a difference in the last bit of one value is enough to change it.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : run.out) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(hash, 0x4c34062e9cdce32full)
        << std::hex << "trace hash 0x" << hash << "; last line: " << lines.back();
}

TEST_F(SimTest, TrackDescriptionAndBuiltInTrackNameTheirMasks) {
    // The description names the very mask that the other run gets directly, so the two traces have
    // to agree byte for byte, not just in their result.
    std::ofstream(Folder() / "hill_kv.lev") << "fore = alpha.png\nback = alpha.png\nalpha = alpha.png\n"
                                               "preview = alpha.png\ntip1 = a\ntip2 = b\n";
    const SimRun byMask = RunSim("--mask " + Mask() + " --max-frames 40 --trace");
    const SimRun byLev =
        RunSim("--lev \"" + (Folder() / "hill_kv.lev").string() + "\" --max-frames 40 --trace");
    ASSERT_EQ(byLev.status, 0) << byLev.err;
    EXPECT_EQ(byLev.out, byMask.out);

    const fs::path builtIn = fs::path(KAVROK_SIM_PATH).parent_path() / "tracks" / "track1_alpha.png";
    // This comes after the comparison above on purpose: without the game data that half is still
    // checked, and just the built-in track is skipped.
    if (!fs::exists(builtIn)) {
        GTEST_SKIP() << "the game data is not built";
    }
    const SimRun run = RunSim("--track 1 --max-frames 10");
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match at the very start only, so this asks whether the output
    // begins with the text without searching the rest.
    EXPECT_EQ(run.out.rfind("R frames=10 ", 0), 0u) << run.out;
}

TEST_F(SimTest, BadArgumentsAndUnreadableFilesExitWithTwo) {
    const std::string missing = "\"" + (Folder() / "missing.png").string() + "\"";
    // In order: no ride named, a value left out, a track number out of range, a value that is no
    // number, two sources for one ride, an unknown option, an unusable mode and a negative limit.
    const char* const cases[] = {
        "",        "--track",    "--track 0",       "--track x", "--mask a.png --track 1",
        "--bogus", "--mode two", "--max-frames -1",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const SimRun run = RunSim(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(run.out.empty());
    }
    // Missing files, and paths that are no regular files: a folder (the ride ran with every adjustment at
    // 0), an endless device and a FIFO without a writer (the ride never ended, or never began).
    const fs::path fifo = Folder() / "fifo";
    ::mkfifo(fifo.c_str(), 0644);
    const std::string folder = "\"" + Folder().string() + "\"";
    // RunCommand has no time limit. A simulator that kept reading the device or waited for a
    // writer on the FIFO would therefore hang this case rather than fail an expectation.
    for (const std::string& arguments :
         {"--mask " + missing, "--mask " + Mask() + " --replay " + missing,
          "--mask " + Mask() + " --config " + missing, "--mask " + Mask() + " --config " + folder,
          "--mask " + Mask() + " --replay " + folder, "--mask " + Mask() + " --replay /dev/zero",
          "--mask " + Mask() + " --config /dev/zero",
          "--mask " + Mask() + " --replay \"" + fifo.string() + "\"", "--lev " + folder}) {
        SCOPED_TRACE(arguments);
        const SimRun run = RunSim(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    fs::remove(fifo);
}

// 300,000 restart records (900 KB), each taken while the bike placed by the one before still settles: the
// simulator crashed on them (stack overflow). Six million settling steps, all in the first frame.
TEST_F(SimTest, ReplayOfThreeHundredThousandRestartsEndsNormally) {
    const fs::path controls = Folder() / "restarts.replay";
    std::string bytes;
    for (int i = 0; i < 300000; ++i) {
        // The explicit length is needed, since the record starts with a zero byte and would
        // otherwise be taken as an empty string. It stands for gap 1, code 5; the closing record
        // is gap 10, code 0.
        bytes += std::string("\x00\x01\x05", 3);
    }
    bytes += std::string("\x00\x0a\x00", 3);
    std::ofstream(controls, std::ios::binary) << bytes;
    const SimRun run = RunSim("--mask " + Mask() + " --max-frames 50 --replay \"" + controls.string() + "\"");
    ASSERT_EQ(run.status, 0) << run.err;
    // The step count is 300,000 restarts times 20 settling steps, plus the 20 steps of the first
    // placing. No frame is completed before the replay ends, hence frames=0.
    EXPECT_EQ(run.out,
              "R frames=0 steps=6000020 finished=0 crashCount=0 retries=-1 verdict=1 end=replay-end\n");
}

TEST_F(SimTest, HelpAndVersionAnswerOnStandardOutputAndUnknownOptionsAreNamed) {
    // The third entry checks that a request for help is answered even when a complete ride is
    // named before it: the usage text appears and no ride line does.
    for (const char* arguments : {"--help", "-h", "--track 1 --help"}) {
        SCOPED_TRACE(arguments);
        const SimRun run = RunSim(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: kavrok-sim", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--max-frames"), std::string::npos);
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
    const SimRun version = RunSim("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kavrok-sim ", 0), 0u) << version.out;
    EXPECT_GT(version.out.size(), std::string("kavrok-sim \n").size()) << "a version follows the name";

    // The second entry is a shortened --track: an abbreviation counts as unknown and is not
    // completed to the full option.
    for (const char* arguments : {"--bogus", "--trac 1", "-x"}) {
        SCOPED_TRACE(arguments);
        const SimRun run = RunSim(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("unknown option"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: kavrok-sim"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(SimTest, RideRecordedOnTheGameScreenPlaysBackToTheSameState) {
    TrackRecord record;
    // The track's paths are given relative to the device root, with the backslash as separator, so
    // just the folder's own name goes in front.
    const std::wstring folder = platform::Widen(Folder().filename().string()) + L"\\";
    TrackFiles::CopyText(record.alphaPath, folder + L"alpha.png");
    TrackFiles::CopyText(record.forePath, folder + L"alpha.png");
    TrackFiles::CopyText(record.backPath, folder + L"alpha.png");
    // The default bike as the game keeps it once saved, which is the simulator's default.
    settings.ResetBikeAdjustments();
    ConfigFile saved;
    settings.Save(saved);
    settings.Load(saved);
    // The rides are compared bit for bit, so the settings and the gravity must equal what the
    // simulator uses by default. They are globals and keep these values for the cases that follow
    // in this process.
    settings.right_handed = false;
    gravity = 0.16f;

    // Declared before the screen whose world keeps using it, so it is destroyed after the screen.
    SilentRideSounds silence;
    GameScreen screen;
    screen.world.UseSounds(silence);
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    GapiKeyList keys;
    keys.vkUp = VK_UP;
    keys.vkDown = VK_DOWN;
    keys.vkLeft = VK_LEFT;
    keys.vkRight = VK_RIGHT;
    // A key press has to reach both global states, the key list's and the input's. Updating one
    // alone would leave the two disagreeing about what is held.
    const auto key = [&](int code, bool down) {
        if (down) {
            keyListState.KeyDown(code, keys);
            inputState.KeyDown(code);
        } else {
            keyListState.KeyUp(code, keys);
            inputState.KeyUp(code);
        }
    };
    const auto tap = [&](int x, int y) {
        screen.StylusDown(x, y);
        screen.StylusUp(x, y);
    };

    // A championship ride with two retries: throttle, leaning both ways, braking, a restart from the
    // menu, more riding, and Quit.
    screen.RequestRide(&record, 2, false);
    screen.Enter();
    struct Action {
        int frame;
        int code;
        bool down;
    };
    const Action script[] = {
        {3, VK_UP, true},      {30, VK_LEFT, true},   {42, VK_LEFT, false},   {55, VK_RIGHT, true},
        {70, VK_RIGHT, false}, {90, VK_UP, false},    {91, VK_DOWN, true},    {110, VK_DOWN, false},
        {140, VK_UP, true},    {200, VK_RIGHT, true}, {215, VK_RIGHT, false},
    };
    // One index walks the script, so its entries must be sorted by frame: an entry out of order
    // would hold back those behind it. Several entries may share a frame.
    std::size_t next = 0;
    for (int frame = 0; frame < 260; ++frame) {
        while (next < std::size(script) && script[next].frame == frame) {
            key(script[next].code, script[next].down);
            ++next;
        }
        // By frame 120 the script has released its keys, so the restart happens with nothing held.
        // The throttle comes back at frame 140.
        if (frame == 120) {
            tap(100, 30);  // the menu
            tap(100, 80);  // Restart
        }
        screen.Frame(backBuffer, 0);
    }
    tap(100, 30);
    tap(100, 120);  // Quit: the recording ends here
    const GameWorld& w = screen.world;
    std::vector<std::string> expected;
    // The wheels have types of their own, and a braced list in a range-based loop needs one common
    // type, hence the casts. The order of the points is the order of the trace's columns.
    for (const MassPoint* p :
         {static_cast<const MassPoint*>(&w.rearWheel), static_cast<const MassPoint*>(&w.frontWheel),
          &w.centrePoint, &w.frontFramePoint, &w.rearFramePoint, &w.frontAnchor, &w.rearAnchor, &w.headPoint,
          &w.hipPoint, &w.footPoint, &w.handPoint}) {
        for (float v : {p->position.x, p->position.y, p->velocity.x, p->velocity.y}) {
            expected.push_back(Hex(v));
        }
    }
    for (float v : {w.rearWheel.spin, w.frontWheel.spin, w.rearWheel.angle, w.frontWheel.angle,
                    w.posture.value, w.throttle.value, w.lean.value}) {
        expected.push_back(Hex(v));
    }
    // Copied out before Leave, so that nothing done on leaving can alter the values compared
    // later.
    const int retries = screen.hud.retries;
    const int crashCount = screen.hud.crashCount;
    const bool crashed = w.crashed;
    screen.Leave();
    // The script leaves the throttle held at the end. The key states are global, so it is released
    // here, or the next case in this process would start with it down.
    key(VK_UP, false);
    EXPECT_EQ(retries, 1) << "the restart cost a retry";

    const SimRun run =
        RunSim("--mask " + Mask() + " --mode 2 --trace --replay \"" + replay.File().string() + "\"");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u);
    // The last line is the result, so the state after the final step is on the line before it. The
    // size check above keeps this index in range.
    const std::vector<std::string> last = Fields(lines[lines.size() - 2]);
    ASSERT_EQ(last.size(), 7u + expected.size());
    EXPECT_EQ(last[2], crashed ? "1" : "0");
    EXPECT_EQ(last[4], std::to_string(crashCount));
    EXPECT_EQ(last[5], std::to_string(retries));
    EXPECT_EQ(std::vector<std::string>(last.begin() + 7, last.end()), expected);
    EXPECT_NE(lines.back().find("frames=260 "), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" end=replay-end"), std::string::npos) << lines.back();
}

// Rides filmed with --video. They need the game's data (the simulator's folder holds it once the data is
// built) and the ffmpeg and ffprobe programs, which the machine's set-up installs.
class SimVideoTest : public SimTest {
  protected:
    // Three times the game's 320 x 240 picture in both directions, which Psnr relies on when it
    // maps a video pixel back to a game pixel.
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 720;
    static constexpr int kRate = 44100;
    // Built-in track 1: the throttle held from ride step 10 (after the 20 settling steps) for 120 steps
    // (3 s), then let go; the replay ends 80 steps later. 210 ride steps: 105 frames.
    static constexpr int kThrottleFrom = 10;
    static constexpr int kThrottleSteps = 120;

    void SetUp() override {
        // Skipping in SetUp keeps the case's body from running, so the cases themselves need no
        // check for the data.
        if (!fs::exists(GameFolder() / "tracks" / "track1_alpha.png") ||
            !fs::is_directory(GameFolder() / "gfx")) {
            GTEST_SKIP() << "the game data is not built";
        }
        // Gaps count from the record before and include the settling steps, so the first is 20 +
        // 10 = 30. The same code a second time lets the control go: code 1 is on for 120 steps,
        // and code 0 ends the replay.
        WriteControls(Controls(), {{20 + kThrottleFrom, 1}, {kThrottleSteps, 1}, {80, 0}});
    }

    static fs::path GameFolder() { return fs::path(KAVROK_SIM_PATH).parent_path(); }
    static fs::path Controls() { return Folder() / "throttle.replay"; }
    static std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }
    static std::string Ride() { return "--track 1 --replay " + Quoted(Controls()); }

    // One stream's fields as ffprobe gives them ("codec_name=h264" ...), by key.
    static std::map<std::string, std::string> Stream(const fs::path& video, const char* which) {
        // With -count_frames ffprobe decodes the stream, so nb_read_frames is a real count and not
        // a figure taken from the file's header.
        const SimRun probe =
            RunCommand(std::string("ffprobe -v error -count_frames -select_streams ") + which +
                       " -show_entries stream=codec_name,width,height,pix_fmt,nb_read_frames,"
                       "sample_rate,channels,duration -of default=noprint_wrappers=1 " +
                       Quoted(video));
        EXPECT_EQ(probe.status, 0) << probe.err;
        std::map<std::string, std::string> fields;
        for (const std::string& line : Lines(probe.out)) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                // Splits at the first equals sign. A field that ffprobe did not give is absent
                // from the map, and looking it up with [] yields an empty string, which then fails
                // the comparison.
                fields[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        return fields;
    }

    // Frame number n of the video, decoded to 8-bit RGB.
    static std::string DecodedFrame(const fs::path& video, int n) {
        // The comma inside eq() is escaped because ffmpeg separates filters with commas, and the
        // single quotes keep the shell from eating the backslash. The filter counts from 0, as
        // GameFrames does, so n means the same picture in both.
        const SimRun decode =
            RunCommand("ffmpeg -v error -nostdin -i " + Quoted(video) + " -vf 'select=eq(n\\," +
                       std::to_string(n) + ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 pipe:1");
        EXPECT_EQ(decode.status, 0) << decode.err;
        return decode.out;
    }

    // The sound, decoded to 16-bit stereo samples.
    static std::vector<std::int16_t> DecodedSound(const fs::path& video) {
        const SimRun decode = RunCommand("ffmpeg -v error -nostdin -i " + Quoted(video) +
                                         " -vn -f s16le -ac 2 -ar 44100 pipe:1");
        EXPECT_EQ(decode.status, 0) << decode.err;
        // Two bytes make a sample, left and right taking turns. The copy relies on a little-endian
        // machine, as the data is requested as s16le.
        std::vector<std::int16_t> samples(decode.out.size() / 2);
        std::memcpy(samples.data(), decode.out.data(), samples.size() * 2);
        return samples;
    }

    // The game screen's own pictures of the replayed ride, frame by frame, as the game draws them.
    static std::vector<std::vector<std::uint16_t>> GameFrames(int count) {
        settings.ResetBikeAdjustments();
        ConfigFile saved;
        settings.Save(saved);
        settings.Load(saved);
        settings.blood = false;
        gravity = 0.16f;
        // The sounds and the replay are handed to the screen's world by reference, so both are
        // declared before the screen and outlive it.
        SilentRideSounds silence;
        Replay recorder(Controls());
        GameScreen screen;
        screen.world.UseSounds(silence);
        screen.world.UseReplay(recorder);
        CGapiSurface backBuffer;
        backBuffer.CreateSurface(0, 320, 240);
        TrackRecord record(1);
        // The same ride as --track 1 with a replay: -1 is the retry count of a free ride, and the
        // last argument is true here, where the case that records a ride passes false.
        screen.RequestRide(&record, -1, true);
        screen.Enter();
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a value.
        EXPECT_FALSE(errorReporter.HasError()) << platform::Narrow(errorReporter.FirstLine());
        std::vector<std::vector<std::uint16_t>> frames;
        for (int n = 0; n < count; ++n) {
            screen.Frame(backBuffer, 0);
            std::vector<std::uint16_t> picture(320 * 240);
            // Copied row by row from each row's own address, so nothing is assumed about the
            // distance between rows in the surface.
            for (int y = 0; y < 240; ++y) {
                std::memcpy(&picture[static_cast<std::size_t>(y) * 320], backBuffer.PixelAt(0, y), 320 * 2);
            }
            frames.push_back(std::move(picture));
        }
        screen.Leave();
        return frames;
    }

    // The peak signal-to-noise ratio of a decoded frame against a game picture enlarged three times.
    static double Psnr(const std::string& decoded, const std::vector<std::uint16_t>& picture) {
        double squares = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Integer division gives the nine video pixels of a 3 x 3 block the same game
                // pixel; the last one, (959, 719), maps to (319, 239).
                const std::uint16_t p = picture[static_cast<std::size_t>(y / 3) * 320 + x / 3];
                const int r = (p >> 11) & 0x1F;
                const int g = (p >> 5) & 0x3F;
                const int b = p & 0x1F;
                // Widens 5 and 6 bits to 8 by repeating the top bits below, so that full intensity
                // reaches 255 instead of 248: 31 gives 255 and 16 gives 132.
                const int expected[3] = {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
                for (int c = 0; c < 3; ++c) {
                    // Plain char may be signed, and a byte of 200 would then read as -56.
                    const int got = static_cast<unsigned char>(
                        decoded[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c]);
                    squares += static_cast<double>((got - expected[c]) * (got - expected[c]));
                }
            }
        }
        const double mean = squares / (static_cast<double>(kWidth) * kHeight * 3);
        // Equal pictures would divide by zero, so they get a fixed high value. For scale, 32 dB is
        // a mean square error of about 41, or some 6 levels out of 255.
        return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
    }

    static double Rms(const std::vector<std::int16_t>& samples, double from, double to) {
        // Times are in seconds. The cast rounds down to a whole pair of samples before doubling,
        // so the range starts on a left sample: 0.5 s gives 22050 pairs, index 44100. The end is
        // clipped to the samples there are, and an empty range yields 0.
        const std::size_t first = static_cast<std::size_t>(from * kRate) * 2;
        const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(to * kRate) * 2);
        double sum = 0;
        for (std::size_t i = first; i < last; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
    }
};

TEST_F(SimVideoTest, ReplayBecomesAnMp4OfTheGamesFramesAndSounds) {
    // The ride is first run without a video. Its output gives the frame count and is what the
    // filmed run must repeat exactly.
    const SimRun plain = RunSim(Ride());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::regex framesField("frames=([0-9]+) ");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(plain.out, match, framesField)) << plain.out;
    const int frames = std::stoi(match[1]);
    EXPECT_EQ(frames, 105) << plain.out;

    const fs::path video = Folder() / "ride.mp4";
    const SimRun filmed = RunSim(Ride() + " --video " + Quoted(video));
    ASSERT_EQ(filmed.status, 0) << filmed.err;
    EXPECT_EQ(filmed.out, plain.out) << "the ride's own line is the same with a video";
    EXPECT_NE(filmed.err.find("kavrok-sim: 100 %"), std::string::npos)
        << "a plain percentage when standard error is no terminal: " << filmed.err;
    ASSERT_TRUE(fs::exists(video));
    // The unfinished video carries .part in its name, so finding none shows that it was renamed or
    // removed.
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }

    std::map<std::string, std::string> pictures = Stream(video, "v");
    EXPECT_EQ(pictures["codec_name"], "h264");
    EXPECT_EQ(pictures["pix_fmt"], "yuv420p");
    EXPECT_EQ(pictures["width"], "960");
    EXPECT_EQ(pictures["height"], "720");
    EXPECT_EQ(pictures["nb_read_frames"], std::to_string(frames));
    // Twenty frames make a second, so 105 frames last 5.25 s. The sound gets a wider margin
    // because AAC comes in blocks of 1024 samples, about 0.023 s at this rate.
    EXPECT_NEAR(std::stod(pictures["duration"]), frames / 20.0, 0.001);
    std::map<std::string, std::string> sound = Stream(video, "a");
    EXPECT_EQ(sound["codec_name"], "aac");
    EXPECT_EQ(sound["sample_rate"], "44100");
    EXPECT_EQ(sound["channels"], "2");
    EXPECT_NEAR(std::stod(sound["duration"]), frames / 20.0, 0.05) << "as long as the pictures";

    // Frame 40, with the throttle held and the camera moving: the game's frame 40 enlarged three times,
    // within what the codec changes, and closer to it than to the frames before and after.
    const int shown = 40;
    // Frames 0 to 42, so that the two neighbours on either side of frame 40 exist.
    const std::vector<std::vector<std::uint16_t>> game = GameFrames(shown + 3);
    const std::string decoded = DecodedFrame(video, shown);
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kWidth) * kHeight * 3);
    const double psnr = Psnr(decoded, game[shown]);
    std::printf("frame %d against the game's: PSNR %.1f dB\n", shown, psnr);
    EXPECT_GT(psnr, 32.0);
    for (const int other : {shown - 2, shown - 1, shown + 1, shown + 2}) {
        // A video shifted by a frame could still pass the limit of 32 dB; being at least 1 dB
        // worse against the neighbours rules that out.
        EXPECT_LT(Psnr(decoded, game[static_cast<std::size_t>(other)]), psnr - 1.0) << "frame " << other;
    }

    // The engine is heard while the throttle is held: the rev-up, then the high loop.
    const std::vector<std::int16_t> samples = DecodedSound(video);
    // Two ride steps make a frame: step 10 is frame 5, at 0.25 s, and step 130 is frame 65, at
    // 3.25 s. The measurement starts 0.1 s late to leave the sound time to set in.
    const double throttleStart = (kThrottleFrom / 2) / 20.0;
    const double throttleEnd = ((kThrottleFrom + kThrottleSteps) / 2) / 20.0;
    const double held = Rms(samples, throttleStart + 0.1, throttleEnd);
    std::printf("sound while the throttle is held: RMS %.0f\n", held);
    EXPECT_GT(held, 500.0);
}

TEST_F(SimVideoTest, BadArgumentsAndPathsFailWithoutLeavingFiles) {
    const fs::path video = Folder() / "bad.mp4";
    // A track description beside this test, outside the simulator's game folder.
    const fs::path outside = Folder() / "hill_kv.lev";
    std::ofstream(outside) << "fore = alpha.png\nback = alpha.png\nalpha = alpha.png\n";
    struct Case {
        std::string arguments;
        const char* said;
    };
    // The empty quotes reach the simulator as an empty value, which is a different case from
    // --video as the last word with no value at all. The /proc path is one where even root cannot
    // create a file.
    const Case cases[] = {
        {"--track 1 --video " + Quoted(video), "--replay"},
        {"--mask " + Mask() + " --replay " + Quoted(Controls()) + " --video " + Quoted(video),
         "--track or --lev"},
        {Ride() + " --trace --video " + Quoted(video), "--trace"},
        {Ride() + " --video ''", "file name"},
        {Ride() + " --video", "needs a value"},
        {Ride() + " --video " + Quoted(Folder() / "no such folder" / "ride.mp4"), "cannot write the video"},
        {Ride() + " --video " + Quoted(Folder()), "cannot write the video"},
        {Ride() + " --video /proc/ride.mp4", "cannot write the video"},
        {"--lev " + Quoted(outside) + " --replay " + Quoted(Controls()) + " --video " + Quoted(video),
         "inside the game folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const SimRun run = RunSim(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(video));
    }

    // Without ffmpeg on the PATH: a message that names it, a failure status, and no file.
    const SimRun missing = RunCommand("env PATH=/nonexistent \"" + std::string(KAVROK_SIM_PATH) + "\" " +
                                      Ride() + " --video " + Quoted(video));
    // Status 1 and not 2: the arguments are good and the run itself fails. The simulator still
    // starts under the useless PATH because it is called by its own path.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("ffmpeg"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty()) << missing.out;
    EXPECT_FALSE(fs::exists(video));
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
}

// Stopped while it films (Ctrl-C reaches the whole process group, a kill only the simulator): a failure
// status, and neither the video, its unfinished file nor the temporary pictures and sound are left.
TEST_F(SimVideoTest, InterruptedFilmingLeavesNothingBehind) {
    // A folder of its own for temporary files, passed on as TMPDIR, so that the check at the end
    // can simply ask whether it is empty.
    const fs::path temporary = Folder() / "temporary";
    fs::create_directories(temporary);
    const fs::path video = Folder() / "stopped.mp4";
    // 400 frames (20 s of ride) of a longer replay: a tenth is 40 frames, and the filming goes on long
    // after it.
    const fs::path controls = Folder() / "long.replay";
    // 65535 is the largest gap a record can hold. The replay lasts 131,100 steps, or 65,550
    // frames, so the limit of 400 frames ends the ride and not the replay.
    WriteControls(controls, {{30, 1}, {0xFFFF, 1}, {0xFFFF, 0}});

    // The case needs the process id to send a signal, which popen does not give, so the simulator
    // is spawned directly with its standard error on this pipe.
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        // An inherited TMPDIR is left out, not just followed by the new one: with two entries of
        // the same name, the lookup could find the old one.
        if (std::strncmp(*e, "TMPDIR=", 7) != 0) {
            environment.emplace_back(*e);
        }
    }
    environment.push_back("TMPDIR=" + temporary.string());
    // The pointers refer into the strings above, so they are taken after the last string is added;
    // a vector that grew later would leave them dangling. The list ends with a null pointer, as
    // does argv.
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    // No shell is involved here, so the paths go in without quotes.
    std::vector<std::string> arguments = {KAVROK_SIM_PATH, "--track",         "1",
                                          "--replay",      controls.string(), "--max-frames",
                                          "400",           "--video",         video.string()};
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);

    // Waits for the first tenth, then stops the simulator.
    std::string said;
    char buffer[4096];
    bool stopped = false;
    // Reading goes on after the signal, both to collect the last message and to keep the simulator
    // from blocking on a full pipe. The loop ends at end of file, which needs this process's own
    // write end closed first. The text is gathered before searching because a message can arrive
    // split over two reads.
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
        if (!stopped && said.find("kavrok-sim: 10 %") != std::string::npos) {
            ::kill(pid, SIGTERM);
            stopped = true;
        }
    }
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked after waitpid, so the child is collected even when this fails. A failure means the
    // simulator ended before it reported the first tenth.
    ASSERT_TRUE(stopped) << said;
    // A process killed by the signal itself would not count as exited, so this requires the
    // simulator to handle SIGTERM and leave by its own exit.
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_NE(said.find("interrupted"), std::string::npos) << said;
    EXPECT_EQ(said.find("kavrok-sim: 20 %"), std::string::npos) << "it stopped at once: " << said;
    EXPECT_FALSE(fs::exists(video));
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(fs::is_empty(temporary)) << "the temporary pictures and sound are gone";
}

}  // namespace
