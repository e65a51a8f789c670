#pragma once
// Message boxes: a real box on the desktop; without a display the text goes to standard error.

#include <string_view>

#include "platform/Types.h"
#include "platform/Window.h"

namespace platform {

constexpr int IDOK = 1;

// Blocks until the box is closed. style: MB_OK with MB_ICONERROR and the like. Returns IDOK.
int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style);

}  // namespace platform
