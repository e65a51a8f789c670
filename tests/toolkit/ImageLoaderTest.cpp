/*
 * Tests the picture loader in two layers. The Dither tests feed hand-made 16-bit pixels straight
 * to the routine and compare them with tables. The file tests have ImageMagick's convert write
 * pictures into a folder beside the program, load them into surfaces and read pixels back. These
 * files are made once for the whole suite and removed after it, so the tests must leave them
 * unchanged.
 */
#include "toolkit/ImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"

namespace {

// Pixels with fixed red and blue and the given 6-bit green values, row after row.
std::vector<std::uint16_t> Greens(const std::vector<int>& green, std::uint16_t redBlue = 0) {
    std::vector<std::uint16_t> pixels;
    for (int g : green) {
        // Green sits in bits 5 to 10 of a 565 pixel, so 3 becomes 0x0060. Values above 63 would
        // spill into red.
        pixels.push_back(static_cast<std::uint16_t>(redBlue | (g << 5)));
    }
    return pixels;
}

std::vector<int> GreenOf(const std::vector<std::uint16_t>& pixels) {
    std::vector<int> green;
    for (std::uint16_t p : pixels) {
        green.push_back((p >> 5) & 0x3F);
    }
    return green;
}

// Both lists hold width x height values, row after row, and must have the same length.
struct DitherCase {
    const char* name;
    int width;
    int height;
    std::vector<int> before;  // 6-bit greens
    std::vector<int> after;
};

// Only green ever changes: a red or blue channel's error (0 or 8) never reaches the next 5-bit step, and a
// green error of 12 (6-bit values ending in binary 11) moves only the right-hand neighbour up one step.
const DitherCase kDitherCases[] = {
    {"errors carry along the row",
     5,
     4,
     {3, 3, 3, 3, 3,  //
      3, 3, 3, 3, 3,  //
      3, 3, 3, 3, 3,  //
      3, 3, 3, 3, 3},
     {3, 3, 4, 3, 4,  //
      3, 3, 4, 3, 4,  // the last two rows spread nothing
      3, 3, 3, 3, 3,  //
      3, 3, 3, 3, 3}},
    {"small errors change nothing",
     4,
     3,
     {2, 1, 2, 1, 6, 5, 10, 9, 0, 1, 2, 0},
     {2, 1, 2, 1, 6, 5, 10, 9, 0, 1, 2, 0}},
    {"a full channel stays full", 3, 3, {0, 7, 63, 0, 0, 0, 0, 0, 0}, {0, 7, 63, 0, 0, 0, 0, 0, 0}},
    {"the first column is never a source",
     4,
     3,
     {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"the last column is only a target", 3, 3, {0, 7, 0, 0, 0, 0, 0, 0, 0}, {0, 7, 1, 0, 0, 0, 0, 0, 0}},
    {"two columns are left alone", 2, 4, {3, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3, 3}},
    {"two rows are left alone", 5, 2, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
};

TEST(Dither, DiffusesTheErrorExactlyAsTheTablesSay) {
    for (const DitherCase& c : kDitherCases) {
        SCOPED_TRACE(c.name);
        // Full red and blue must come through untouched as well.
        std::vector<std::uint16_t> pixels = Greens(c.before, 0xF81F);
        // Pitches are in bytes: 2 to the next pixel, width * 2 to the next row. In the first case
        // the 3 in column 1 lifts column 2 to 4; that 4 lifts nothing, so column 3 stays 3 and in
        // turn lifts column 4, giving 3 3 4 3 4.
        ImageLoader::Dither(pixels.data(), 2, c.width * 2, c.width, c.height);
        EXPECT_EQ(GreenOf(pixels), c.after);
        for (std::uint16_t p : pixels) {
            EXPECT_EQ(p & 0xF81F, 0xF81F);
        }
    }
}

TEST(Dither, WalksTurnedBuffersInLogicalOrder) {
    // The first case laid out column after column, bottom row first: logical (x, y) at column y, row 4 - x.
    const DitherCase& c = kDitherCases[0];
    std::vector<std::uint16_t> memory(c.before.size());
    // One step right in the picture goes back a whole stored line of 4 pixels, -8 bytes, and one
    // step down is the next pixel, +2 bytes.
    const int xPitch = -c.height * 2;
    const int yPitch = 2;
    // For the 5 x 4 case (0, 0) is at index 16, (4, 0) at index 0 and (4, 3) at index 3.
    auto at = [&](int x, int y) { return (c.width - 1 - x) * c.height + y; };
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            memory[at(x, y)] = static_cast<std::uint16_t>(c.before[y * c.width + x] << 5);
        }
    }
    // The routine gets the address of the logical top left pixel, not the start of the memory;
    // with a negative pitch it walks back from there towards index 0.
    std::uint16_t* origin = memory.data() + at(0, 0);
    ImageLoader::Dither(origin, xPitch, yPitch, c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Red and blue are zero here, so the shift alone gives the green value.
            EXPECT_EQ(memory[at(x, y)] >> 5, c.after[y * c.width + x]) << x << "," << y;
        }
    }
}

// Picture files made by ImageMagick beside the test program: 32 x 32, four 16 x 16 quadrants.
class LoaderFiles : public ::testing::Test {
  protected:
    // The tests load by paths such as loader_files/palette.png, so this folder name and those
    // paths must change together.
    static std::filesystem::path Folder() { return platform::ExecutableFolder() / "loader_files"; }

    // Runs inside the folder, so arguments can use bare file names. A failed ASSERT leaves only
    // this helper; the caller goes on to the next picture.
    static void Convert(const std::string& arguments) {
        const std::string command = "cd '" + Folder().string() + "' && convert " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    static void SetUpTestSuite() {
        // Clears what an interrupted earlier run may have left behind.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        // Here +append joins side by side and -append stacks, giving red and lime above blue and
        // white, the order of kColours. This file and greys.png come first because most of the
        // later commands read one of them.
        Convert(
            "-size 16x16 xc:red \\( -size 16x16 xc:lime \\) +append \\( -size 16x16 xc:blue \\( -size 16x16 "
            "xc:white \\) +append \\) -append colour.png");
        Convert(
            "-size 16x16 xc:black \\( -size 16x16 xc:white \\) +append \\( -size 16x16 xc:'gray(128)' \\( "
            "-size 16x16 xc:'gray(64)' \\) +append \\) -append -colorspace Gray greys.png");
        Convert("colour.png -type Palette PNG8:palette.png");
        Convert("greys.png -colorspace Gray -type Grayscale grey.png");
        Convert("colour.png -depth 16 PNG48:deep.png");
        // The bottom right quadrant gets half opacity. The test still expects full white there, so
        // the alpha must not darken the colour.
        Convert(
            "colour.png -alpha set \\( +clone -alpha extract -fill 'gray(50%)' -draw 'rectangle 16,16 31,31' "
            "\\) -compose CopyOpacity -composite PNG32:alpha.png");
        Convert("colour.png -interlace PNG PNG24:interlaced.png");
        Convert("colour.png -interlace Plane -quality 95 progressive.jpg");
        Convert("greys.png -colorspace Gray -type Grayscale -quality 95 grey.jpg");
        Convert("colour.png -type TrueColor BMP3:rgb24.bmp");
        Convert("colour.png -alpha set -define bmp:format=bmp4 BMP:rgba32.bmp");
        // Green 12 is the 6-bit value 3, and with 5 x 4 pixels this is the first dither case as a
        // file.
        Convert("-size 5x4 xc:'rgb(0,12,0)' green.png");
        // The fixed seed repeats the same picture in each run, and its varied colours give the
        // dither plenty of errors to spread.
        Convert("-seed 4 -size 300x120 plasma:fractal -quality 90 sky.jpg");
        // The name promises a picture but the content is text, so opening works and decoding must
        // fail.
        std::ofstream(Folder() / "notapicture.png") << "this is text";
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
};

struct Quadrants {
    COLORREF topLeft, topRight, bottomLeft, bottomRight;  // 0x00BBGGRR
};

const Quadrants kColours{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
const Quadrants kGreys{0x000000, 0xFFFFFF, 0x808080, 0x404040};

struct FileCase {
    const wchar_t* path;
    Quadrants expected;
    int tolerance;  // per channel; lossy files only
};

TEST_F(LoaderFiles, EveryKindOfPictureLoadsWithItsColours) {
    // The last entry names palette.png again with other letter case and a backslash, and must find
    // the same file.
    const FileCase cases[] = {
        {L"loader_files/palette.png", kColours, 0},    {L"loader_files/grey.png", kGreys, 0},
        {L"loader_files/deep.png", kColours, 0},       {L"loader_files/alpha.png", kColours, 0},
        {L"loader_files/interlaced.png", kColours, 0}, {L"loader_files/progressive.jpg", kColours, 24},
        {L"loader_files/grey.jpg", kGreys, 8},         {L"loader_files/rgb24.bmp", kColours, 0},
        {L"loader_files/rgba32.bmp", kColours, 0},     {L"LOADER_FILES\\Palette.PNG", kColours, 0},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.path).string());
        CGapiSurface surface;
        ASSERT_EQ(imageLoader.LoadImage(surface, c.path, false), S_OK);
        ASSERT_EQ(surface.GetWidth(), 32u);
        ASSERT_EQ(surface.GetHeight(), 32u);
        // These are the middles of the 16 x 16 quadrants, well away from the edges where JPEG
        // mixes neighbouring colours.
        const struct {
            int x, y;
            COLORREF colour;
        } samples[] = {{8, 8, c.expected.topLeft},
                       {24, 8, c.expected.topRight},
                       {8, 24, c.expected.bottomLeft},
                       {24, 24, c.expected.bottomRight}};
        for (const auto& s : samples) {
            COLORREF got = 0;
            ASSERT_EQ(surface.GetPixel(s.x, s.y, &got), S_OK);
            // The expected colour takes the same trip through 565 as the picture did, so bits lost
            // to the 16-bit format do not count as differences.
            const COLORREF want = Gapi565ToRgb(GapiRgbTo565(s.colour));
            // Channels are compared one by one, red at shift 0, green at 8 and blue at 16, so that
            // the tolerance applies to each by itself.
            for (int shift : {0, 8, 16}) {
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF),
                            c.tolerance)
                    << "at " << s.x << "," << s.y << " channel " << shift / 8;
            }
        }
    }
    EXPECT_FALSE(errorReporter.HasError());
}

TEST_F(LoaderFiles, DithersOnlyWhenEnabledAndAllowed) {
    const std::vector<int> plain(20, 3);  // green 12 everywhere: 6-bit value 3
    // Same values as the result of the first entry in kDitherCases.
    const std::vector<int> dithered{3, 3, 4, 3, 4, 3, 3, 4, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    const struct {
        bool enabled;
        bool allowed;
        const std::vector<int>& expected;
    } cases[] = {{false, false, plain}, {false, true, plain}, {true, false, plain}, {true, true, dithered}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " allowed " << c.allowed);
        // A loader of its own, so the shared imageLoader keeps its dither setting.
        ImageLoader loader;
        loader.SetDitherEnabled(c.enabled);
        CGapiSurface surface;
        ASSERT_EQ(loader.LoadImage(surface, L"loader_files/green.png", c.allowed), S_OK);
        // Loading must not leave the surface locked, whether or not the pixels were dithered.
        ASSERT_FALSE(surface.IsLocked());
        std::vector<int> green;
        for (LONG y = 0; y < 4; ++y) {
            for (LONG x = 0; x < 5; ++x) {
                green.push_back((*surface.PixelAt(x, y) >> 5) & 0x3F);
            }
        }
        EXPECT_EQ(green, c.expected);
    }
}

// A part of a picture (what a ride shows of a track's background) is the same region of the whole, dithered
// or not: the dither spreads each pixel's error right and down, so the loader keeps what it needs of the
// rest.
TEST_F(LoaderFiles, APartIsTheRegionOfTheWholePictureDitheredOrNot) {
    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "plain");
        ImageLoader loader;
        loader.SetDitherEnabled(dither);
        CGapiSurface whole;
        ASSERT_EQ(loader.LoadImage(whole, L"loader_files/sky.jpg", true), S_OK);
        ASSERT_EQ(whole.GetWidth(), 300u);
        // The picture is 300 x 120. The sizes ask for a quarter of it, for slightly less than all
        // of it, and for more than there is, which is cut to the picture.
        for (const auto& [w, h] : {std::pair{150, 60}, std::pair{290, 119}, std::pair{400, 200}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            CGapiSurface part;
            ASSERT_EQ(loader.LoadImage(part, L"loader_files/sky.jpg", true, static_cast<DWORD>(w),
                                       static_cast<DWORD>(h)),
                      S_OK);
            // A dithered part may come out larger than asked. The dither treats the last rows and
            // the last column of its buffer differently, so dithering a part cut to the exact size
            // would change the pixels along its edges.
            ASSERT_GE(part.GetWidth(), std::min(300u, static_cast<DWORD>(w)));
            ASSERT_GE(part.GetHeight(), std::min(120u, static_cast<DWORD>(h)));
            if (!dither) {
                EXPECT_EQ(part.GetWidth(), std::min(300u, static_cast<DWORD>(w)));
                EXPECT_EQ(part.GetHeight(), std::min(120u, static_cast<DWORD>(h)));
            }
            for (LONG y = 0; y < std::min(120, h); ++y) {
                for (LONG x = 0; x < std::min(300, w); ++x) {
                    // Exact equality is fair even for a lossy file, since both surfaces decode the
                    // same data.
                    ASSERT_EQ(*part.PixelAt(x, y), *whole.PixelAt(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(LoaderFiles, FailuresGoToTheReporterAndTheFirstOneStays) {
    // The checks below read the first error reported, so none may be there beforehand.
    ASSERT_FALSE(errorReporter.HasError());
    CGapiSurface surface;
    ASSERT_EQ(imageLoader.LoadImage(surface, L"loader_files/palette.png", true), S_OK);
    EXPECT_EQ(imageLoader.FreeImage(surface, L"Sprite"), S_OK);  // success reports nothing
    EXPECT_TRUE(surface.IsEmpty());
    EXPECT_FALSE(errorReporter.HasError());

    EXPECT_EQ(imageLoader.LoadImage(surface, L"loader_files/missing.png", false), GDERR_BITMAPNOTFOUND);
    EXPECT_EQ(std::wstring(errorReporter.FirstLine()), L"Bitmap loader_files/missing.png not found");
    EXPECT_EQ(std::wstring(errorReporter.SecondLine()), L"Please reinstall the software");

    // This failure returns its own code, yet the reporter still shows the missing file from
    // before.
    EXPECT_EQ(imageLoader.LoadImage(surface, L"loader_files/notapicture.png", true), GDERR_INVALIDBITMAP);
    EXPECT_TRUE(surface.IsEmpty());
    EXPECT_EQ(std::wstring(errorReporter.FirstLine()), L"Bitmap loader_files/missing.png not found");

    GapiBufferDesc held;
    ASSERT_EQ(imageLoader.LoadImage(surface, L"loader_files/palette.png", false), S_OK);
    // GetBuffer locks the surface, and FreeImage refuses a locked one instead of freeing memory
    // that is in use. ReleaseBuffer below ends the lock.
    ASSERT_EQ(surface.GetBuffer(&held), S_OK);
    EXPECT_EQ(imageLoader.FreeImage(surface, L"Sprite"), GDERR_LOCKEDSURFACES);
    surface.ReleaseBuffer();
}

}  // namespace
