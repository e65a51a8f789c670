#include "core/ConfigFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Paths.h"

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

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldFile) {
    Write("level = 3\n");
    ConfigFile file;
    file.Set("level", "4");
    // The temporary file cannot be created (a folder is in its way): the old file stays whole.
    fs::create_directory(folder / "test.cfg.tmp");
    EXPECT_FALSE(file.Save(kPath));
    EXPECT_EQ(Read(), "level = 3\n");
    fs::remove(folder / "test.cfg.tmp");
    // Into a folder that does not exist nothing is written.
    EXPECT_FALSE(file.Save(L"ConfigFileTest.tmp\\no\\such.cfg"));
    EXPECT_FALSE(fs::exists(folder / "no"));
    ASSERT_TRUE(file.Save(kPath));
    EXPECT_EQ(Read(), "level = 4\n");
}

}  // namespace
