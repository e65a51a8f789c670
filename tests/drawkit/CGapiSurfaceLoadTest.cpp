// Surfaces from picture files: formats, 5-6-5 conversion, device paths, failures, and a bitmap font file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/CGapiSurface.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// Fixture files live in a folder beside the test executable, the device root.
class SurfaceLoadTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time from sharing a folder,
        // where the TearDown of one would delete the files of another.
        folderName = "Kit_Load_" + std::to_string(getpid());
        folder = platform::ExecutableFolder() / folderName;
        fs::create_directories(folder);
    }
    // Runs after each test, also when an ASSERT ended it early, and removes subfolders too.
    void TearDown() override { fs::remove_all(folder); }

    // Joins folder and file with a backslash, as in a device path. Each char is widened on its
    // own, so this holds for plain ASCII names only.
    std::wstring DevicePath(const std::string& name) const {
        return std::wstring(folderName.begin(), folderName.end()) + L"\\" +
               std::wstring(name.begin(), name.end());
    }

    // rgb holds w * h * 3 bytes, row by row from the top, with no padding. A failed ASSERT leaves
    // only this helper, not the calling test.
    void WritePng(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgb) const {
        ASSERT_TRUE(platform::SavePng(folder / name, w, h, rgb.data(), w * 3));
    }

    std::string folderName;
    fs::path folder;
};

}  // namespace

TEST_F(SurfaceLoadTest, PngIsConvertedTo565ByKeepingTheUpperBits) {
    // magenta, a grey that truncates, pure green, white
    WritePng("Colours.png", 2, 2, {255, 0, 255, 131, 135, 7, 0, 255, 0, 255, 255, 255});
    CGapiSurface s;
    ASSERT_EQ(s.CreateSurface(DevicePath("Colours.png").c_str()), S_OK);
    ASSERT_EQ(s.GetWidth(), 2u);
    ASSERT_EQ(s.GetHeight(), 2u);
    EXPECT_EQ(*s.PixelAt(0, 0), 0xF81F);
    // The values become 16, 33 and 0, which is 0x8420. Blue shows that the conversion truncates: 7
    // scaled to 31 steps is 0.85 and would round to 1.
    EXPECT_EQ(*s.PixelAt(1, 0), ((131 >> 3) << 11) | ((135 >> 2) << 5) | (7 >> 3));
    EXPECT_EQ(*s.PixelAt(0, 1), 0x07E0);
    EXPECT_EQ(*s.PixelAt(1, 1), 0xFFFF);
    // A magenta pixel in the file does not set a key; that takes a call to SetColorKey.
    EXPECT_FALSE(s.HasColorKey());
}

TEST_F(SurfaceLoadTest, PathsAreDevicePathsLookedUpWithoutCase) {
    WritePng("Mixed_Case.png", 1, 1, {1, 2, 3});
    CGapiSurface s;
    // Only one file exists, so the upper-case and lower-case names succeed only if the lookup
    // ignores case.
    for (std::string name : {"Mixed_Case.png", "MIXED_CASE.PNG", "mixed_case.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.CreateSurface(DevicePath(name).c_str()), S_OK);
    }
    const std::wstring slashed = std::wstring(folderName.begin(), folderName.end()) + L"/mixed_case.png";
    EXPECT_EQ(s.CreateSurface(slashed.c_str()), S_OK);
    // A leading backslash is accepted and leads to the same file.
    EXPECT_EQ(s.CreateSurface((L"\\" + DevicePath("mixed_case.png")).c_str()), S_OK);
}

TEST_F(SurfaceLoadTest, FailuresGiveTheKitCodesAndAnEmptySurface) {
    { std::ofstream(folder / "broken.png") << "not a picture at all"; }
    { std::ofstream(folder / "empty.jpg"); }
    // A folder that bears a picture's name counts as not found, not as a bad picture.
    fs::create_directories(folder / "adir.png");
    struct Case {
        const char* name;
        HRESULT expected;
    } cases[] = {
        {"missing.png", GDERR_BITMAPNOTFOUND},
        {"broken.png", GDERR_INVALIDBITMAP},
        {"empty.jpg", GDERR_INVALIDBITMAP},
        {"adir.png", GDERR_BITMAPNOTFOUND},
    };
    // 3 * 3 pixels of 3 bytes make 27.
    WritePng("good.png", 3, 3, std::vector<std::uint8_t>(27, 90));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGapiSurface s;
        // Loading a good picture first makes the IsEmpty check meaningful: the failed load must
        // drop the old pixels, not just leave a new surface empty.
        ASSERT_EQ(s.CreateSurface(DevicePath("good.png").c_str()), S_OK);
        EXPECT_EQ(s.CreateSurface(DevicePath(c.name).c_str()), c.expected);
        EXPECT_TRUE(s.IsEmpty());
    }
    CGapiSurface s;
    // The cast gives the null a type, so the call goes to the overload that takes a path.
    EXPECT_EQ(s.CreateSurface(static_cast<const wchar_t*>(nullptr)), E_INVALIDARG);
}

TEST_F(SurfaceLoadTest, BmpAndJpegDecode) {
    // Made by ImageMagick where it is installed (make test installs it); skipped otherwise.
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing";
    const std::string base = folder.string() + "/";
    ASSERT_EQ(
        std::system(("convert -size 4x2 xc:'#FF0000' -type TrueColor BMP3:" + base + "red24.bmp").c_str()),
        0);
    ASSERT_EQ(std::system(("convert -size 4x2 xc:'#00FF00' -alpha set -define bmp:format=bmp4 " + base +
                           "green32.bmp")
                              .c_str()),
              0);
    ASSERT_EQ(
        std::system(
            ("convert -size 8x8 xc:'#0000FF' -quality 95 -interlace JPEG " + base + "blue.jpg").c_str()),
        0);
    ASSERT_EQ(std::system(("convert -size 8x8 xc:'#808080' -colorspace Gray " + base + "grey.jpg").c_str()),
              0);
    struct Case {
        const char* name;
        DWORD w, h;
        std::uint16_t pixel;
        int tolerance;  // JPEG is lossy
    } cases[] = {
        {"red24.bmp", 4, 2, 0xF800, 0},
        {"green32.bmp", 4, 2, 0x07E0, 0},
        {"blue.jpg", 8, 8, 0x001F, 2},
        {"grey.jpg", 8, 8, 0x8410, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGapiSurface s;
        ASSERT_EQ(s.CreateSurface(DevicePath(c.name).c_str()), S_OK);
        EXPECT_EQ(s.GetWidth(), c.w);
        EXPECT_EQ(s.GetHeight(), c.h);
        // The pictures have a single colour, so one pixel is enough; (1, 1) exists even in the 4 x
        // 2 ones.
        const std::uint16_t p = *s.PixelAt(1, 1);
        EXPECT_NEAR(p >> 11, c.pixel >> 11, c.tolerance);
        // Green has 6 bits where red and blue have 5, so one step is about half as large and the
        // same colour error spans twice as many.
        EXPECT_NEAR((p >> 5) & 63, (c.pixel >> 5) & 63, c.tolerance * 2);
        EXPECT_NEAR(p & 31, c.pixel & 31, c.tolerance);
    }
}

TEST_F(SurfaceLoadTest, BitmapFontFromItsPictureFile) {
    // 95 cells of 2 columns, 3 glyph rows; each glyph a white bar in its left column.
    const int w = 95 * 2, h = 4;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // Row 0 has a green marker at the first column of each cell, and the rows below have a
            // white bar there. What is left gets 255, 0, 255, the key colour.
            const bool marker = y == 0 && x % 2 == 0, bar = y > 0 && x % 2 == 0;
            p[0] = marker ? 0 : 255;
            p[1] = marker || bar ? 255 : 0;
            p[2] = marker ? 0 : 255;
        }
    }
    WritePng("font.png", w, h, rgb);
    CGapiBitmapFont font;
    ASSERT_EQ(font.CreateSurface(DevicePath("font.png").c_str()), S_OK);
    // Without the key, the magenta right column of each cell would be drawn too, and target column
    // 2 would not stay black.
    font.SetColorKey(0xFF00FF);
    GapiFontEffects fx;
    fx.spacing = -2;
    ASSERT_EQ(font.CreateFont(1, &fx), S_OK);
    // The picture is 4 rows high, but the marker row is not part of the glyphs.
    EXPECT_EQ(font.GetLineHeight(), 3);
    EXPECT_EQ(font.GetCharWidth(L'x'), 2);
    CGapiSurface target;
    target.CreateSurface(0, 4, 3);
    // After the first glyph the pen moves by 2 - 2 = 0, so b is drawn over a at x = 1.
    ASSERT_EQ(target.DrawTextW(1, 0, L"ab", &font, 0), S_OK);  // spacing -2: both glyphs on one column
    for (LONG y = 0; y < 3; ++y) {
        EXPECT_EQ(*target.PixelAt(0, y), 0);
        EXPECT_EQ(*target.PixelAt(1, y), 0xFFFF);
        EXPECT_EQ(*target.PixelAt(2, y), 0);
    }
}
