/*
 * Checks the limits of a text list: how long a line may be, how many lines fit, and that clearing
 * starts over.
 */
#include "toolkit/GuiTextList.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

#include <string>

namespace {

TEST(GuiTextListTest, KeepsTwentyLinesOfSixtyThreeCharacters) {
    GuiTextList list;
    list.Setup(10, 20, 300, 12, nullptr);
    EXPECT_EQ(list.bounds.left, 10);
    EXPECT_EQ(list.bounds.top, 20);
    EXPECT_EQ(list.bounds.right, 300);
    EXPECT_EQ(list.bounds.bottom, 12);

    const std::wstring longLine(80, L'x');
    list.AddLine(longLine.c_str());
    // With the long line in slot 0, number i lands in slot i up to 19; 20 to 24 are dropped, so
    // the oldest lines stay.
    for (int i = 1; i < 25; ++i) {
        list.AddLine(std::to_wstring(i).c_str());
    }
    EXPECT_EQ(list.count, 20);
    EXPECT_EQ(list.lines[0], std::wstring(63, L'x'));
    EXPECT_EQ(list.lines[19], L"19");

    list.ClearLines();
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.lines[0].empty());
    list.AddLine(L"again");
    EXPECT_EQ(list.lines[0], L"again");
}

}  // namespace
