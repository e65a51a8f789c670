// The floor the game's presentation is measured against: a window of the game's size that does nothing but
// upload a 320 x 240 picture of 5-6-5 pixels into a streaming texture and present it, letterboxed at the
// largest whole scale, 20 times a second, with the same renderer and hints as the desktop backend. The
// picture changes every frame, as a drawn game frame does. Ends on the window's close request or SIGTERM.
//   kavrok_present_floor [TITLE]

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kScale = 3;
constexpr Uint64 kFramesPerSecond = 20;

}  // namespace

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "Kavrok floor";
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth * kScale, kHeight * kScale,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<std::uint16_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    for (Uint64 frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                return 0;
        }
        // A diagonal gradient that moves by a pixel a frame.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                picture[static_cast<std::size_t>(y) * kWidth + x] =
                    static_cast<std::uint16_t>((x + y + frame) * 0x0821u);
            }
        }
        SDL_UpdateTexture(texture, nullptr, picture.data(), kWidth * 2);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        const int scale = std::max(1, std::min(outW / kWidth, outH / kHeight));
        const SDL_Rect dest{(outW - kWidth * scale) / 2, (outH - kHeight * scale) / 2, kWidth * scale,
                            kHeight * scale};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);

        // Ticks counted from the start, so the rate never drifts.
        const Uint64 due = start + (frame + 1) * ticksPerSecond / kFramesPerSecond;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (due > now)
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / ticksPerSecond));
    }
}
