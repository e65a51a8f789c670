// main.cfg as a player's disk may hold it: missing, empty, junk, huge, out of range, or not writable. The
// settings and progress load without a crash, read what can be read, and a save never loses a key.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "app/ErrorReporter.h"
#include "core/ConfigFile.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = platform::ExecutableFolder() / "config_inputs";
    return folder;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        s += piece;
    }
    return s;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(random() & 0xFF);
    }
    return s;
}

// What the settings and progress read from one file.
struct Read {
    Settings settings{L"config_inputs\\main.cfg"};
    LevelList levels;
    Read() {
        levels.configPath = L"config_inputs\\main.cfg";
        ConfigFile file;
        file.Load(L"config_inputs\\main.cfg");
        levels.level = file.GetInt("level");
        levels.moon = file.GetInt("moon");
    }
};

struct ConfigCase {
    const char* name;
    std::function<std::string()> content;  // nullptr: no file at all
    std::function<void(const Read&)> check;
};

class ConfigInputsTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigInputsTest, LoadsReadsWhatItCanAndSavesEveryKey) {
    const ConfigCase& c = GetParam();
    const fs::path file = Folder() / "main.cfg";
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    if (c.content) {
        WriteBytes(file, c.content());
    }
    {
        Read read;
        c.check(read);
        read.settings.music_volume = 77;
        read.settings.Save();
        read.levels.level = 3;
        read.levels.Save();
    }
    // The saved file holds what was set and reads back the same after a second save.
    Read again;
    EXPECT_EQ(again.settings.music_volume, 77);
    EXPECT_EQ(again.levels.level, 3);
    const std::string first = ReadBytes(file);
    again.settings.Save();
    EXPECT_EQ(ReadBytes(file), first) << "a load-save round trip changed the file";
    for (const auto& e : [&] {
             ConfigFile f;
             f.LoadFile(file);
             return f.Entries();
         }()) {
        EXPECT_LE(e.key.size(), ConfigFile::kMaxTextLength);
        EXPECT_LE(e.value.size(), ConfigFile::kMaxTextLength);
    }
    EXPECT_FALSE(errorReporter.HasError()) << "a bad main.cfg is not an error the player sees";
}

const ConfigCase kConfigCases[] = {
    {"Missing", nullptr,
     [](const Read& r) {
         EXPECT_EQ(r.settings.music_volume, 0);
         EXPECT_EQ(r.levels.level, 0);
     }},
    {"Empty", [] { return std::string(); }, [](const Read& r) { EXPECT_EQ(r.settings.brake_code, 0); }},
    {"BinaryJunk", [] { return RandomBytes(64 * 1024, 7); }, [](const Read&) {}},
    {"NulBytes",
     [] { return std::string("music_volume = 64\0junk = 1\nsound_enabled = 1\n\0\0\0level = 2\n", 55); },
     [](const Read& r) {
         // A NUL ends the text of its line; the next line reads normally.
         EXPECT_EQ(r.settings.music_volume, 64);
         EXPECT_TRUE(r.settings.sound_enabled);
     }},
    {"LinesOf10000Characters",
     [] {
         return "music_volume = 5" + Repeat("x", 10000) + "\n" + Repeat("=", 10000) + "\nbrake_code = 13\n";
     },
     [](const Read& r) {
         EXPECT_EQ(r.settings.music_volume, 5);  // the value is cut to 63 characters, its number stays
         EXPECT_EQ(r.settings.brake_code, 13);
     }},
    {"KeysAndValuesOf1000Characters",
     [] { return Repeat("k", 1000) + " = " + Repeat("v", 1000) + "\nlevel = 4\n"; },
     [](const Read& r) { EXPECT_EQ(r.levels.level, 4); }},
    {"TenMegabytesOfLines",
     [] {
         std::string s;
         for (int i = 0; s.size() < 10 * 1024 * 1024; ++i) {
             s += "filler_" + std::to_string(i) + " = " + std::to_string(i) + "\n";
         }
         return s + "accelerate_code = 90\n";
     },
     [](const Read& r) { EXPECT_EQ(r.settings.accelerate_code, 90); }},
    {"NumbersOutOfRange",
     [] {
         return std::string(
             "music_volume = 99999999999999\nbrake_code = -99999999999999\nlevel = 0x7fffffffff\n"
             "rear_pressure = 1e999\nfront_pressure = -1e999\nengine = nan\ncheat = 256\n"
             "moon = 12abc\n");
     },
     [](const Read& r) {
         EXPECT_EQ(r.settings.music_volume, INT32_MAX);  // saturated at the ends of 32 bits
         EXPECT_EQ(r.settings.brake_code, INT32_MIN);
         EXPECT_EQ(r.levels.level, INT32_MAX);
         EXPECT_TRUE(std::isinf(r.settings.rear_pressure));
         EXPECT_TRUE(std::isnan(r.settings.engine));
         EXPECT_FALSE(r.settings.cheat);  // flags keep the low byte
         EXPECT_EQ(r.levels.moon, 12);
     }},
};

INSTANTIATE_TEST_SUITE_P(Robustness, ConfigInputsTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A player's read-only main.cfg, or a read-only game folder: nothing is saved, nothing crashes, the file
// keeps every byte. The save runs in a child without root's right to write anything (when the test runs as
// root), so the permissions mean what they mean for a player.
struct ReadOnlyCase {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
};

class ReadOnlyConfigTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyConfigTest, SaveChangesNothing) {
    const ReadOnlyCase& c = GetParam();
    const fs::path folder = platform::ExecutableFolder() / "config_readonly";
    const fs::path file = folder / "main.cfg";
    ::chmod(folder.c_str(), 0755);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string original = "level = 2 # the player's progress\nmoon = 1\nmusic_volume = 40\n";
    WriteBytes(file, original);
    ::chmod(file.c_str(), c.fileMode);
    ::chmod(folder.c_str(), c.folderMode);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            ::_exit(3);
        }
        Settings settings(L"config_readonly\\main.cfg");
        if (settings.music_volume != 40) {
            ::_exit(2);
        }
        settings.music_volume = 99;
        settings.Save();
        LevelList levels;
        levels.configPath = L"config_readonly\\main.cfg";
        levels.level = 4;
        levels.Save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status)) << "the save crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_FALSE(fs::exists(folder / "main.cfg.tmp"));
}

const ReadOnlyCase kReadOnlyCases[] = {
    {"ReadOnlyFile", 0444, 0777},
    {"ReadOnlyFolder", 0666, 0555},
};

INSTANTIATE_TEST_SUITE_P(Robustness, ReadOnlyConfigTest, ::testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct ChildRun {
    int status = -1;   // the child's exit status, -1 when it did not exit
    std::string said;  // its standard error
};

// Runs body in a child (as nobody when asNobody, so that file modes hold against it) and collects its
// standard error; the child's status is body's answer.
ChildRun InChild(bool asNobody, const std::function<int()>& body) {
    int err[2];
    ChildRun run;
    if (::pipe(err) != 0) {
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        if (asNobody && ::geteuid() == 0 && ::setuid(65534) != 0) {
            ::_exit(90);
        }
        ::_exit(body());
    }
    ::close(err[1]);
    char buffer[1024];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        run.said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

}  // namespace

// main.cfg that is there but cannot be read (mode 200, a folder, a FIFO): the start says so on standard
// error and no save of that run writes over it, so the player's progress survives. The settings read 0 in
// that run, and the first save used to write the zeros over the championship.
TEST(UnreadableConfigTest, IsSaidAndNeverSavedOver) {
    const fs::path folder = platform::ExecutableFolder() / "config_unreadable";
    const fs::path file = folder / "main.cfg";
    const std::string original = "level = 3\nmoon = 1\nmusic_volume = 40\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool asNobody;
    };
    const Case cases[] = {
        {"WriteOnly", [&] { WriteBytes(file, original), ::chmod(file.c_str(), 0200); }, true},
        {"Folder", [&] { fs::create_directories(file / "inside"); }, false},
        {"Fifo", [&] { ::mkfifo(file.c_str(), 0666); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0777);
        c.make();
        const ChildRun run = InChild(c.asNobody, [] {
            Settings settings(L"config_unreadable\\main.cfg");
            LevelList levels;
            levels.configPath = L"config_unreadable\\main.cfg";
            levels.Load();
            settings.music_volume = 99;
            settings.Save();
            levels.level = 4;
            levels.AdvanceProgress();
            levels.Save();
            return 0;
        });
        EXPECT_EQ(run.status, 0) << run.said;
        // One line about main.cfg (the scan of the folder may speak of other tests' tracks).
        std::istringstream lines(run.said);
        int aboutConfig = 0;
        for (std::string line; std::getline(lines, line);) {
            aboutConfig += line.find("main.cfg") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(aboutConfig, 1) << run.said;
        EXPECT_NE(run.said.find("cannot read " + file.string()), std::string::npos) << run.said;
        if (std::string(c.name) == "WriteOnly") {
            ::chmod(file.c_str(), 0644);
            EXPECT_EQ(ReadBytes(file), original);
        } else {
            EXPECT_FALSE(fs::is_regular_file(file)) << "replaced by a save";
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename(), "main.cfg") << "left behind";
        }
    }
    fs::remove_all(folder);
}

// A save that cannot be written (a file size limit of 0 bytes stands for a full disk): said once on
// standard error for the settings and once for the progress however often it fails, the file stays, and
// the values held are written by the next save that can be.
TEST(FailedSaveTest, IsSaidOnceAndTheValuesGoInAtTheNextSave) {
    const fs::path folder = platform::ExecutableFolder() / "config_full";
    const fs::path file = folder / "main.cfg";
    fs::remove_all(folder);
    const std::string original = "level = 1\nmoon = 0\nmusic_volume = 40\n";
    WriteBytes(file, original);
    const ChildRun run = InChild(false, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        Settings settings(L"config_full\\main.cfg");
        LevelList levels;
        levels.configPath = L"config_full\\main.cfg";
        rlimit limit{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (int volume : {50, 60, 70}) {
            settings.music_volume = volume;
            settings.Save();
            levels.level = volume / 20;
            levels.Save();
        }
        if (ReadBytes(platform::ExecutableFolder() / "config_full" / "main.cfg") !=
            "level = 1\nmoon = 0\nmusic_volume = 40\n") {
            return 2;
        }
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        settings.Save();
        levels.Save();
        return 0;
    });
    EXPECT_EQ(run.status, 0) << run.said;
    EXPECT_EQ(std::count(run.said.begin(), run.said.end(), '\n'), 2) << run.said;
    EXPECT_NE(run.said.find("cannot save the settings"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("cannot save the championship progress"), std::string::npos) << run.said;
    ConfigFile saved;
    saved.LoadFile(file);
    EXPECT_EQ(saved.GetInt("music_volume"), 70);
    EXPECT_EQ(saved.GetInt("level"), 3);
    fs::remove_all(folder);
}
