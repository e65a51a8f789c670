#pragma once
// The names players know their keys by, for the virtual-key codes the game handles.

#include <string>

namespace platform {

// The desktop's name of the key (or gamepad button) behind a virtual-key code: "Up", "W", "Keypad 8",
// "Shift", "Pad LB". A code that no key gives is named by its number ("Key 91").
std::wstring KeyName(int virtualKey);

}  // namespace platform
