// Desktop keys and gamepad buttons become the virtual-key codes of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyNames.h"
#include "platform/Types.h"
#include "platform/sdl/SdlKeys.h"

using platform::KeyName;
using platform::sdl::IsFullScreenToggle;
using platform::sdl::KeycodeOf;
using platform::sdl::VirtualKeyOf;
using platform::sdl::VirtualKeyOfButton;

TEST(SdlKeys, KeysMapToVirtualKeyCodes) {
    const struct {
        SDL_Keycode key;
        int vk;
    } cases[] = {
        {SDLK_LEFT, VK_LEFT},
        {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_c, 'C'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, VK_F1},
        {SDLK_F12, VK_F12},
        {SDLK_KP_5, VK_NUMPAD0 + 5},
        {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_PLUS, VK_ADD},
        {SDLK_COMMA, VK_OEM_COMMA},
        {SDLK_QUOTE, VK_OEM_7},
        {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_CAPSLOCK, 0},
        {SDLK_PRINTSCREEN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyOf(c.key), c.vk) << SDL_GetKeyName(c.key);
}

TEST(SdlKeys, GamepadGivesTheKeysOfTheKeyList) {
    const struct {
        SDL_GameControllerButton button;
        int vk;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, 'Z'},
        {SDL_CONTROLLER_BUTTON_B, 'X'},
        {SDL_CONTROLLER_BUTTON_X, 'C'},
        {SDL_CONTROLLER_BUTTON_START, VK_RETURN},
        {SDL_CONTROLLER_BUTTON_Y, 'G'},
        {SDL_CONTROLLER_BUTTON_BACK, VK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_GAMEPAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON},
        {SDL_CONTROLLER_BUTTON_GUIDE, VK_GAMEPAD_GUIDE},
        {SDL_CONTROLLER_BUTTON_INVALID, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyOfButton(c.button), c.vk) << c.button;
}

TEST(SdlKeys, FullScreenToggles) {
    EXPECT_TRUE(IsFullScreenToggle(SDLK_F11, KMOD_NONE));
    EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_RALT));
    EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(IsFullScreenToggle(SDLK_F10, KMOD_LALT));
}

// Every key the game is given names back to a key that gives the same code, and the platform names it as
// SDL does (both sides of Shift, Ctrl and Alt give one code, named without "Left").
TEST(SdlKeys, EveryKeyTheGameSeesIsNamedAsSdlNamesIt) {
    // SDL's key codes: the characters of the keys that type one, and the scancode-based codes of the others.
    std::vector<SDL_Keycode> keys;
    for (SDL_Keycode c = 1; c < 128; ++c) keys.push_back(c);
    for (int scancode = 1; scancode < SDL_NUM_SCANCODES; ++scancode)
        keys.push_back(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scancode)));
    int seen = 0;
    for (SDL_Keycode key : keys) {
        const int vk = VirtualKeyOf(key);
        if (vk == 0)
            continue;
        ++seen;
        EXPECT_EQ(VirtualKeyOf(KeycodeOf(vk)), vk) << SDL_GetKeyName(key);
        std::string sdlName = SDL_GetKeyName(KeycodeOf(vk));
        if (sdlName.rfind("Left ", 0) == 0)
            sdlName.erase(0, 5);
        EXPECT_EQ(KeyName(vk), std::wstring(sdlName.begin(), sdlName.end())) << SDL_GetKeyName(key);
    }
    EXPECT_GT(seen, 90);
}

// Every button of a gamepad gives a code, so any of them skips the intro and can be bound; those that stand
// for no key have names of their own.
TEST(SdlKeys, EveryGamepadButtonGivesANamedCode) {
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        const int vk = VirtualKeyOfButton(static_cast<SDL_GameControllerButton>(button));
        EXPECT_NE(vk, 0) << button;
        EXPECT_NE(KeyName(vk).rfind(L"Key ", 0), 0u) << button;
    }
}
