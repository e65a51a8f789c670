// Text conversions, the random-number call, letterboxing.
#include <gtest/gtest.h>

#include "platform/Presenter.h"
#include "platform/System.h"

// Checks text conversion, random numbers and letterboxing by their results alone, without opening
// a window. Text goes through both directions, the random sequence is compared with its own
// replay, and a computed letterbox is used to map window points back to the logical screen.
TEST(TextConversion, Utf8AndLatin1Fallback) {
    const struct {
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"main.cfg", L"main.cfg"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x8F\x8D", std::wstring(1, static_cast<wchar_t>(0x1F3CD))},
        {"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Widen(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(platform::Narrow(c.wide), c.bytes) << c.bytes;
    }
    // Bytes that are no UTF-8 stand for themselves (Latin-1), so nothing is lost or swallowed.
    EXPECT_EQ(platform::Widen("a\xE9z"), L"a\u00E9z");
    // A lead byte without its continuation byte becomes the character of the same value.
    EXPECT_EQ(platform::Widen("\xC3"), L"\u00C3");
    EXPECT_EQ(platform::Widen("\xE2\x82"), L"\u00E2\u0082");
    EXPECT_EQ(platform::Widen("\xC0\xAF"), L"\u00C0\u00AF");  // an overlong '/' is not a slash
}

TEST(RandomNumbers, SeededSequencesRepeatAndSpreadTheBits) {
    platform::SeedRandom(12345);
    std::vector<DWORD> first;
    for (int i = 0; i < 64; ++i) first.push_back(platform::Random());
    // The same seed must bring back the 64 values just stored.
    platform::SeedRandom(12345);
    int bit5 = 0;
    for (int i = 0; i < 64; ++i) {
        const DWORD r = platform::Random();
        EXPECT_EQ(r, first[static_cast<std::size_t>(i)]);
        bit5 += (r >> 5) & 1;
    }
    // About 32 of the 64 draws should have the bit set; the seed is fixed, so the count does not
    // vary between runs.
    EXPECT_GT(bit5, 16);  // the groan choice uses bit 5: both ways come up
    EXPECT_LT(bit5, 48);
}

TEST(Letterbox, LargestWholeScaleCentred) {
    const struct {
        int w, h;
        int scale, offX, offY;
    } cases[] = {
        {960, 720, 3, 0, 0}, {1920, 1080, 4, 320, 60}, {1000, 720, 3, 20, 0},
        {320, 240, 1, 0, 0}, {100, 100, 1, -110, -70}, {641, 480, 2, 0, 0},
    };
    // For 1920 x 1080 the height decides: 1080 / 240 gives 4, the picture is 1280 x 960, and the
    // borders are 320 and 60. The scale never drops below 1, so a 100 x 100 window gets negative
    // offsets.
    for (const auto& c : cases) {
        const auto box = platform::ComputeLetterbox(c.w, c.h, 320, 240);
        EXPECT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(box.offsetX, c.offX) << c.w << "x" << c.h;
        EXPECT_EQ(box.offsetY, c.offY) << c.w << "x" << c.h;
    }
    const auto box = platform::ComputeLetterbox(1920, 1080, 320, 240);
    EXPECT_EQ(platform::WindowToLogical(box, POINT{0, 0}, 320, 240).x, 0);  // in the black border
    // The last of the four window columns showing logical column 100: 403 / 4 rounds down to 100.
    EXPECT_EQ(platform::WindowToLogical(box, POINT{320 + 4 * 100 + 3, 60 + 4 * 50}, 320, 240).x, 100);
    // (1079 - 60) / 4 is 254, below the picture, so it is held at the last row.
    EXPECT_EQ(platform::WindowToLogical(box, POINT{1919, 1079}, 320, 240).y, 239);
}
