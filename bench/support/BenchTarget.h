#pragma once
// What a benchmark draws into: a plain 320 x 240 surface (display mode 0), or the display's own back buffer
// in one of its modes, opened on the headless backend's window. In the two turned modes (2 and 3, the
// left-hand and right-hand ones the game draws rides into) the rows of the picture are columns in memory.

#include "drawkit/CGapiDisplay.h"
#include "drawkit/CGapiSurface.h"
#include "platform/headless/HeadlessHost.h"

struct BenchTarget {
    CGapiDisplay display;
    CGapiSurface surface;

    explicit BenchTarget(DWORD mode) {
        if (mode == 0) {
            surface.CreateSurface(0, 320, 240);
            return;
        }
        static HWND window = [] {
            platform::WindowClass wc;
            wc.proc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
            wc.className = L"Bench";
            platform::RegisterWindowClass(wc);
            return platform::CreateMainWindow(L"Bench", L"Bench", 0, 0, platform::GetInstanceHandle(),
                                              nullptr);
        }();
        display.SetDisplayMode(mode);
        display.OpenDisplay(window, 2);
        display.GetBackBuffer(&surface);
    }
};
