// Desktop keys and gamepad buttons become the virtual-key codes of the game.
#include <gtest/gtest.h>

#include "platform/Types.h"
#include "platform/sdl/SdlKeys.h"

using platform::sdl::IsFullScreenToggle;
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
        {SDLK_KP_5, '5'},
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
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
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
