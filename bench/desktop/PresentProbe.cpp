// Preloaded into a measured program (LD_PRELOAD): counts SDL_RenderPresent calls and keeps, in the file named
// by KAVROK_PRESENT_LOG, one line "presents FIRST_US LAST_US" (wall-clock microseconds of the first and the
// latest present), rewritten in place after every present. The measuring script reads it for the time to the
// first frame and the frame rate.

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

std::int64_t WallMicros() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

std::atomic<long> presents{0};
std::atomic<std::int64_t> firstMicros{0};

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    static const auto real = reinterpret_cast<PresentFunction>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static const int log = [] {
        const char* path = std::getenv("KAVROK_PRESENT_LOG");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }();
    real(renderer);
    const std::int64_t now = WallMicros();
    std::int64_t expected = 0;
    firstMicros.compare_exchange_strong(expected, now);
    const long count = presents.fetch_add(1) + 1;
    if (log >= 0) {
        char line[96];
        const int length =
            std::snprintf(line, sizeof line, "%ld %lld %lld\n", count,
                          static_cast<long long>(firstMicros.load()), static_cast<long long>(now));
        if (length > 0 && ::pwrite(log, line, static_cast<std::size_t>(length), 0) < 0)
            return;
    }
}
