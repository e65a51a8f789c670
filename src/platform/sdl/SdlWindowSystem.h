#pragma once
// What the window system itself says about an SDL window, where SDL's own idea may be wrong: asked for full
// screen without a window manager to grant it, SDL takes the screen's size for the window's while the X
// server keeps the window as it was.

struct SDL_Window;

namespace platform::sdl {

// The window's size in pixels as the window system has it; false where it cannot be asked (then SDL's
// size is all there is).
bool RealWindowSize(SDL_Window* window, int* width, int* height);

// Whether a window manager runs that can grant full screen; true where that cannot be told.
bool WindowManagerRunning(SDL_Window* window);

}  // namespace platform::sdl
