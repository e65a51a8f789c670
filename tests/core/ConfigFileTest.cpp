#include "core/ConfigFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/System.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own beside the executable, addressed by device paths as the game addresses main.cfg.
class ConfigFileTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = platform::ExecutableFolder() / "ConfigFileTest.tmp";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& text) const {
        std::ofstream(folder / "test.cfg", std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(folder / "test.cfg", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ConfigFile Loaded(const std::string& text) const {
        Write(text);
        ConfigFile file;
        file.Load(kPath);
        return file;
    }

    static constexpr const wchar_t* kPath = L"ConfigFileTest.tmp\\test.cfg";
    fs::path folder;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(const ConfigFile& file) {
    Entries out;
    for (const ConfigFile::Entry& e : file.Entries()) {
        out.emplace_back(e.key, e.value);
    }
    return out;
}

TEST_F(ConfigFileTest, ParsesLines) {
    struct Case {
        std::string text;
        Entries expected;
    };
    const std::string longKey(70, 'k');
    const Case cases[] = {
        {"sound_enabled=1\n", {{"sound_enabled", "1"}}},
        {" \tsound_enabled  =  1 \t # on\r\n", {{"sound_enabled", "1"}}},
        {"# level = 3\n", {}},
        {"no equals sign\n\n   \n", {}},
        {"key = a = b\n", {{"key", "a = b"}}},         // the first "=" splits
        {"==key==value\n", {{"key", "=key==value"}}},  // leading "=" are skipped for the key
        {" = v\nk =\n", {{"", "v"}, {"k", ""}}},
        {"x=1\x0b\x0c\n", {{"x", "1"}}},  // vertical tab and form feed are white space
        {"last=no newline", {{"last", "no newline"}}},
        {longKey + " = short\n", {{std::string(63, 'k'), "short"}}},
        {"v = " + std::string(70, 'v') + "\n", {{"v", std::string(63, 'v')}}},
        // A line longer than 127 characters is read as pieces, each a line of its own.
        {std::string(127, 'p') + "q=5\n", {{"q", "5"}}},
        {"a=" + std::string(130, 'x') + "=b\n", {{"a", std::string(63, 'x')}, {"xxxxx", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EntriesOf(Loaded(c.text)), c.expected);
    }
}

TEST_F(ConfigFileTest, ReadsNumbers) {
    const ConfigFile file = Loaded(
        "hex = 0x40\noctal = 010\ndecimal = -12abc\nplus = +7\nword = abc\nempty =\nhuge = 99999999999\n"
        "tiny = -99999999999\nhalf = 0.5\nexp = 1e3\nlead = 2.5xyz\n");
    struct Case {
        const char* key;
        std::int32_t integer;
        double real;
    };
    const Case cases[] = {
        {"hex", 64, 64.0},
        {"octal", 8, 10.0},
        {"decimal", -12, -12.0},
        {"plus", 7, 7.0},
        {"word", 0, 0.0},
        {"empty", 0, 0.0},
        {"missing", 0, 0.0},
        {"huge", INT32_MAX, 99999999999.0},
        {"tiny", INT32_MIN, -99999999999.0},
        {"half", 0, 0.5},
        {"exp", 1, 1000.0},
        {"lead", 2, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.GetInt(c.key), c.integer);
        EXPECT_EQ(file.GetFloat(c.key), c.real);
    }
    EXPECT_EQ(file.Get("missing"), nullptr);
    ASSERT_NE(file.Get("empty"), nullptr);
    EXPECT_STREQ(file.Get("empty"), "");
}

TEST_F(ConfigFileTest, DuplicateKeysUseTheFirst) {
    ConfigFile file = Loaded("level = 1\nlevel = 2\n");
    EXPECT_STREQ(file.Get("level"), "1");
    file.SetInt("level", 5);
    EXPECT_STREQ(file.Get("level"), "5");
    ASSERT_TRUE(file.Save(kPath));
    EXPECT_EQ(Read(), "level = 5\nlevel = 2\n");
}

TEST_F(ConfigFileTest, SaveNormalisesAndAppendsNewKeys) {
    ConfigFile file = Loaded("# settings\n\nengine=0.8   # power\n  cheat =0\n");
    file.SetFloat("engine", 0.5);
    file.SetFloat("tiny", 1e-7);
    file.SetInt("music_volume", -3);
    file.Set("name", "hill");
    ASSERT_TRUE(file.Save(kPath));
    EXPECT_EQ(Read(), "engine = 0.500000\ncheat = 0\ntiny = 0.000000\nmusic_volume = -3\nname = hill\n");
    EXPECT_FALSE(fs::exists(folder / "test.cfg.tmp"));
}

TEST_F(ConfigFileTest, LoadAppendsAndAMissingFileChangesNothing) {
    ConfigFile file = Loaded("a = 1\n");
    file.Load(L"ConfigFileTest.tmp\\missing.cfg");
    EXPECT_EQ(EntriesOf(file), (Entries{{"a", "1"}}));
    file.Load(kPath);
    EXPECT_EQ(EntriesOf(file), (Entries{{"a", "1"}, {"a", "1"}}));
    // A path from the device root names the same folder beside the executable.
    ConfigFile rooted;
    rooted.Load(L"\\ConfigFileTest.tmp\\test.cfg");
    EXPECT_STREQ(rooted.Get("a"), "1");
}

TEST_F(ConfigFileTest, LongKeysAreCutOnSetAndGet) {
    ConfigFile file;
    const std::string longKey(80, 'k');
    file.Set(longKey, std::string(80, 'v'));
    ASSERT_NE(file.Get(longKey), nullptr);
    EXPECT_EQ(std::string(file.Get(longKey)), std::string(63, 'v'));
    EXPECT_EQ(file.Entries()[0].key.size(), 63u);
}

// What is left in the test's folder but the files named.
std::vector<std::string> Leftovers(const fs::path& folder, std::vector<std::string> expected) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldFile) {
    Write("level = 3\n");
    ConfigFile file;
    file.Set("level", "4");
    file.Set("name", std::string(60, 'x'));
    // A write that does not fit (a file size limit of 8 bytes stands for a full disk), in a child: the old
    // file stays whole and no temporary file is left.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(file.Save(kPath) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save said it succeeded";
    EXPECT_EQ(Read(), "level = 3\n");
    EXPECT_EQ(Leftovers(folder, {"test.cfg"}), std::vector<std::string>{});
    // Into a folder that does not exist nothing is written.
    EXPECT_FALSE(file.Save(L"ConfigFileTest.tmp\\no\\such.cfg"));
    EXPECT_FALSE(fs::exists(folder / "no"));
    ASSERT_TRUE(file.Save(kPath));
    EXPECT_EQ(Read(), "level = 4\nname = " + std::string(60, 'x') + "\n");
}

// A link planted where a temporary file could be, leading out of the folder, is neither followed nor
// replaced; a file that is a link (kept in a dotfiles folder) is replaced at its target and stays a link.
TEST_F(ConfigFileTest, SaveNeverWritesThroughAPlantedLinkAndKeepsALinkedFile) {
    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "victim", std::ios::binary) << "untouched\n";
    for (const char* planted : {"test.cfg.tmp", "test.cfg.tmp-1-0"}) {
        fs::create_symlink(outside / "victim", folder / planted);
    }
    ConfigFile file = Loaded("a = 1\n");
    file.Set("a", "2");
    ASSERT_TRUE(file.Save(kPath));
    EXPECT_EQ(Read(), "a = 2\n");
    EXPECT_FALSE(fs::is_symlink(folder / "test.cfg"));
    std::ifstream victim(outside / "victim", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "untouched\n");
    EXPECT_EQ(Leftovers(folder, {"test.cfg", "outside", "test.cfg.tmp", "test.cfg.tmp-1-0"}),
              std::vector<std::string>{});

    fs::create_directories(folder / "dotfiles");
    std::ofstream(folder / "dotfiles" / "kept.cfg", std::ios::binary) << "b = 1\n";
    fs::remove(folder / "test.cfg");
    fs::create_symlink("dotfiles/kept.cfg", folder / "test.cfg");
    ConfigFile linked;
    linked.Load(kPath);
    linked.Set("b", "5");
    ASSERT_TRUE(linked.Save(kPath));
    EXPECT_TRUE(fs::is_symlink(folder / "test.cfg"));
    EXPECT_EQ(Read(), "b = 5\n");
    EXPECT_EQ(Leftovers(folder / "dotfiles", {"kept.cfg"}), std::vector<std::string>{});
}

// Only a regular file is read, and nothing waits: a FIFO without a writer, a link to an endless device and
// a folder are refused at once; what was missing and what was refused are told apart.
TEST_F(ConfigFileTest, OnlyRegularFilesAreReadAndNothingBlocks) {
    ASSERT_EQ(::mkfifo((folder / "fifo.cfg").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", folder / "zero.cfg");
    fs::create_directories(folder / "folder.cfg");
    Write("a = 1\n");
    struct Case {
        const wchar_t* path;
        ConfigFile::LoadResult result;
        std::size_t entries;
    };
    const Case cases[] = {
        {L"ConfigFileTest.tmp\\fifo.cfg", ConfigFile::LoadResult::kUnreadable, 0},
        {L"ConfigFileTest.tmp\\zero.cfg", ConfigFile::LoadResult::kUnreadable, 0},
        {L"ConfigFileTest.tmp\\folder.cfg", ConfigFile::LoadResult::kUnreadable, 0},
        {L"ConfigFileTest.tmp\\missing.cfg", ConfigFile::LoadResult::kMissing, 0},
        {kPath, ConfigFile::LoadResult::kRead, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Narrow(c.path));
        ConfigFile file;
        EXPECT_EQ(file.Load(c.path), c.result);
        EXPECT_EQ(file.Entries().size(), c.entries);
    }
}

}  // namespace
