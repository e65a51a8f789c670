// Pictures per second of the intro movie decoder against ffmpeg decoding the same stream to 5-6-5.
// ffmpeg runs as a process; its rows report the time ffmpeg itself measures (-benchmark rtime), which leaves
// out the process start, so the comparison favours ffmpeg if anything.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "video/FrameLayout.h"
#include "video/MovieDecoder.h"
#include "video/Rgb565Converter.h"

namespace {

constexpr int kSeconds = 30;

struct Streams {
    std::filesystem::path folder;
    std::filesystem::path clip;   // moving test picture
    std::filesystem::path noise;  // every block different from picture to picture: the hardest case
    std::filesystem::path intro;  // the game's own movie, when the data has been generated

    Streams() {
        folder =
            std::filesystem::temp_directory_path() / ("kavrok-video-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        clip = folder / "clip.m1v";
        noise = folder / "noise.m1v";
        Encode("-f lavfi -i testsrc2=size=320x240:rate=12 -t " + std::to_string(kSeconds), clip);
        Encode("-f lavfi -i color=c=gray:size=320x240:rate=12,noise=alls=60:allf=t -t " +
                   std::to_string(kSeconds),
               noise);
        intro = std::filesystem::path(KAVROK_GAME_DIR) / "gfx" / "intro.m1v";
    }
    ~Streams() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void Encode(const std::string& input, const std::filesystem::path& out) {
        const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + input +
                                    " -an -c:v mpeg1video -strict unofficial -r 12 -q:v 4 -f mpeg1video '" +
                                    out.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not encode %s\n", out.c_str());
            std::exit(1);
        }
    }
};

const Streams& TheStreams() {
    static const Streams streams;
    return streams;
}

// Arg 0 names the stream: 0 the clip, 1 the noise, 2 the game's intro movie.
const std::filesystem::path& StreamFor(const benchmark::State& state) {
    const std::filesystem::path* streams[] = {&TheStreams().clip, &TheStreams().noise, &TheStreams().intro};
    return *streams[state.range(0)];
}

std::string StreamName(const benchmark::State& state) {
    const char* names[] = {"clip", "noise", "intro"};
    return names[state.range(0)];
}

// Counts the pictures of a stream once, for the ffmpeg rows.
std::int64_t CountPictures(const std::filesystem::path& stream) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(stream.c_str(), "rb"), &std::fclose);
    MovieDecoder decoder;
    MovieInfo info;
    std::int64_t count = 0;
    const std::uint16_t* picture = nullptr;
    if (file && decoder.Open(file.get(), info, FrameLayout{})) {
        while (decoder.NextFrame(picture)) {
            ++count;
        }
    }
    return count;
}

// The whole stream through our decoder, in the left-hand layout the game uses.
void BM_OurDecoder(benchmark::State& state) {
    const std::filesystem::path& stream = StreamFor(state);
    if (!std::filesystem::exists(stream)) {
        state.SkipWithError("no such stream (generate the game data first)");
        return;
    }
    const FrameLayout layout = FrameLayout::ForDisplay(2, 480, false);
    std::int64_t pictures = 0;
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(stream.c_str(), "rb"), &std::fclose);
        MovieDecoder decoder;
        MovieInfo info;
        if (!decoder.Open(file.get(), info, layout)) {
            state.SkipWithError("decoder refused the stream");
            return;
        }
        const std::uint16_t* picture = nullptr;
        while (decoder.NextFrame(picture)) {
            benchmark::DoNotOptimize(picture);
            ++pictures;
        }
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
    state.SetLabel(StreamName(state));
}
BENCHMARK(BM_OurDecoder)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// ffmpeg decoding the stream and converting to rgb565le as full range, output thrown away. Arg 1: ffmpeg's
// thread count (0 lets it choose).
void BM_Ffmpeg(benchmark::State& state) {
    const std::filesystem::path& stream = StreamFor(state);
    if (!std::filesystem::exists(stream)) {
        state.SkipWithError("no such stream (generate the game data first)");
        return;
    }
    const std::int64_t streamPictures = CountPictures(stream);
    const std::string threads = std::to_string(state.range(1));
    const std::string command = "ffmpeg -nostdin -hide_banner -nostats -benchmark -threads " + threads +
                                " -i '" + stream.string() + "' -filter_threads " +
                                (threads == "0" ? "1" : threads) +
                                " -vf scale=in_range=full -pix_fmt rgb565le -fps_mode passthrough"
                                " -f rawvideo -y /dev/null 2>&1";
    std::int64_t pictures = 0;
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
        double rtime = -1;
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe.get()) != nullptr) {
            const std::string text = line;
            const std::size_t at = text.find("rtime=");
            if (text.rfind("bench:", 0) == 0 && at != std::string::npos) {
                rtime = std::atof(text.c_str() + at + 6);
            }
        }
        if (rtime <= 0) {
            state.SkipWithError("no timing from ffmpeg");
            return;
        }
        state.SetIterationTime(rtime);
        pictures += streamPictures;
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
    state.SetLabel(StreamName(state) +
                   (state.range(1) == 0 ? ", ffmpeg's own thread choice" : ", one thread"));
}
BENCHMARK(BM_Ffmpeg)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The colour conversion of one picture alone, in the upright layout and the turned one.
void BM_Conversion(benchmark::State& state) {
    std::vector<std::uint8_t> luma(320 * 240), cb(160 * 120), cr(160 * 120);
    for (std::size_t i = 0; i < luma.size(); ++i) {
        luma[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (std::size_t i = 0; i < cb.size(); ++i) {
        cb[i] = static_cast<std::uint8_t>(i * 13);
        cr[i] = static_cast<std::uint8_t>(i * 29);
    }
    const FrameLayout layout = state.range(0) == 0 ? FrameLayout{} : FrameLayout::ForDisplay(2, 480, false);
    const Rgb565Converter converter;
    std::vector<std::uint16_t> out(layout.frameBytes / 2);
    for (auto _ : state) {
        converter.ConvertPicture(luma.data(), cb.data(), cr.data(), 320, 160, out.data(), layout);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) == 0 ? "upright" : "turned");
}
BENCHMARK(BM_Conversion)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
