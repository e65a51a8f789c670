#pragma once
// Where the journeys' taps land on the game's pages, in logical screen coordinates (the middle of each
// control).

namespace taps {

struct Point {
    int x, y;
};

constexpr Point kMainPlay{230, 133}, kMainOptions{230, 153}, kMainHelp{230, 173}, kMainCredits{230, 193},
    kMainExit{230, 213};
constexpr Point kPlayFreeRide{100, 153}, kPlayChampionship{100, 173}, kPlayBikeSetup{100, 193},
    kPlayExtraTracks{100, 213};
constexpr Point kBack{20, 226};  // every page's back button sits in the bottom left corner
constexpr Point kIntroGo{280, 218}, kIntroBikeSetup{95, 222};
constexpr Point kEndViewReplay{130, 224}, kEndOk{280, 218};
constexpr Point kScreenMiddle{160, 120};
constexpr Point kOptionsKeyConfig{100, 133}, kOptionsHand{90, 152}, kOptionsDither{90, 172},
    kOptionsSound{90, 212}, kOptionsMusicLow{210, 193};
constexpr Point kKeyAccelerate{150, 133}, kKeyBack{85, 166}, kKeyDefault{150, 170};
// The in-game menu (left-handed: its side is the left one).
constexpr Point kRideMenuSide{60, 200}, kRideContinue{60, 55}, kRideRestart{60, 80}, kRideQuit{60, 120};

// Cell k of the level choice's grid of fifteen.
constexpr Point TrackCell(int k) {
    return Point{139 + 56 * (k % 3) + 26, 61 + 33 * (k / 3) + 15};
}

}  // namespace taps
