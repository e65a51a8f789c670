#pragma once
// Desktop keys and gamepad buttons to the virtual-key codes the game handles.

#include <SDL.h>

namespace platform::sdl {

// 0 for keys the game never sees.
int VirtualKeyOf(SDL_Keycode key);
int VirtualKeyOfButton(SDL_GameControllerButton button);
// The key a virtual-key code stands for (the first of several, such as the left Shift for both);
// SDLK_UNKNOWN for codes no key gives.
SDL_Keycode KeycodeOf(int virtualKey);
// F11 and Alt+Enter switch between a window and the full screen.
bool IsFullScreenToggle(SDL_Keycode key, Uint16 modifiers);
// F12 saves a screenshot.
bool IsScreenshotKey(SDL_Keycode key);

}  // namespace platform::sdl
