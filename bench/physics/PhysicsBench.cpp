// The ride's physics step and the track load.
//   bench_physics --benchmark_filter=Step    one step with its controls (goal: at least 1,000,000 per second)
//   bench_physics --benchmark_filter=Load    loading an 8000 x 1000 track (goal: the mask under 30 ms)
#include <benchmark/benchmark.h>

#include "HillRide.h"
#include "app/ErrorReporter.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "support/TrackFixture.h"

namespace {

using hillride::BigMask;

// A controlled ride over hills, put back at the start 100 steps after each crash.
void BM_PhysicsStepWithControls(benchmark::State& state) {
    TrackColumns track;
    fixture::BuildColumns(track, BigMask());
    hillride::Ride ride(track);
    for (auto _ : state) {
        ride.Step();
        benchmark::DoNotOptimize(ride.model.centrePoint.position);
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
