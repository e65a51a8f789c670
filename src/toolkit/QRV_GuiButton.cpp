/*
 * Shows one frame of a picture strip, picked by state, which stylus events and SetEnabled write
 * and Draw reads. The bounds are refitted to the strip after each load or move.
 */
#include "toolkit/QRV_GuiButton.h"

#include "toolkit/FrameStrip.h"
#include "toolkit/ImageLoader.h"

QRV_GuiButton::QRV_GuiButton(int x, int y, int frames) : frameCount(static_cast<std::uint32_t>(frames)) {
    bounds.left = x;
    bounds.top = y;
}

void QRV_GuiButton::UpdateSize() {
    frameHeight = FitBoundsToStrip(bounds, picture, frameCount);
}

void QRV_GuiButton::LoadImage(const wchar_t* path) {
    imageLoader.LoadImage(picture, path, 0);
    UpdateSize();
}

void QRV_GuiButton::SetPosition(int x, int y) {
    bounds.left = x;
    bounds.top = y;
    UpdateSize();
}

void QRV_GuiButton::Unload() {
    imageLoader.FreeImage(picture, L"QRV_GuiButton");
}

void QRV_GuiButton::Draw(CGapiSurface& target, DWORD flags) {
    if (DrawnByEffect(target, flags)) {
        return;
    }
    const RECT source = StripFrameRect(picture, static_cast<std::uint32_t>(state.load()), frameHeight);
    target.BltFast(bounds.left, bounds.top, &picture, &source, 0, nullptr);
}

void QRV_GuiButton::SetEnabled(bool flag) {
    enabled = flag;
    state = flag ? 0 : 2;
}

void QRV_GuiButton::StylusDown(int x, int y) {
    state = Contains(x, y) ? 1 : 0;
}

void QRV_GuiButton::StylusUp(int x, int y) {
    // Reset before clicked fires: a handler that disables the button sets state 2, and a reset
    // afterwards would put the normal frame back.
    state = 0;
    if (Contains(x, y)) {
        clicked.Fire();
    }
}
