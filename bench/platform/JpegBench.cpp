// A track's background decoded into 5-6-5 pixels by the game's decoder, against libjpeg's plain RGB decode
// of the same bytes (what djpeg does, without writing the output anywhere). Both read from memory.
#include <benchmark/benchmark.h>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

#include "platform/ImageCodec.h"

namespace {

// state.range(0): the built-in track whose background is decoded.
std::vector<std::uint8_t> Background(int track) {
    const std::filesystem::path file =
        std::filesystem::path(KAVROK_GAME_DIR) / "tracks" / ("track" + std::to_string(track) + "_back.jpg");
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_JpegTo565(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Background(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("no track background (generate the game data first)");
        return;
    }
    std::vector<std::uint16_t> pixels;
    for (auto _ : state) {
        const auto result = platform::DecodeImageMemory565(bytes.data(), bytes.size(), [&](int w, int h) {
            pixels.resize(static_cast<std::size_t>(w) * h);
            return platform::PixelTarget565{pixels.data(), w * 2};
        });
        if (result != platform::DecodeResult::Ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JpegTo565)->Arg(1)->Arg(3)->ArgName("track")->Unit(benchmark::kMillisecond);

// The part of a background a ride can show: the left half plus a screen, the top half plus a screen.
void BM_JpegPartTo565(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Background(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("no track background (generate the game data first)");
        return;
    }
    std::vector<std::uint16_t> pixels;
    int width = 0, height = 0;
    platform::DecodeImageMemory565(bytes.data(), bytes.size(), [&](int w, int h) {
        width = w;
        height = h;
        return platform::PixelTarget565{};
    });
    const platform::DecodePart part{width / 2 + 160, height / 2 + 120};
    for (auto _ : state) {
        platform::DecodeImageMemory565(
            bytes.data(), bytes.size(),
            [&](int w, int h) {
                pixels.resize(static_cast<std::size_t>(w) * h);
                return platform::PixelTarget565{pixels.data(), w * 2};
            },
            part);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JpegPartTo565)->Arg(1)->Arg(3)->ArgName("track")->Unit(benchmark::kMillisecond);

// libjpeg's own RGB decode with its defaults, as djpeg runs it, the rows thrown away.
void BM_LibjpegRgb(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Background(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("no track background (generate the game data first)");
        return;
    }
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * info.output_components);
        JSAMPROW rows[1] = {row.data()};
        while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_LibjpegRgb)->Arg(1)->Arg(3)->ArgName("track")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
