// A small X client for the end-to-end test: finds a top-level window by its title, reads a pixel of it, and
// asks it to close the way a window manager's close button does (WM_DELETE_WINDOW).
//   xprobe find TITLE          prints the window id; status 1 when there is none
//   xprobe pixel TITLE X Y     prints the pixel's colour as "r g b" (0-255)
//   xprobe close TITLE         sends the close request

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Window FindByTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) {
            return window;
        }
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = FindByTitle(display, children[i], title);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

int Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xprobe find|pixel|close TITLE [X Y]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xprobe: no X display\n");
        return 2;
    }
    const std::string command = argv[1];
    const Window window = FindByTitle(display, DefaultRootWindow(display), argv[2]);
    int status = 0;
    if (window == 0) {
        status = 1;
    } else if (command == "find") {
        std::printf("%lu\n", window);
    } else if (command == "pixel" && argc == 5) {
        XImage* image =
            XGetImage(display, window, std::atoi(argv[3]), std::atoi(argv[4]), 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            status = 1;
        } else {
            const unsigned long pixel = XGetPixel(image, 0, 0);
            std::printf("%d %d %d\n", Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                        Channel(pixel, image->blue_mask));
            XDestroyImage(image);
        }
    } else if (command == "close") {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        status = XSendEvent(display, window, False, NoEventMask, &event) ? 0 : 1;
        XFlush(display);
    } else {
        status = 2;
    }
    XCloseDisplay(display);
    return status;
}
