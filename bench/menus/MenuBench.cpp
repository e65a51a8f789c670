// The menus' frame costs over the real pictures: the main menu at rest (one full-screen blit and its tabs),
// the main menu fading in (a full-screen blend surface created, drawn into, blended and destroyed), and
// entering and leaving the whole menu system (every page loads and releases its pictures, the music and
// the two menu sounds).

#include <benchmark/benchmark.h>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "menus/MenuSwitcher.h"
#include "physics/Camera.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

namespace {

// One menu system for every benchmark, built after the sound library has started.
MenuSwitcher& Menus() {
    static MenuSwitcher* menus = [] {
        settings.UseFile(L"bench-main.cfg");
        soundManager.UseWaveFile(platform::ExecutableFolder() / "bench-sound.wav");
        soundManager.Start();
        levelList.configPath = L"bench-main.cfg";
        return new MenuSwitcher;  // lives until the process ends, like the program's own
    }();
    return *menus;
}

CGapiSurface& BackBuffer() {
    static CGapiSurface surface = [] {
        CGapiSurface s;
        s.CreateSurface(0, 320, 240);
        return s;
    }();
    return surface;
}

void MenuFrameAtRest(benchmark::State& state) {
    MenuSwitcher& menus = Menus();
    menus.EnterMenus();
    // Past the fade and every tab's arrival.
    for (int i = 0; i < 100; ++i) {
        menus.FrameMenus(BackBuffer(), 0);
    }
    for (auto _ : state) {
        menus.FrameMenus(BackBuffer(), 0);
        benchmark::DoNotOptimize(BackBuffer());
    }
    menus.LeaveMenus();
    if (errorReporter.HasError()) {
        state.SkipWithError("the error reporter holds an error");
    }
}
BENCHMARK(MenuFrameAtRest);

void MenuFrameFading(benchmark::State& state) {
    MenuSwitcher& menus = Menus();
    menus.EnterMenus();
    for (auto _ : state) {
        menus.mainMenu.opacity = 120;  // the middle of the fade
        menus.FrameMenus(BackBuffer(), 0);
        benchmark::DoNotOptimize(BackBuffer());
    }
    menus.LeaveMenus();
    if (errorReporter.HasError()) {
        state.SkipWithError("the error reporter holds an error");
    }
}
BENCHMARK(MenuFrameFading);

void EnterAndLeaveMenus(benchmark::State& state) {
    MenuSwitcher& menus = Menus();
    for (auto _ : state) {
        menus.EnterMenus();
        state.PauseTiming();
        menus.LeaveMenus();
        state.ResumeTiming();
    }
    if (errorReporter.HasError()) {
        state.SkipWithError("the error reporter holds an error");
    }
}
BENCHMARK(EnterAndLeaveMenus)->Unit(benchmark::kMillisecond);

}  // namespace
