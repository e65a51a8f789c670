// The floor the game's presentation is measured against: a window of the game's size that does nothing but
// present a 320 x 240 picture of 5-6-5 pixels, letterboxed at the largest whole scale, 20 times a second, the
// way the desktop backend does: enlarged into the window's own picture, or with KAVROK_PRESENT=renderer
// uploaded into a streaming texture of an SDL renderer, with the same hints. The picture changes every
// frame, as a drawn game frame does. Ends on the window's close request or SIGTERM.
//   kavrok_present_floor [TITLE]

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/EnvironmentOverride.h"
#include "platform/FrameScaler.h"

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
    // The window's picture itself, not SDL's stand-in for it on an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game's video starts under the C locale's character rules (no table of compose sequences read).
    bool opened = false;
    {
        const platform::EnvironmentOverride keysOnly("LC_ALL", "C");
        opened = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!opened) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth * kScale, kHeight * kScale,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    const char* present = SDL_getenv("KAVROK_PRESENT");
    platform::FrameScaler scaler;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (!present || SDL_strcmp(present, "renderer") != 0) {
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            const SDL_PixelFormat* f = surface->format;
            scaler.SetLayout({f->BytesPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask});
        }
    }
    if (!scaler.Ready()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                               kWidth, kHeight)
                           : nullptr;
    }
    if (!scaler.Ready() && !texture) {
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
        if (texture) {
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
        } else if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            const int scale = std::max(1, std::min(surface->w / kWidth, surface->h / kHeight));
            const SDL_Rect dest{(surface->w - kWidth * scale) / 2, (surface->h - kHeight * scale) / 2,
                                kWidth * scale, kHeight * scale};
            if (dest.x >= 0 && dest.y >= 0) {
                auto* origin = static_cast<std::uint8_t*>(surface->pixels) + dest.y * surface->pitch +
                               dest.x * surface->format->BytesPerPixel;
                scaler.Scale(picture.data(), kWidth, kHeight, kWidth * 2, origin, surface->pitch, scale);
                SDL_UpdateWindowSurfaceRects(window, &dest, 1);
            }
        }

        // Ticks counted from the start, so the rate never drifts.
        const Uint64 due = start + (frame + 1) * ticksPerSecond / kFramesPerSecond;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (due > now)
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / ticksPerSecond));
    }
}
