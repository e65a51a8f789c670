// The ride's physics step and the track load.
//   bench_physics --benchmark_filter=Step    one step with its controls (goal: at least 1,000,000 per second)
//   bench_physics --benchmark_filter=Load    loading an 8000 x 1000 track (goal: the mask under 30 ms)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "app/ErrorReporter.h"
#include "physics/BikeModel.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "support/TrackFixture.h"

ErrorReporter errorReporter;
Camera camera;

namespace {

int Hills(int x) {
    const int wave = std::abs((x * 3) % 600 - 300) / 4;
    const int step = (x / 900) % 2 == 1 ? 25 : 0;
    return 700 - wave + step;
}

fixture::MaskImage BigMask() {
    std::vector<int> markers;
    for (int x = 100; x < 8000; x += 800) {
        markers.push_back(x);
    }
    markers.push_back(7900);
    return fixture::MakeTrackMask(8000, 1000, Hills, fixture::kWhite, markers);
}

// A controlled ride over hills, put back at the start 100 steps after each crash.
void BM_PhysicsStepWithControls(benchmark::State& state) {
    TrackColumns track;
    fixture::BuildColumns(track, BigMask());
    BikeModel model(track);
    model.tuning = BikeTuning::FromAdjustments(0.0f, 0.0f, 1.0f, 1.0f, 0.8f, 5.0f / 7.0f, false);
    model.ResetModel(track.StartX());
    std::uint32_t step = 0;
    for (auto _ : state) {
        std::uint32_t r = (step / 9) * 2654435761u;
        r ^= r >> 13;
        if (!model.crashed) {
            model.ApplyControls((r & 3u) != 0, (r & 0x30u) == 0x30u, (r & 0x100u) != 0, (r & 0x400u) != 0);
        }
        model.PhysicsStep();
        if ((model.crashed && ++model.crashTimer > 100) || model.centrePoint.position.x > 7800.0f) {
            model.ResetModel(track.StartX());
        }
        ++step;
        benchmark::DoNotOptimize(model.centrePoint.position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStepWithControls);

// The column table alone, from pixels already in memory.
void BM_BuildColumns8000x1000(benchmark::State& state) {
    const fixture::MaskImage mask = BigMask();
    TrackColumns track;
    for (auto _ : state) {
        fixture::BuildColumns(track, mask);
        benchmark::DoNotOptimize(track.columns.data());
    }
}
BENCHMARK(BM_BuildColumns8000x1000)->Unit(benchmark::kMillisecond);

// Track::Load from files: the mask decoded, scanned and released; range(0) = 1 loads background and visible
// layers of the same size too, 0 loads them as small pictures to show the mask's share.
void BM_TrackLoad8000x1000(benchmark::State& state) {
    const bool fullLayers = state.range(0) != 0;
    const fixture::MaskImage mask = BigMask();
    TrackFiles files = fixture::WriteTrackFolder("bench_physics.track", mask);
    if (!fullLayers) {
        const fixture::MaskImage small = fixture::MakeFlatMask(320, 240, 200, 10, 300);
        const TrackFiles smallFiles = fixture::WriteTrackFolder("bench_physics.small", small);
        TrackFiles::CopyText(files.backPath, smallFiles.backPath);
        TrackFiles::CopyText(files.forePath, smallFiles.forePath);
    }
    Track track;
    for (auto _ : state) {
        track.Load(files);
        state.PauseTiming();
        if (track.FinishX() != 7900 || errorReporter.HasError()) {
            state.SkipWithError("the track did not load");
        }
        track.Unload();
        state.ResumeTiming();
    }
    fixture::RemoveTrackFolder("bench_physics.track");
    fixture::RemoveTrackFolder("bench_physics.small");
}
BENCHMARK(BM_TrackLoad8000x1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
