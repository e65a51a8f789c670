/*
 * Shows a two-state switch as one of four stacked frames and flips it when the stylus is lifted
 * inside. The frame is 0 or 2 at rest and one higher while pressed, so it has to change together
 * with the state.
 */
#include "toolkit/QRV_GuiSwitch.h"

#include "toolkit/FrameStrip.h"
#include "toolkit/ImageLoader.h"

QRV_GuiSwitch::QRV_GuiSwitch(int x, int y) {
    bounds.left = x;
    bounds.top = y;
}

void QRV_GuiSwitch::LoadImage(const wchar_t* path) {
    imageLoader.LoadImage(picture, path, 0);
    frameHeight = FitBoundsToStrip(bounds, picture, 4);
}

void QRV_GuiSwitch::Unload() {
    imageLoader.FreeImage(picture, L"QRV_GuiSwitch");
}

void QRV_GuiSwitch::DrawFrame(CGapiSurface& target, DWORD flags, const GapiBltEffects* fx) {
    const RECT source = StripFrameRect(picture, static_cast<std::uint32_t>(frame.load()), frameHeight);
    target.BltFast(bounds.left, bounds.top, &picture, &source, flags, fx);
}

void QRV_GuiSwitch::Draw(CGapiSurface& target, DWORD flags) {
    if (DrawnByEffect(target, flags)) {
        return;
    }
    DrawFrame(target, 0, nullptr);
}

void QRV_GuiSwitch::SetOn(bool flag) {
    on = flag;
    frame = flag ? 2 : 0;
}

void QRV_GuiSwitch::StylusDown(int x, int y) {
    if (Contains(x, y)) {
        frame = on ? 3 : 1;
    } else {
        // A press elsewhere only selects the resting frame; the state itself changes on lifting.
        frame = on ? 2 : 0;
    }
}

void QRV_GuiSwitch::StylusUp(int x, int y) {
    if (!Contains(x, y)) {
        return;
    }
    // State and frame are both set before the event fires, so a handler that reads the switch
    // finds the new state.
    if (on) {
        on = false;
        frame = 0;
        switchedOff.Fire();
    } else {
        on = true;
        frame = 2;
        switchedOn.Fire();
    }
}
