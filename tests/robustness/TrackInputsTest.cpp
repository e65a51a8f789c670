// Extra tracks come from strangers: description files with keys missing or far too long, pictures that are
// missing, not pictures, cut short, of different widths, empty or claiming an enormous size, masks without
// markers or with too many, and track folders with link loops and folders nobody may read. The player sees
// the error box with the right two lines or a track that rides; nothing crashes, nothing allocates gigabytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/LevelList.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

namespace {

namespace fs = std::filesystem;

// Each case starts with no error held; the program's reporter never forgets one.
void FreshReporter() {
    std::destroy_at(&errorReporter);
    std::construct_at(&errorReporter);
}

const char kFolder[] = "track_inputs";

fs::path Beside(const std::string& name) {
    return platform::ExecutableFolder() / kFolder / name;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Big32(std::uint32_t n) {
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
            static_cast<char>(n)};
}

std::string Little(std::uint32_t n, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        s += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return s;
}

// Headers that claim a size and carry (almost) no pixels.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + Big32(13) + "IHDR" + Big32(width) + Big32(height) +
           std::string("\x08\x02\x00\x00\x00", 5) + Big32(0) + Big32(1000) + "IDAT" + std::string(64, 'x');
}

std::string BmpHeader(std::int32_t width, std::int32_t height) {
    return "BM" + Little(54 + 16, 4) + Little(0, 4) + Little(54, 4) + Little(40, 4) +
           Little(static_cast<std::uint32_t>(width), 4) + Little(static_cast<std::uint32_t>(height), 4) +
           Little(1, 2) + Little(24, 2) + Little(0, 4) + Little(16, 4) + Little(2835, 4) + Little(2835, 4) +
           Little(0, 4) + Little(0, 4) + std::string(16, '\0');
}

std::string JpegHeader(std::uint16_t width, std::uint16_t height) {
    const std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5);
    sof += static_cast<char>(height >> 8);
    sof += static_cast<char>(height & 0xFF);
    sof += static_cast<char>(width >> 8);
    sof += static_cast<char>(width & 0xFF);
    sof += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return std::string("\xFF\xD8", 2) + app0 + sof + std::string(64, '\0');
}

// A flat track 400 x 100: ground at row 60, start at 20, finish at 380.
fixture::MaskImage GoodMask() {
    return fixture::MakeFlatMask(400, 100, 60, 20, 380);
}

std::string PngBytes(const fixture::MaskImage& mask) {
    const fs::path file = Beside("encode.png");
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(fixture::WritePng(mask, file));
    return ReadBytes(file);
}

// Draws the track over its whole length and height: any read outside a layer shows under the sanitizers.
void RideTheCamera(Track& track, int width, int height) {
    CGapiSurface screen;
    ASSERT_EQ(screen.CreateSurface(0, 320, 240), S_OK);
    for (int x = -400; x <= width + 400; x += 97) {
        for (int y = -300; y <= height + 300; y += 71) {
            camera.Follow(Vector2(static_cast<float>(x), static_cast<float>(y)));
            track.Draw(screen);
        }
    }
}

struct PictureCase {
    const char* name;
    std::function<std::string()> mask;  // bytes of the mask file; nullptr: no mask file
    std::wstring firstLine;             // the error box's first line; "" for a track that loads
    std::wstring secondLine;
};

class TrackPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(TrackPictureTest, RefusedWithTheRightLinesOrRidden) {
    const PictureCase& c = GetParam();
    fs::remove_all(Beside(""));
    const fixture::MaskImage good = GoodMask();
    WriteBytes(Beside("fore.png"), PngBytes(good));
    WriteBytes(Beside("back.png"), PngBytes(good));
    fs::remove(Beside("alpha.png"));
    if (c.mask) {
        WriteBytes(Beside("alpha.png"), c.mask());
    }
    TrackFiles files;
    TrackFiles::CopyText(files.alphaPath, L"track_inputs\\alpha.png");
    TrackFiles::CopyText(files.forePath, L"track_inputs\\fore.png");
    TrackFiles::CopyText(files.backPath, L"track_inputs\\back.png");

    FreshReporter();
    Track track;
    track.Load(files);
    if (c.firstLine.empty()) {
        EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
    } else {
        EXPECT_EQ(std::wstring(errorReporter.FirstLine()), c.firstLine);
        EXPECT_EQ(std::wstring(errorReporter.SecondLine()), c.secondLine);
    }
    // Whatever loaded, the queries answer and the layers draw.
    EXPECT_GE(track.GroundHeight(1e9f), 0);
    RideTheCamera(track, 400, 100);
    track.Unload();
}

const std::wstring kReinstall = L"Please reinstall the software";
const std::wstring kFreeMemory = L"Please free more memory on your PocketPC";

const PictureCase kPictureCases[] = {
    {"Missing", nullptr, L"Bitmap track_inputs\\alpha.png not found", kReinstall},
    {"NotAPicture", [] { return std::string("fore = a.png\nback = b.png\n"); },
     L"track_inputs\\alpha.png is an invalid bitmap", kFreeMemory},
    {"Empty", [] { return std::string(); }, L"track_inputs\\alpha.png is an invalid bitmap", kFreeMemory},
    {"Truncated",
     [] {
         const std::string png = PngBytes(GoodMask());
         return png.substr(0, png.size() / 2);
     },
     L"track_inputs\\alpha.png is an invalid bitmap", kFreeMemory},
    {"ZeroByZeroBmp", [] { return BmpHeader(0, 0); }, L"track_inputs\\alpha.png is an invalid bitmap",
     kFreeMemory},
    // An enormous picture is refused from its header, before its pixels would be allocated.
    {"Png60000x60000", [] { return PngHeader(60000, 60000); }, L"out of menory with track_inputs\\alpha.png",
     kFreeMemory},
    {"Bmp60000x60000", [] { return BmpHeader(60000, -60000); }, L"out of menory with track_inputs\\alpha.png",
     kFreeMemory},
    {"Jpeg60000x60000", [] { return JpegHeader(60000, 60000); },
     L"out of menory with track_inputs\\alpha.png", kFreeMemory},
    {"NoMarker",
     [] { return PngBytes(fixture::MakeTrackMask(400, 100, [](int) { return 60; }, fixture::kWhite, {})); },
     L"track_inputs\\alpha.png has no start marker", kReinstall},
    {"NarrowerMask", [] { return PngBytes(fixture::MakeFlatMask(150, 100, 60, 10, 140)); }, L"", L""},
    {"WiderMask", [] { return PngBytes(fixture::MakeFlatMask(900, 300, 200, 10, 880)); }, L"", L""},
};

INSTANTIATE_TEST_SUITE_P(Robustness, TrackPictureTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackMarkerTest, MoreThanSixteenMarkersKeepTheFirstFifteenAndTheFinish) {
    std::vector<int> marks;
    for (int x = 10; x < 400; x += 15) {
        marks.push_back(x);  // 26 markers
    }
    const fixture::MaskImage mask = fixture::MakeTrackMask(
        400, 100, [](int) { return 60; }, fixture::kWhite, marks);
    TrackColumns columns;
    fixture::BuildColumns(columns, mask);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(columns.markers[i], marks[i]);
    }
    EXPECT_EQ(columns.markers[15], marks.back());
    EXPECT_EQ(columns.FinishX(), marks.back());
    EXPECT_EQ(columns.CheckpointBehind(1000), marks.back());
}

// Description files with keys missing or values far too long: the record holds what fits, and loading its
// track reports the file it could not find by name.
struct DescriptionCase {
    const char* name;
    std::string text;
    std::wstring firstLine;
};

class TrackDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(TrackDescriptionTest, RecordFitsAndTheLoadNamesTheMissingFile) {
    const DescriptionCase& c = GetParam();
    fs::remove_all(Beside(""));
    WriteBytes(Beside("hill_kv.lev"), c.text);
    LevelList levels;
    levels.AddTrack(L"track_inputs\\", L"HILL_KV.LEV");
    ASSERT_EQ(levels.extraTracks.size(), 1u);
    const TrackRecord& record = levels.extraTracks[0];
    for (const wchar_t* field :
         {record.alphaPath, record.forePath, record.backPath, record.previewPath, record.tip1, record.tip2}) {
        EXPECT_LT(std::wcslen(field), TrackFiles::kTextLength);
    }
    FreshReporter();
    Track track;
    track.Load(record);
    EXPECT_EQ(std::wstring(errorReporter.FirstLine()), c.firstLine);
    RideTheCamera(track, 0, 0);
    track.Unload();
}

const DescriptionCase kDescriptionCases[] = {
    {"MissingKeys", "tip1 = only a tip\n", L"Bitmap track_inputs\\ not found"},
    {"PathsOf1000Characters",
     "alpha = " + std::string(1000, 'a') + "\nfore = " + std::string(1000, 'f') + "\n",
     L"Bitmap track_inputs\\" + std::wstring(63, L'a') + L" not found"},
    {"NotText", std::string("\x00\xff\xfe=\x01\n\x89PNG=alpha\n", 14), L"Bitmap track_inputs\\ not found"},
};

INSTANTIATE_TEST_SUITE_P(Robustness, TrackDescriptionTest, ::testing::ValuesIn(kDescriptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scan of the game folder for "_KV.LEV" files over link loops (a folder linked to itself, to its parent,
// to the root) and folders the player may not read: the scan ends and finds every readable track once. It
// runs in a child without root's right to read everything, so an unreadable folder is one.
TEST(TrackScanTest, LinkLoopsAndUnreadableFoldersEndWithEveryTrackOnce) {
    const fs::path root = platform::ExecutableFolder() / "scan_inputs";
    std::error_code ignored;
    for (const char* locked : {"locked", "a/locked_too"}) {
        fs::permissions(root / locked, fs::perms::owner_all, ignored);
    }
    fs::remove_all(root);
    for (const char* file : {"a/hill_kv.lev", "a/b/c/deep_kv.lev", "e/SEA_KV.LEV", "locked/hidden_kv.lev",
                             "a/locked_too/hidden_kv.lev"}) {
        WriteBytes(root / file,
                   "fore = f.png\nback = b.jpg\nalpha = a.png\npreview = p.jpg\ntip1 = t\ntip2 = u\n");
    }
    for (const char* folder : {"a", "a/b/c", "e"}) {
        for (const char* picture : {"f.png", "b.jpg", "a.png"}) {
            ASSERT_TRUE(fixture::WritePicture(root / folder / picture, 8, 4));
        }
        ASSERT_TRUE(fixture::WritePicture(root / folder / "p.jpg", 320, 168));
    }
    fs::create_directory_symlink(".", root / "a" / "self");
    fs::create_directory_symlink("..", root / "a" / "b" / "c" / "up");
    fs::create_directory_symlink(root, root / "e" / "to_root");
    fs::create_directory_symlink("missing", root / "e" / "dangling");
    fs::create_symlink("loop_kv.lev", root / "e" / "loop_kv.lev");  // a link to itself
    ::chmod((root / "locked").c_str(), 0);
    ::chmod((root / "a" / "locked_too").c_str(), 0300);  // may enter, may not list

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            ::_exit(3);
        }
        LevelList levels;
        levels.Scan(L"scan_inputs");
        std::string found;
        for (const TrackRecord& record : levels.extraTracks) {
            found += platform::Narrow(record.alphaPath) + "\n";
        }
        if (::write(out[1], found.data(), found.size()) != static_cast<ssize_t>(found.size())) {
            ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string found;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        found.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod((root / "locked").c_str(), 0755);
    ::chmod((root / "a" / "locked_too").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status)) << "the scan crashed";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::multiset<std::string> paths;
    std::istringstream lines(found);
    for (std::string line; std::getline(lines, line);) {
        paths.insert(line);
    }
    const std::multiset<std::string> expected = {"scan_inputs\\a\\b\\c\\a.png", "scan_inputs\\a\\a.png",
                                                 "scan_inputs\\e\\a.png"};
    // A link named like a description file that leads nowhere is left out (it cannot be read).
    std::multiset<std::string> real;
    for (const std::string& p : paths) {
        if (p != "scan_inputs\\e\\") {
            real.insert(p);
        }
    }
    EXPECT_EQ(real, expected) << found;
}

}  // namespace

// Extra tracks of someone else's that cannot be used are left out of the list, each with one line on
// standard error naming its file and why; the usable one stays. They used to end every session with the
// error box right after the intro. Only the pictures' headers are read.
TEST(TrackScanTest, BrokenExtraTracksAreLeftOutWithOneLineEach) {
    const fs::path root = platform::ExecutableFolder() / "scan_broken";
    fs::remove_all(root);
    const std::string good =
        "fore = f.png\nback = b.jpg\nalpha = a.png\npreview = p.jpg\ntip1 = t\ntip2 = u\n";
    for (const char* picture : {"f.png", "b.jpg", "a.png"}) {
        ASSERT_TRUE(fixture::WritePicture(root / picture, 8, 4));
    }
    ASSERT_TRUE(fixture::WritePicture(root / "p.jpg", 320, 168));
    WriteBytes(root / "not_a_picture.jpg", "hello");
    WriteBytes(root / "huge_preview.png", PngHeader(16384, 16384));
    WriteBytes(root / "huge_back.jpg", JpegHeader(16000, 16000));
    WriteBytes(root / "tall_fore.png", PngHeader(1000, 5000));
    WriteBytes(root / "wide_preview.png", PngHeader(321, 168));
    const auto with = [&](const std::string& key, const std::string& value) {
        const std::size_t at = good.find(key + " = ");
        const std::size_t end = good.find('\n', at);
        return good.substr(0, at) + key + " = " + value + good.substr(end);
    };
    struct Broken {
        const char* file;
        std::string text;  // the description
        const char* why;   // in the line on standard error
    };
    const Broken broken[] = {
        {"empty_kv.lev", "", "names no preview"},
        {"garbage_kv.lev", std::string("\x00\xff\x13\x89PNG\x01\x02", 9), "names no preview"},
        {"nopreview_kv.lev", with("preview", "missing.jpg"), "missing or not a picture"},
        {"badpreview_kv.lev", with("preview", "not_a_picture.jpg"), "missing or not a picture"},
        {"hugepreview_kv.lev", with("preview", "huge_preview.png"), "16384 x 16384, more than 320 x 168"},
        {"widepreview_kv.lev", with("preview", "wide_preview.png"), "321 x 168, more than 320 x 168"},
        {"hugeback_kv.lev", with("back", "huge_back.jpg"), "16000 x 16000, more than 16384 x 4096"},
        {"tallfore_kv.lev", with("fore", "tall_fore.png"), "1000 x 5000, more than 16384 x 4096"},
        {"noalpha_kv.lev", with("alpha", "missing.png"), "missing or not a picture"},
    };
    for (const Broken& b : broken) {
        WriteBytes(root / b.file, b.text);
    }
    WriteBytes(root / "good_kv.lev", good);
    ASSERT_EQ(::mkfifo((root / "fifo_kv.lev").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", root / "zero_kv.lev");

    LevelList levels;
    testing::internal::CaptureStderr();
    levels.Scan(L"scan_broken");
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(levels.extraTracks.size(), 1u) << said;
    EXPECT_EQ(std::wstring(levels.extraTracks[0].tip1), L"t");
    std::vector<std::string> lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), std::size(broken) + 2) << said;
    // The line naming a file, whatever the case the scan spells its name in.
    const auto line = [&](const std::string& file) {
        for (const std::string& l : lines) {
            std::string lower = l;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            if (lower.find("/" + file + ":") != std::string::npos) {
                return l;
            }
        }
        return std::string();
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.file);
        const std::string l = line(b.file);
        EXPECT_NE(l.find(b.why), std::string::npos) << l;
        EXPECT_NE(l.find("left out"), std::string::npos) << l;
    }
    for (const char* unreadable : {"fifo_kv.lev", "zero_kv.lev"}) {
        EXPECT_NE(line(unreadable).find("cannot read the track description"), std::string::npos) << said;
    }
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
    fs::remove_all(root);
}
