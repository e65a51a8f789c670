// Watches the screen of an X server for a program's first pictures, the same way for any program (the game,
// the floor, a peer game drawing with OpenGL): it polls the pixels of the first top-level window whose title
// begins with the one given, or whose class is it (X-Moto 0.6 titles its window with its version alone), a
// few milliseconds apart, and prints two wall-clock times in microseconds,
//   "first ANY FILLED"
// (or begins with it: a peer may add its version) when the window first showed a pixel that is not black, and
// when at least FILL_PERCENT of its pixels were not black (a small loading icon against a screen filled by a
// picture). Exits 1 after TIMEOUT_MS without a filled picture (printing 0 for what it did not see).
//   kavrok_first_picture TITLE FILL_PERCENT TIMEOUT_MS

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::int64_t WallMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A window under root (two levels deep: a window manager may have framed it) whose name begins with title.
Window FindWindow(Display* display, Window root, const std::string& title, int depth) {
    Window parent = 0, rootReturn = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name).rfind(title, 0) == 0)
                found = children[i];
            XFree(name);
        }
        XClassHint hint{};
        if (!found && XGetClassHint(display, children[i], &hint)) {
            if ((hint.res_name && title == hint.res_name) || (hint.res_class && title == hint.res_class))
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!found && depth > 0)
            found = FindWindow(display, children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;  // the window may go or change size between two looks
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kavrok_first_picture TITLE FILL_PERCENT TIMEOUT_MS\n");
        return 2;
    }
    const std::string title = argv[1];
    const double fill = std::atof(argv[2]) / 100.0;
    const std::int64_t deadline = WallMicros() + std::atoll(argv[3]) * 1000;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kavrok_first_picture: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    std::int64_t any = 0, filled = 0;
    Window window = 0;
    while (!filled && WallMicros() < deadline) {
        if (!window)
            window = FindWindow(display, root, title, 2);
        XWindowAttributes attributes{};
        XImage* image = nullptr;
        if (window && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        const std::int64_t now = WallMicros();
        if (image) {
            long lit = 0;
            for (int y = 0; y < image->height; y += 2) {
                for (int x = 0; x < image->width; x += 2) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
            }
            const long looked = static_cast<long>((image->width + 1) / 2) * ((image->height + 1) / 2);
            if (lit > 0 && !any)
                any = now;
            if (looked > 0 && static_cast<double>(lit) >= fill * static_cast<double>(looked))
                filled = now;
            XDestroyImage(image);
        }
        if (!filled)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("first %lld %lld\n", static_cast<long long>(any), static_cast<long long>(filled));
    XCloseDisplay(display);
    return filled ? 0 : 1;
}
