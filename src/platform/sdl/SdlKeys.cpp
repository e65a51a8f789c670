/*
 * Translates SDL keycodes and gamepad buttons into virtual-key codes, and virtual-key codes back
 * into keycodes. Runs of consecutive codes are handled by arithmetic, and the rest by linear
 * search through constant tables that both key directions share. There is no mutable state, so
 * calls may come in any order. Two predicates pick out the window's own shortcuts, separately from
 * the translation.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/Types.h"

namespace platform::sdl {

namespace {

// One pairing, read from key to vk by VirtualKeyOf and from vk to key by KeycodeOf. A new entry
// therefore serves both directions, and its position matters when its vk is already listed.
struct KeyCode {
    SDL_Keycode key;
    int vk;
};

// Keys outside the runs of letters, digits, function keys and keypad digits. Where two keys give one code
// (both Shift keys, both Enter keys) the first one listed names it.
constexpr KeyCode kKeys[] = {
    {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},       {SDLK_DOWN, VK_DOWN},
    {SDLK_RETURN, VK_RETURN},     {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_SPACE, VK_SPACE},
    {SDLK_BACKSPACE, VK_BACK},    {SDLK_TAB, VK_TAB},
    {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},         {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},       {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},         {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},     {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},       {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_SEMICOLON, VK_OEM_1},   {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},   {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},   {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},   {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// Used in one direction only, from button to code, so several buttons could share a code without
// any order between them.
struct ButtonCode {
    SDL_GameControllerButton button;
    int vk;
};

// The d-pad gives the arrow keys and A, B, X and Start the key list's buttons Z, X, C and Return, so a pad
// steers, binds and leads through the menus like those keys; Y gives G, Back gives Escape. The others have
// codes of their own.
constexpr ButtonCode kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, 'Z'},
    {SDL_CONTROLLER_BUTTON_B, 'X'},
    {SDL_CONTROLLER_BUTTON_X, 'C'},
    {SDL_CONTROLLER_BUTTON_Y, 'G'},
    {SDL_CONTROLLER_BUTTON_START, VK_RETURN},
    {SDL_CONTROLLER_BUTTON_BACK, VK_ESCAPE},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON},
    {SDL_CONTROLLER_BUTTON_GUIDE, VK_GAMEPAD_GUIDE},
    {SDL_CONTROLLER_BUTTON_MISC1, VK_GAMEPAD_MISC},
    {SDL_CONTROLLER_BUTTON_PADDLE1, VK_GAMEPAD_PADDLE1},
    {SDL_CONTROLLER_BUTTON_PADDLE2, VK_GAMEPAD_PADDLE1 + 1},
    {SDL_CONTROLLER_BUTTON_PADDLE3, VK_GAMEPAD_PADDLE1 + 2},
    {SDL_CONTROLLER_BUTTON_PADDLE4, VK_GAMEPAD_PADDLE1 + 3},
    {SDL_CONTROLLER_BUTTON_TOUCHPAD, VK_GAMEPAD_TOUCHPAD},
};

}  // namespace

// Tries the runs first, then the table. F11, F12 and Enter are translated like other keys, so a
// caller that wants them as shortcuts has to ask the predicates below as well.
int VirtualKeyOf(SDL_Keycode key) {
    // SDL names letter keys by their lower-case character whatever Shift does, while virtual-key
    // codes use the capitals: SDLK_c gives 'A' + 2 = 'C'.
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + (key - SDLK_F1);
    }
    // SDL orders the keypad digits 1 to 9 and then 0, whereas the virtual codes begin with 0.
    // Hence the extra 1 here and the separate case for zero: keypad 3 gives VK_NUMPAD0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    }
    if (key == SDLK_KP_0) {
        return VK_NUMPAD0;
    }
    for (const KeyCode& entry : kKeys) {
        if (entry.key == key) {
            return entry.vk;
        }
    }
    return 0;
}

// Reverses VirtualKeyOf with the same runs. The round trip is not exact for keys sharing a code:
// the right Shift becomes VK_SHIFT, which comes back as the left Shift.
SDL_Keycode KeycodeOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') {
        return SDLK_a + (vk - 'A');
    }
    if (vk >= '0' && vk <= '9') {
        return SDLK_0 + (vk - '0');
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        return SDLK_F1 + (vk - VK_F1);
    }
    if (vk == VK_NUMPAD0) {
        return SDLK_KP_0;
    }
    // Zero is already handled, so VK_NUMPAD0 + 3 gives SDLK_KP_1 + 2, the keypad 3.
    if (vk > VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        return SDLK_KP_1 + (vk - VK_NUMPAD0 - 1);
    }
    // The first match wins, which makes the order of kKeys part of the result.
    for (const KeyCode& entry : kKeys) {
        if (entry.vk == vk) {
            return entry.key;
        }
    }
    return SDLK_UNKNOWN;
}

int VirtualKeyOfButton(SDL_GameControllerButton button) {
    for (const ButtonCode& entry : kButtons) {
        if (entry.button == button) {
            return entry.vk;
        }
    }
    // A button without an entry gives 0, the same answer VirtualKeyOf gives for an unknown key.
    return 0;
}

bool IsFullScreenToggle(SDL_Keycode key, Uint16 modifiers) {
    // KMOD_ALT covers both Alt keys, so either one counts, and other modifiers held with it do not
    // matter. F11 needs no modifier at all.
    return key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT));
}

bool IsScreenshotKey(SDL_Keycode key) {
    return key == SDLK_F12;
}

}  // namespace platform::sdl
