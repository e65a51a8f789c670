#include "platform/KeyNames.h"

#include <cstdio>

#include "platform/Types.h"

namespace platform {

namespace {

struct NamedCode {
    int vk;
    const wchar_t* name;
};

// The names SDL gives the desktop keys behind these codes (the desktop backend's test holds every one of
// them to SDL_GetKeyName), so both backends name keys alike without SDL here. Both sides of Shift, Ctrl and
// Alt give one code, named without SDL's "Left". The gamepad buttons that stand for no key are the pad's.
constexpr NamedCode kNames[] = {
    {VK_LEFT, L"Left"},
    {VK_UP, L"Up"},
    {VK_RIGHT, L"Right"},
    {VK_DOWN, L"Down"},
    {VK_RETURN, L"Return"},
    {VK_ESCAPE, L"Escape"},
    {VK_SPACE, L"Space"},
    {VK_BACK, L"Backspace"},
    {VK_TAB, L"Tab"},
    {VK_SHIFT, L"Shift"},
    {VK_CONTROL, L"Ctrl"},
    {VK_MENU, L"Alt"},
    {VK_PAUSE, L"Pause"},
    {VK_PRIOR, L"PageUp"},
    {VK_NEXT, L"PageDown"},
    {VK_END, L"End"},
    {VK_HOME, L"Home"},
    {VK_INSERT, L"Insert"},
    {VK_DELETE, L"Delete"},
    {VK_MULTIPLY, L"Keypad *"},
    {VK_ADD, L"Keypad +"},
    {VK_SUBTRACT, L"Keypad -"},
    {VK_DECIMAL, L"Keypad ."},
    {VK_DIVIDE, L"Keypad /"},
    {VK_OEM_1, L";"},
    {VK_OEM_PLUS, L"="},
    {VK_OEM_COMMA, L","},
    {VK_OEM_MINUS, L"-"},
    {VK_OEM_PERIOD, L"."},
    {VK_OEM_2, L"/"},
    {VK_OEM_3, L"`"},
    {VK_OEM_4, L"["},
    {VK_OEM_5, L"\\"},
    {VK_OEM_6, L"]"},
    {VK_OEM_7, L"'"},
    {VK_GAMEPAD_LEFT_SHOULDER, L"Pad LB"},
    {VK_GAMEPAD_RIGHT_SHOULDER, L"Pad RB"},
    {VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON, L"Pad L3"},
    {VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON, L"Pad R3"},
    {VK_GAMEPAD_GUIDE, L"Pad Guide"},
    {VK_GAMEPAD_MISC, L"Pad Misc"},
    {VK_GAMEPAD_PADDLE1, L"Pad P1"},
    {VK_GAMEPAD_PADDLE1 + 1, L"Pad P2"},
    {VK_GAMEPAD_PADDLE1 + 2, L"Pad P3"},
    {VK_GAMEPAD_PADDLE1 + 3, L"Pad P4"},
    {VK_GAMEPAD_TOUCHPAD, L"Pad Touchpad"},
};

}  // namespace

std::wstring KeyName(int vk) {
    // Letters and digits are named by their character, the function keys and the keypad's digits by runs.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        return std::wstring(1, static_cast<wchar_t>(vk));
    }
    wchar_t name[24];
    if (vk >= VK_F1 && vk <= VK_F12) {
        std::swprintf(name, 24, L"F%d", vk - VK_F1 + 1);
        return name;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        std::swprintf(name, 24, L"Keypad %d", vk - VK_NUMPAD0);
        return name;
    }
    for (const NamedCode& entry : kNames) {
        if (entry.vk == vk) {
            return entry.name;
        }
    }
    std::swprintf(name, 24, L"Key %d", vk);
    return name;
}

}  // namespace platform
