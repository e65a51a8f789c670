/*
 * Checks how an ErrorReporter turns a result code and a name into two lines of text, which of
 * several reports it keeps, and how it paints them. The table tests give each case a fresh
 * reporter, so an earlier case cannot occupy it, and compare both lines character for character.
 * The later tests cover what one reporter does over a series of calls: successes are ignored, the
 * first error stays, and concurrent reports must not mix. The last test reads pixels back from a
 * surface, since the drawn box has no text to compare.
 */
#include "app/ErrorReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>

#include "drawkit/CGapiSurface.h"

namespace {

// One row of expectations: the code passed in and the two lines that must come out. The texts are
// borrowed pointers, so whatever they point to must last until the tests have run; string literals
// do, and so does kSupport at namespace level.
struct TableCase {
    HRESULT code;
    const wchar_t* first;
    const wchar_t* second;
};

const std::wstring kSupport = ErrorReporter::kSupportLine;

class LoadTable : public ::testing::TestWithParam<TableCase> {};
class ReleaseTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(LoadTable, BuildsBothLines) {
    ErrorReporter reporter;
    reporter.ReportLoad(GetParam().code, L"gui/x.png");
    // Stop here if nothing was recorded, because the lines would then hold the start-up texts and
    // the comparisons below would mislead.
    ASSERT_TRUE(reporter.HasError());
    EXPECT_EQ(std::wstring(reporter.FirstLine()), GetParam().first);
    EXPECT_EQ(std::wstring(reporter.SecondLine()), GetParam().second);
}

TEST_P(ReleaseTable, BuildsBothLines) {
    ErrorReporter reporter;
    reporter.ReportRelease(GetParam().code, L"Sprite");
    ASSERT_TRUE(reporter.HasError());
    EXPECT_EQ(std::wstring(reporter.FirstLine()), GetParam().first);
    EXPECT_EQ(std::wstring(reporter.SecondLine()), GetParam().second);
}

// Codes without a text of their own fall back to the number printed as a signed decimal: E_FAIL is
// 0x80004005, which reads as -2147467259. S_FALSE is 1, a success code by COM's rules, yet it is
// expected to be reported, so the reporter must test for S_OK and not for the sign of the code.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoadTable,
    ::testing::Values(
        TableCase{E_OUTOFMEMORY, L"out of menory with gui/x.png",
                  L"Please free more memory on your PocketPC"},
        TableCase{E_INVALIDARG, L"gui/x.png has invalid parameters", L"Please reinstall the software"},
        TableCase{GDERR_BITMAPNOTFOUND, L"Bitmap gui/x.png not found", L"Please reinstall the software"},
        TableCase{GDERR_INVALIDBITMAP, L"gui/x.png is an invalid bitmap",
                  L"Please free more memory on your PocketPC"},
        TableCase{GDERR_INVALIDSURFACETYPE, L"gui/x.png has an invalid surface type",
                  L"Please reinstall the software"},
        TableCase{GDERR_INCOMPATIBLEPRIMARY, L"gui/x.png has an incompatible primary",
                  L"Please reinstall the software"},
        TableCase{GDERR_LOCKEDSURFACES, L"gui/x.png has locked surfaces", L"Please restart the game"},
        TableCase{E_FAIL, L"unknown error <-2147467259> with gui/x.png", kSupport.c_str()},
        TableCase{S_FALSE, L"unknown error <1> with gui/x.png", kSupport.c_str()}));

// The advice depends on the operation as well as on the code: GDERR_INVALIDBITMAP asks for more
// free memory after a load but for a reinstall after a release. The two tables therefore cannot be
// merged.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReleaseTable,
    ::testing::Values(
        TableCase{E_OUTOFMEMORY, L"Cannot free Sprite: out of menory",
                  L"Please free more memory on your PocketPC"},
        TableCase{E_INVALIDARG, L"Cannot free Sprite: invalid parameters", L"Please reinstall the software"},
        TableCase{GDERR_BITMAPNOTFOUND, L"Cannot free Sprite: not found", L"Please reinstall the software"},
        TableCase{GDERR_INVALIDBITMAP, L"Cannot free Sprite:invalid bitmap",
                  L"Please reinstall the software"},
        TableCase{GDERR_INVALIDSURFACETYPE, L"Cannot free Sprite: invalid surface type",
                  L"Please reinstall the software"},
        TableCase{GDERR_INCOMPATIBLEPRIMARY, L"Cannot free Sprite: incompatible primary",
                  L"Please reinstall the software"},
        TableCase{GDERR_LOCKEDSURFACES, L"Cannot free Sprite: locked surfaces", L"Please restart the game"},
        TableCase{E_FAIL, L"unknown error <-2147467259> with Sprite", kSupport.c_str()}));

TEST(ErrorReporter, StartsWithoutError) {
    ErrorReporter reporter;
    EXPECT_FALSE(reporter.HasError());
    // The first line is not empty even before any report, so callers have to ask HasError and not
    // look at the text.
    EXPECT_EQ(std::wstring(reporter.FirstLine()), L"Unknown Error");
    EXPECT_EQ(std::wstring(reporter.SecondLine()), L"");
    // Searching backwards from position 0 can match at position 0 alone, which makes this a
    // "starts with" test.
    EXPECT_EQ(kSupport.rfind(L"Please contact ", 0), 0u);
}

TEST(ErrorReporter, FirstErrorWinsAndSuccessNeverCounts) {
    ErrorReporter reporter;
    reporter.ReportLoad(S_OK, L"a.png");
    reporter.ReportRelease(S_OK, L"Sprite");
    EXPECT_FALSE(reporter.HasError());

    // This report fills the pair. The calls after it try to replace it by each route, another
    // load, a release and SetError, and a final S_OK must not clear it either.
    reporter.ReportLoad(GDERR_BITMAPNOTFOUND, L"a.png");
    reporter.ReportLoad(GDERR_INVALIDBITMAP, L"b.png");
    reporter.ReportRelease(E_OUTOFMEMORY, L"Sprite");
    reporter.SetError(L"MikMod could not initialize", kSupport.c_str());
    reporter.ReportLoad(S_OK, L"c.png");
    EXPECT_EQ(std::wstring(reporter.FirstLine()), L"Bitmap a.png not found");
    EXPECT_EQ(std::wstring(reporter.SecondLine()), L"Please reinstall the software");
}

TEST(ErrorReporter, LongLinesAreCutAndMissingTextsAreEmpty) {
    ErrorReporter reporter;
    // The whole message would be 7 + 300 + 10 = 317 characters. It is cut at the end, keeping the
    // "Bitmap " prefix, and kLineLength counts the terminating null, hence the - 1 below.
    const std::wstring name(300, L'n');
    reporter.ReportLoad(GDERR_BITMAPNOTFOUND, name.c_str());
    const std::wstring first = reporter.FirstLine();
    ASSERT_EQ(first.size(), ErrorReporter::kLineLength - 1);
    EXPECT_EQ(first.substr(0, 7), L"Bitmap ");

    ErrorReporter other;
    // Null texts still record an error, so two empty lines do not mean that nothing went wrong.
    other.SetError(nullptr, nullptr);
    EXPECT_TRUE(other.HasError());
    EXPECT_EQ(std::wstring(other.FirstLine()), L"");
    EXPECT_EQ(std::wstring(other.SecondLine()), L"");
}

// Since the first error wins, one reporter can be raced just once, so each round makes a new one.
// The two reports differ in both lines, which lets the pair comparison catch a first line from one
// thread beside a second line from the other.
TEST(ErrorReporter, RacingReportsLeaveOneWholePair) {
    for (int round = 0; round < 200; ++round) {
        ErrorReporter reporter;
        std::thread main([&] { reporter.ReportRelease(E_OUTOFMEMORY, L"QRV_GuiButton"); });
        std::thread frame([&] { reporter.ReportLoad(GDERR_BITMAPNOTFOUND, L"gui/a.png"); });
        // Both threads are joined before the lines are read; the race under test is between the
        // writers.
        main.join();
        frame.join();
        const std::pair<std::wstring, std::wstring> lines{reporter.FirstLine(), reporter.SecondLine()};
        const std::pair<std::wstring, std::wstring> release{L"Cannot free QRV_GuiButton: out of menory",
                                                            L"Please free more memory on your PocketPC"};
        const std::pair<std::wstring, std::wstring> load{L"Bitmap gui/a.png not found",
                                                         L"Please reinstall the software"};
        ASSERT_TRUE(lines == release || lines == load) << "round " << round;
    }
}

// White pixels of a band of rows, as the leftmost and rightmost column holding one (-1 when none).
std::pair<int, int> WhiteColumns(const CGapiSurface& surface, int top, int bottom) {
    int left = -1;
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < static_cast<int>(surface.GetWidth()); ++x) {
            COLORREF colour = 0;
            surface.GetPixel(x, y, &colour);
            // A 565 pixel keeps 5, 6 and 5 bits per channel, so white is sent through the same
            // conversion before comparing instead of expecting 0xFFFFFF back.
            if (colour == Gapi565ToRgb(GapiRgbTo565(0xFFFFFF))) {
                // The -1 needs its own case here, as min would never leave it; for the right edge
                // max(-1, x) already gives x.
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST(ErrorReporter, ErrorBoxCoversTheTargetWithThreeCentredLines) {
    CGapiSurface target;
    ASSERT_EQ(target.CreateSurface(0, 320, 240), S_OK);
    // Green differs from both the blue of the box and the white of its text, so a pixel left
    // untouched can be recognised.
    target.FillRect(nullptr, 0x00FF00, 0, nullptr);

    ErrorReporter reporter;
    reporter.DrawErrorBox(target);  // no error yet: nothing is drawn
    COLORREF colour = 0;
    target.GetPixel(5, 5, &colour);
    EXPECT_EQ(colour, Gapi565ToRgb(GapiRgbTo565(0x00FF00)));

    reporter.SetError(L"Bitmap gui/x.png not found", L"Please reinstall the software");
    reporter.DrawErrorBox(target);
    target.GetPixel(5, 5, &colour);
    EXPECT_EQ(colour, Gapi565ToRgb(GapiRgbTo565(0xFF0000)));  // pure blue: red is the lowest byte
    target.GetPixel(319, 239, &colour);
    EXPECT_EQ(colour, Gapi565ToRgb(GapiRgbTo565(0xFF0000)));

    EXPECT_EQ(WhiteColumns(target, 0, 20).first, -1);
    // The bands are 10 rows high, starting at rows 20, 40 and 50. The middle of the white columns
    // may be up to 3 pixels off 160, half the width: columns 100 to 221 give 160.5 and pass. The
    // check for a white pixel comes first because an empty band would yield a centre of -1.
    for (int top : {20, 40, 50}) {
        const auto [left, right] = WhiteColumns(target, top, top + 10);
        ASSERT_GE(left, 0) << "line at " << top;
        EXPECT_NEAR((left + right) / 2.0, 160.0, 3.0) << "line at " << top;
    }
    EXPECT_EQ(WhiteColumns(target, 60, 240).first, -1);
}

}  // namespace
