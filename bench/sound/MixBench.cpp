// What one frame's update costs the frame thread in mixing: the library's software mixer producing one
// frame period of 44.1 kHz 16-bit stereo (50 ms at 20 frames a second, what the device's queue takes between
// two updates), over the menu music, the engine loop and two effects sounding at once, as in the busiest
// moments of a ride, and over less. Reported per frame, in microseconds.
//
// The mixer is the same whatever the output: here the library runs on its no-sound driver (the headless
// backend has no device) and the bench calls the mixer the sound device's driver calls.

#include <benchmark/benchmark.h>
#include <mikmod.h>

#include <memory>
#include <vector>

#include "app/ErrorReporter.h"
#include "sound/MusicModule.h"
#include "sound/QueueDepth.h"
#include "sound/SoundManager.h"
#include "sound/SoundSample.h"

namespace {

constexpr int kFramesPerSecond = 20;

struct Sounds {
    MusicModule music;
    SoundSample engine{"sfx\\idle.wav"};
    SoundSample click{"sfx\\click.wav"};
    SoundSample whoosh{"sfx\\whoosh.wav"};
};

Sounds& Loaded() {
    static std::unique_ptr<Sounds> sounds = [] {
        soundManager.Start();
        auto s = std::make_unique<Sounds>();
        s->music.Load("music\\menu.xm");
        return s;
    }();
    return *sounds;
}

// Mixes frame after frame with `voices` sounding: 0 silence, 1 music, 2 with the engine, 4 with two effects
// (started again whenever they end).
void MixOneFrame(benchmark::State& state) {
    Sounds& s = Loaded();
    const int voices = static_cast<int>(state.range(0));
    if (errorReporter.HasError() || (voices >= 1 && !s.music.IsLoaded())) {
        state.SkipWithError("the game's sounds did not load (run from the bench's own folder)");
        return;
    }
    if (voices >= 1) {
        s.music.Play();
    }
    if (voices >= 2) {
        s.engine.Play(1);
    }
    std::vector<SBYTE> buffer(FramePeriodBytes(md_mixfreq, 4, kFramesPerSecond));
    for (auto _ : state) {
        if (voices >= 4) {
            if (!s.click.IsPlaying()) {
                s.click.Play(0);
            }
            if (!s.whoosh.IsPlaying()) {
                s.whoosh.Play(0);
            }
        }
        VC_WriteBytes(buffer.data(), static_cast<ULONG>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    s.engine.Stop();
    s.click.Stop();
    s.whoosh.Stop();
    if (voices >= 1) {
        s.music.Stop();
        s.music.Load("music\\menu.xm");
    }
    state.SetLabel("50 ms of audio per frame");
}
BENCHMARK(MixOneFrame)->ArgName("sounds")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
