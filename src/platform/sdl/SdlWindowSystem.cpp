/*
 * Asks the X server directly about an SDL window, for its real size and for a running window
 * manager. Both questions first get the X display and window handle out of SDL. Without X11
 * support in the build, or when the window is not an X window, the size query reports failure and
 * the window manager is assumed present.
 */
#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if KAVROK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

namespace {

#if KAVROK_HAVE_X11
// The X server's side of the window, when it is an X window.
bool X11Of(SDL_Window* window, Display** display, ::Window* x11Window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own to know the layout of the struct, so it must be
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    *display = info.info.x11.display;
    *x11Window = info.info.x11.window;
    return *display != nullptr && *x11Window != 0;
}
#endif

}  // namespace

bool RealWindowSize(SDL_Window* window, int* width, int* height) {
#if KAVROK_HAVE_X11
    Display* display = nullptr;
    ::Window x11Window = 0;
    XWindowAttributes attributes;
    if (X11Of(window, &display, &x11Window) && XGetWindowAttributes(display, x11Window, &attributes)) {
        *width = attributes.width;
        *height = attributes.height;
        return true;
    }
#else
    (void)window;
    (void)width;
    (void)height;
#endif
    // Reached with width and height untouched, so the caller's earlier values survive a failure.
    return false;
}

bool WindowManagerRunning(SDL_Window* window) {
#if KAVROK_HAVE_X11
    Display* display = nullptr;
    ::Window x11Window = 0;
    if (!X11Of(window, &display, &x11Window)) {
        return true;
    }
    // A window manager that follows the desktop conventions names its own window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The atom is looked up without creating it. None means no client has ever used the name on
    // this server, so no window manager has announced itself.
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &remaining, &data);
    // A missing property still returns Success, but with type None and no items, so the type,
    // format and count have to be checked too.
    const bool named = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    // Xlib allocates this buffer and may do so even when the property does not match, so it is
    // released whatever the outcome.
    if (data) {
        XFree(data);
    }
    return named;
#else
    (void)window;
    return true;
#endif
}

}  // namespace platform::sdl
