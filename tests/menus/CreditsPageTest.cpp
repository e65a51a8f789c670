/*
 * Tests the scrolling credits list by drawing the page onto an off-screen 320 x 240 surface and
 * reading single pixels back. A block font and a half-black window mask, both made by the
 * fixture's code, turn the question whether a row is visible into a check for white at one point.
 * Scroll position and frame pace are set by hand before drawing, because drawing itself moves the
 * list on. Further cases follow taps through a PageSwitcher and compare the built-in list with its
 * source text.
 */
#include "menus/CreditsPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ErrorReporter.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/HelpPage.h"
#include "menus/MainMenuPage.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"
#include "toolkit/PageSwitcher.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"credits-test-settings.cfg"));

namespace {

constexpr COLORREF kGlyph = 0xffffff;
constexpr int kCell = 4;
constexpr int kGlyphHeight = 6;

// A font whose every character is a solid 3 x 6 block, so that a drawn row shows as white pixels.
void MakeBlockFont(CGapiBitmapFont& font) {
    // One marker row on top of six glyph rows, hence the height of 7.
    font.CreateSurface(0, CGapiBitmapFont::kCharCount * kCell, kGlyphHeight + 1);
    font.FillRect(nullptr, 0xff00ff, 0, nullptr);
    for (int i = 0; i < CGapiBitmapFont::kCharCount; ++i) {
        // The marker pixel sits in row 0 at the left of the cell and the block starts in row 1.
        // For i = 2 the marker is at x 8 and the block covers x 8 to 10, which leaves column 11 as
        // the gap.
        font.SetPixel(i * kCell, 0, 0x00ff00);
        const RECT glyph{i * kCell, 1, i * kCell + kCell - 1, kGlyphHeight + 1};
        font.FillRect(&glyph, kGlyph, 0, nullptr);
    }
    font.SetColorKey(0xff00ff);
    font.CreateFont(0, nullptr);
}

class CreditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        switcher.AddPage(&mainMenu);
        switcher.AddPage(&page);
        MakeBlockFont(page.creditsFont);
        // Window mask: the left half hides the list, the right half shows it.
        page.alphaMask.CreateSurface(0, 320, 240);
        page.alphaMask.FillRect(nullptr, 0xffffff, 0, nullptr);
        const RECT hidden{0, 0, 160, 240};
        page.alphaMask.FillRect(&hidden, 0x000000, 0, nullptr);
        page.opacity = 255;
        screen.CreateSurface(0, 320, 240);
        // The pace is static and outlives the page, so without this a case would start in
        // whichever phase the last one left.
        CreditsPage::pace = 0;
    }

    bool Shown(int x, int y) {
        COLORREF colour = 0;
        screen.GetPixel(x, y, &colour);
        // The expected white takes the same trip through 16-bit 565 as a stored pixel, whose low
        // bits may be lost.
        return colour == Gapi565ToRgb(GapiRgbTo565(kGlyph));
    }

    PageSwitcher switcher;
    MainMenuPage mainMenu;
    CreditsPage page;
    CGapiSurface screen;
};

// A row lies at y = 220 + 18 * row - scroll and is drawn only while 10 < y < 220. Row 23 at scroll
// 415 gives 634 - 415 = 219 and shows; at scroll 414 it gives 220 and does not.
TEST_F(CreditsTest, RowsShowOnlyStrictlyInsideTheBand) {
    struct Case {
        int scroll;
        int row;
        bool drawn;
    };
    // Row 0 is "Coding | Kavrok team", row 23 the closing line.
    const Case cases[] = {
        {0, 0, false},    // at y 220
        {1, 0, true},     // 219
        {209, 0, true},   // 11
        {210, 0, false},  // 10
        {210, 1, true},   // 28
        {220 + 18 * 23 - 219, 23, true},
        {220 + 18 * 23 - 220, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.scroll << " row " << c.row);
        page.scroll = c.scroll;
        // Taken before Draw, which may advance the scroll once the rows are drawn.
        const int y = page.RowY(c.row);
        screen.FillRect(nullptr, 0, 0, nullptr);
        page.Draw(screen, 0);
        EXPECT_EQ(Shown(161, y + 2), c.drawn);
        // The role lies in the hidden half of the window: the mask keeps the page there.
        EXPECT_FALSE(Shown(148, y + 2));
    }
}

TEST_F(CreditsTest, ListMovesEverySecondFrameAndStartsAgainAfter688) {
    page.scroll = 100;
    std::string steps;
    for (int frame = 0; frame < 6; ++frame) {
        page.Draw(screen, 0);
        steps += std::to_string(page.scroll) + " ";
    }
    EXPECT_EQ(steps, "101 101 102 102 103 103 ");

    // Pace 0 makes the very next Draw a moving one, so the three calls below move, rest and move.
    CreditsPage::pace = 0;
    page.scroll = 687;
    page.Draw(screen, 0);
    EXPECT_EQ(page.scroll, 688);
    page.Draw(screen, 0);
    EXPECT_EQ(page.scroll, 688);
    page.Draw(screen, 0);
    EXPECT_EQ(page.scroll, 0);  // 689 is never shown: the list is back at the bottom
}

TEST_F(CreditsTest, TapLeavesAndTheNextVisitStartsFromTheBottom) {
    // The page has to be current first, or the change to the main menu would prove nothing.
    switcher.GoTo(&page);
    page.scroll = 345;
    page.StylusUp(12, 200);
    EXPECT_EQ(page.scroll, 0);
    EXPECT_EQ(switcher.Current(), &mainMenu);
}

TEST(HelpPage, TapTurnsToTheNextPage) {
    PageSwitcher switcher;
    MainMenuPage mainMenu;
    HelpPage help1, help2, help3;
    for (GuiMenuScreen* page : {static_cast<GuiMenuScreen*>(&mainMenu), static_cast<GuiMenuScreen*>(&help1),
                                static_cast<GuiMenuScreen*>(&help2), static_cast<GuiMenuScreen*>(&help3)}) {
        switcher.AddPage(page);
    }
    // The pages form a chain that ends at the main menu, so three taps walk through all of it.
    help1.next = &help2;
    help2.next = &help3;
    help3.next = &mainMenu;
    switcher.GoTo(&help1);
    for (HelpPage* page : {&help1, &help2, &help3}) {
        page->StylusUp(300, 230);
    }
    EXPECT_EQ(switcher.Current(), &mainMenu);
    EXPECT_EQ(switcher.Previous(), &help3);
}

}  // namespace

// The list the game scrolls is the one the data generator and the credits test measure.
TEST(CreditsList, IsTheListOfTheDataSources) {
    std::ifstream in(KAVROK_CREDITS_SOURCE);
    ASSERT_TRUE(in);
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t bar = line.find('|');
        // Without a bar, find gives npos and npos + 1 wraps to 0, which would take the whole line
        // as the name.
        ASSERT_NE(bar, std::string::npos) << line;
        auto trimmed = [](std::string t) {
            // For text of spaces only, npos erases everything here, and the next line then erases
            // from 0, which is valid on an empty string.
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            return std::wstring(t.begin(), t.end());
        };
        rows.emplace_back(trimmed(line.substr(0, bar)), trimmed(line.substr(bar + 1)));
    }
    // A fatal check, because the loop below indexes rows up to kRows.
    ASSERT_EQ(rows.size(), static_cast<size_t>(CreditsPage::kRows));
    for (int i = 0; i < CreditsPage::kRows; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].first, CreditsPage::kCredits[i].role);
        EXPECT_EQ(rows[i].second, CreditsPage::kCredits[i].name);
    }
}
