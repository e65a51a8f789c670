#pragma once
// The game's logical screen: every picture is drawn for it, and the window shows it enlarged.

namespace platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;

}  // namespace platform
