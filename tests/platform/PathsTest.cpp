// Device paths, case-insensitive look-up and the file search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Paths.h"
#include "platform/System.h"

namespace fs = std::filesystem;

namespace {

// Checks path resolution, the file search and the wildcard matcher. Before each fixture test a
// small tree of mixed-case folders and files is built in the temporary folder, and it is deleted
// afterwards. The tests pass its root to the resolver and the search, so the results depend on
// that tree alone. The wildcard table needs no files and runs without the fixture.
class PathsTest : public testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kavrok-paths-" + std::to_string(getpid()));
        // Process ids are reused, so an aborted run may have left a folder of this name.
        fs::remove_all(root);
        fs::create_directories(root / "Extra_Tracks" / "Deep");
        fs::create_directories(root / "gui");
        Touch("Extra_Tracks/hill_kv.lev");
        Touch("Extra_Tracks/Deep/CAVE_KV.LEV");
        Touch("Extra_Tracks/readme.txt");
        Touch("gui/Font.PNG");
        Touch("main.cfg");
        // Points at its own ancestor: following it would give gui/loop/gui/loop without end.
        fs::create_directory_symlink(root, root / "gui" / "loop");
    }
    void TearDown() override { fs::remove_all(root); }
    void Touch(const std::string& name) { std::ofstream(root / name) << "x"; }

    fs::path root;
};

}  // namespace

TEST_F(PathsTest, ResolvesDevicePathsWithoutCase) {
    const struct {
        const wchar_t* device;
        const char* expected;  // relative to the root
    } cases[] = {
        {L"gui/font.png", "gui/Font.PNG"},
        {L"GUI\\FONT.png", "gui/Font.PNG"},
        {L"\\gui\\font.png", "gui/Font.PNG"},  // the device root is the program's folder
        {L"extra_tracks\\HILL_KV.LEV", "Extra_Tracks/hill_kv.lev"},
        {L"extra_tracks\\deep\\cave_kv.lev", "Extra_Tracks/Deep/CAVE_KV.LEV"},
        {L"..\\..\\main.cfg", "main.cfg"},  // never above the root
        {L"gui\\..\\..\\gui\\.\\font.png", "gui/Font.PNG"},
        {L"replay", "replay"},  // a new file keeps its spelling
        {L"EXTRA_TRACKS\\New\\x.lev", "Extra_Tracks/New/x.lev"},
        {L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "device path \"" << platform::Narrow(c.device) << "\"");
        // An empty expectation means the root itself; root / "" would add a trailing separator and
        // compare unequal.
        EXPECT_EQ(platform::ResolveDevicePath(c.device, root), *c.expected ? root / c.expected : root);
    }
}

TEST_F(PathsTest, FileSearchListsEntriesWithTheDirectoryAttribute) {
    auto names = [](const std::vector<platform::FindData>& entries) {
        std::vector<std::wstring> out;
        for (const auto& e : entries) {
            // The slash folds the attribute into the name, so one list comparison checks both.
            out.push_back(e.name + ((e.attributes & FILE_ATTRIBUTE_DIRECTORY) ? L"/" : L""));
        }
        return out;
    };
    using V = std::vector<std::wstring>;
    // The lists are compared in order, and *.* must also match names without a dot, such as gui.
    EXPECT_EQ(names(platform::FindFiles(L"\\*.*", root)), (V{L"Extra_Tracks/", L"gui/", L"main.cfg"}));
    EXPECT_EQ(names(platform::FindFiles(L"*.*", root)), names(platform::FindFiles(L"\\*.*", root)));
    EXPECT_EQ(names(platform::FindFiles(L"EXTRA_TRACKS\\*.*", root)),
              (V{L"Deep/", L"hill_kv.lev", L"readme.txt"}));
    // Deep/CAVE_KV.LEV also fits the pattern but is not expected, as the search stays in the one
    // folder.
    EXPECT_EQ(names(platform::FindFiles(L"extra_tracks\\*.LEV", root)), (V{L"hill_kv.lev"}));
    // A link back to a folder above is listed as a file, so a scan of the whole device ends.
    EXPECT_EQ(names(platform::FindFiles(L"gui\\*", root)), (V{L"Font.PNG", L"loop"}));
    EXPECT_TRUE(platform::FindFiles(L"missing\\*.*", root).empty());
    // Touch writes a single byte; at(0) throws if nothing was found.
    EXPECT_EQ(platform::FindFiles(L"main.cfg", root).at(0).size, 1u);
}

TEST(Wildcards, MatchWithoutCase) {
    const struct {
        const wchar_t* pattern;
        const wchar_t* name;
        bool match;
    } cases[] = {
        {L"*.*", L"noextension", true},  {L"*", L"", true},
        {L"*.lev", L"A_KV.LEV", true},   {L"*.lev", L"a.levx", false},
        {L"a?c", L"ABC", true},          {L"a?c", L"ac", false},
        {L"*kv*", L"hill_KV.lev", true}, {L"*a*b", L"xaxbxb", true},
        {L"*a*b", L"xaxbx", false},      {L"", L"a", false},
    };
    // In "*a*b" against "xaxbxb" the second star must reach past the first b, which leaves "xb"
    // unmatched, to the b at the end.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match)
            << platform::Narrow(c.pattern) << " ~ " << platform::Narrow(c.name);
    }
}
