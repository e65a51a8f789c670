// Preloaded into a measured program (LD_PRELOAD): counts presented frames (SDL_RenderPresent, an update of
// the window's own picture, or SDL_GL_SwapWindow for a program drawing with OpenGL) and keeps, in the file
// named by KAVROK_PRESENT_LOG, one line "presents FIRST_US SECOND_US LAST_US WAY" (wall-clock microseconds of
// the first, the second and the latest present, 0 for one not made yet, and the name of SDL's renderer or
// "window-surface"), rewritten in place after every present. The measuring script reads it for the time to
// the first frame, the frame rate and the way frames reach the window.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using PresentFunction = void (*)(void*);
// The head of SDL_RendererInfo: the name comes first.
struct RendererInfoHead {
    const char* name;
    unsigned flags;
    unsigned formats;
    unsigned textureFormats[16];
    int maxWidth, maxHeight;
};
using InfoFunction = int (*)(void*, RendererInfoHead*);

std::int64_t WallMicros() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

std::atomic<long> presents{0};
std::atomic<std::int64_t> firstMicros{0};
std::atomic<std::int64_t> secondMicros{0};

void Record(const char* way) {
    static const int log = [] {
        const char* path = std::getenv("KAVROK_PRESENT_LOG");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }();
    const std::int64_t now = WallMicros();
    std::int64_t expected = 0;
    firstMicros.compare_exchange_strong(expected, now);
    const long count = presents.fetch_add(1) + 1;
    if (count == 2) {
        secondMicros = now;
    }
    if (log >= 0) {
        char line[160];
        const int length = std::snprintf(
            line, sizeof line, "%ld %lld %lld %lld %s\n", count, static_cast<long long>(firstMicros.load()),
            static_cast<long long>(secondMicros.load()), static_cast<long long>(now), way);
        if (length > 0 && ::pwrite(log, line, static_cast<std::size_t>(length), 0) < 0)
            return;
    }
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static const auto real = reinterpret_cast<PresentFunction>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static const char* name = [renderer] {
        const auto info = reinterpret_cast<InfoFunction>(dlsym(RTLD_DEFAULT, "SDL_GetRendererInfo"));
        RendererInfoHead head{};
        return info && info(renderer, &head) == 0 && head.name ? head.name : "unknown";
    }();
    real(renderer);
    Record(name);
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
    using Function = int (*)(void*);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real(window);
    Record("window-surface");
    return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    using Function = int (*)(void*, const void*, int);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    const int result = real(window, rects, count);
    Record("window-surface");
    return result;
}

extern "C" void SDL_GL_SwapWindow(void* window) {
    using Function = void (*)(void*);
    static const auto real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    Record("opengl");
}
