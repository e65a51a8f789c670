#pragma once
// Everything the player sees is a screen: the intro movie, the menus and the ride. The application shows one
// at a time and switches between them over two frames.

#include "platform/Types.h"

class CGapiSurface;
class ScreenApplication;

class Screen {
  public:
    Screen() = default;
    virtual ~Screen();

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Frame thread: the screen becomes current / is replaced (before the next screen's Enter).
    virtual void Enter();
    virtual void Leave();
    // Frame thread: once per frame while current; flags as the frame hands them to RenderFrame.
    virtual void Frame(CGapiSurface& backBuffer, DWORD flags);

    // Main thread, logical screen coordinates: pressed, double-tapped or dragged / lifted.
    virtual void StylusDown(int x, int y);
    virtual void StylusUp(int x, int y);
    // Main thread, virtual-key codes.
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);

    // Asks the application to show screen from the frame after next; any screen may ask, also for itself.
    virtual void SwitchTo(Screen* screen);

    ScreenApplication* Application() const { return application; }
    void SetApplication(ScreenApplication* app) { application = app; }

  protected:
    ScreenApplication* application = nullptr;
};
