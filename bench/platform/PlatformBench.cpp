// What showing one frame costs the desktop's main thread: the 320 x 240 picture enlarged into a window's
// 32-bit picture at the usual whole scales, and the comparison that finds the rows a frame changed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/FrameScaler.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

std::vector<std::uint16_t> Picture() {
    std::vector<std::uint16_t> picture(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) picture[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    return picture;
}

// state.range(0): the scale (3 is the window's first size, 4 a 1280 x 1024 screen, 6 a 1920 x 1440 one).
void BM_ScaleIntoWindowPicture(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    platform::FrameScaler scaler;
    scaler.SetLayout({4, 0xFF0000, 0xFF00, 0xFF, 0});
    const std::vector<std::uint16_t> picture = Picture();
    std::vector<std::uint32_t> window(static_cast<std::size_t>(kWidth) * scale * kHeight * scale);
    for (auto _ : state) {
        scaler.Scale(picture.data(), kWidth, kHeight, kWidth * 2, window.data(), kWidth * scale * 4, scale);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * window.size() * 4);
}
BENCHMARK(BM_ScaleIntoWindowPicture)->Arg(3)->Arg(4)->Arg(6);

// A menu frame that differs from the last only in a 24-row band (an animated tab).
void BM_ChangedRows(benchmark::State& state) {
    const std::vector<std::uint16_t> before = Picture();
    std::vector<std::uint16_t> after = before;
    for (int y = 100; y < 124; ++y) after[y * kWidth + 7] ^= 0xFFFF;
    for (auto _ : state) {
        const platform::RowSpan span = platform::ChangedRows(before.data(), after.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(span);
    }
}
BENCHMARK(BM_ChangedRows);

}  // namespace

BENCHMARK_MAIN();
