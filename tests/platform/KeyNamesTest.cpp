// The names players know their keys by, for every code the desktop gives; the desktop backend's own test
// holds them to SDL's.
#include "platform/KeyNames.h"

#include <gtest/gtest.h>

#include "platform/Types.h"

using platform::KeyName;

// The key configuration shows bindings by these names.
TEST(KeyNames, CodesAreNamedAsTheDesktopNamesTheirKeys) {
    const struct {
        int vk;
        const wchar_t* name;
    } cases[] = {
        {VK_UP, L"Up"},
        {VK_LEFT, L"Left"},
        {'W', L"W"},
        {'7', L"7"},
        {VK_NUMPAD0 + 8, L"Keypad 8"},
        {VK_NUMPAD0, L"Keypad 0"},
        {VK_RETURN, L"Return"},
        {VK_ESCAPE, L"Escape"},
        {VK_SPACE, L"Space"},
        {VK_SHIFT, L"Shift"},
        {VK_CONTROL, L"Ctrl"},
        {VK_MENU, L"Alt"},
        {VK_F5, L"F5"},
        {VK_PRIOR, L"PageUp"},
        {VK_OEM_COMMA, L","},
        {VK_ADD, L"Keypad +"},
        {VK_GAMEPAD_LEFT_SHOULDER, L"Pad LB"},
        {91, L"Key 91"},
        {0, L"Key 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyName(c.vk), c.name) << c.vk;
}
