// Cost of the kit's full-screen operations, onto a plain 320 x 240 surface and onto the back buffer of the
// right-hand display mode (whose rows are columns in memory). Goal: each well under 0.1 ms.
#include <benchmark/benchmark.h>

#include "BenchTarget.h"

#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/CGapiDisplay.h"
#include "drawkit/CGapiSurface.h"

namespace {

// Arg 0 a plain surface, arg 1 the display's back buffer in the right-hand mode.
DWORD TargetMode(const benchmark::State& state) {
    return state.range(0) == 0 ? 0 : 3;
}

void Fill(CGapiSurface& s, DWORD w, DWORD h, bool withKey) {
    s.CreateSurface(0, w, h);
    for (LONG y = 0; y < static_cast<LONG>(h); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(w); ++x) {
            const bool key = withKey && ((x / 7 + y / 5) % 2 == 0);
            *s.PixelAt(x, y) = key ? 0xF81F : static_cast<std::uint16_t>(x * 131 + y * 17);
        }
    }
    if (withKey)
        s.SetColorKey(0xFF00FF);
}

void Label(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "surface" : "turned back buffer");
}

void BM_OpaqueBlit(benchmark::State& state) {
    BenchTarget t(TargetMode(state));
    CGapiSurface src;
    Fill(src, 320, 240, false);
    for (auto _ : state) {
        t.surface.BltFast(0, 0, &src, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_OpaqueBlit)->Arg(0)->Arg(1);

void BM_ColourKeyedBlit(benchmark::State& state) {
    BenchTarget t(TargetMode(state));
    CGapiSurface src;
    Fill(src, 320, 240, true);
    for (auto _ : state) {
        t.surface.BltFast(0, 0, &src, nullptr, BLTFAST_KEYSRC, nullptr);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_ColourKeyedBlit)->Arg(0)->Arg(1);

void BM_OpacityBlit(benchmark::State& state) {
    BenchTarget t(TargetMode(state));
    CGapiSurface src;
    Fill(src, 320, 240, false);
    GapiBltEffects fx;
    fx.opacity = 100;
    for (auto _ : state) {
        t.surface.BltFast(0, 0, &src, nullptr, BLTFAST_OPACITY, &fx);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_OpacityBlit)->Arg(0)->Arg(1);

void BM_ShadeFill(benchmark::State& state) {
    // The paused ride's shade: the back buffer onto itself with flag word 6.
    BenchTarget t(TargetMode(state));
    GapiBltEffects fx;
    fx.color = 0;
    fx.opacity = 0x40;
    for (auto _ : state) {
        t.surface.BltFast(0, 0, &t.surface, nullptr, BLTFAST_COLORFILL | BLTFAST_OPACITY, &fx);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_ShadeFill)->Arg(0)->Arg(1);

void BM_AlphaBlit(benchmark::State& state) {
    BenchTarget t(TargetMode(state));
    CGapiSurface src, mask;
    Fill(src, 320, 240, false);
    Fill(mask, 320, 240, false);
    for (auto _ : state) {
        t.surface.AlphaBltFast(0, 0, &src, nullptr, &mask, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_AlphaBlit)->Arg(0)->Arg(1);

void BM_RotatedBlit120(benchmark::State& state) {
    // One part of the rider: a colour-keyed 120 x 120 picture turned by an odd angle into a 120 x 120
    // picture.
    CGapiSurface src, dst;
    Fill(src, 120, 120, true);
    dst.CreateSurface(0, 120, 120);
    GapiBltEffects fx;
    fx.rotation = 3217;
    RECT dest{0, 0, 120, 120};
    for (auto _ : state) {
        dst.Blt(&dest, &src, nullptr, BLT_KEYSRC | BLT_ROTATE, &fx);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RotatedBlit120);

void BM_TextLineBuiltin(benchmark::State& state) {
    BenchTarget t(TargetMode(state));
    for (auto _ : state) {
        t.surface.DrawTextW(160, 40, L"unknown error <-2147467259> with gui/menu.png", 0xFFFFFF,
                            TEXT_ALIGN_CENTER);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_TextLineBuiltin)->Arg(0)->Arg(1);

void BM_TextLineBitmapFont(benchmark::State& state) {
    // A 12-pixel font with cells 7 wide, as the menus use.
    CGapiBitmapFont font;
    font.CreateSurface(0, 95 * 7, 13);
    for (LONG x = 0; x < 95 * 7; ++x) {
        *font.PixelAt(x, 0) = x % 7 == 0 ? 0x07E0 : 0xF81F;
        for (LONG y = 1; y < 13; ++y) *font.PixelAt(x, y) = (x + y) % 3 == 0 ? 0xFFFF : 0xF81F;
    }
    font.CreateFont(1, nullptr);
    BenchTarget t(TargetMode(state));
    for (auto _ : state) {
        t.surface.DrawTextW(10, 50, L"Continue the championship: stage 3", &font, 0);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_TextLineBitmapFont)->Arg(0)->Arg(1);

void BM_FlipTurned(benchmark::State& state) {
    BenchTarget t(3);
    for (auto _ : state) t.display.Flip();
}
BENCHMARK(BM_FlipTurned);

}  // namespace
