/*
 * Draws a horizontal bar from a picture of two stacked rows and turns a stylus press into a value
 * from 0 to 1. LoadImage has to come first, since drawing uses its row height. A press stores the
 * value before firing moved, and the next draw reads it.
 */
#include "toolkit/QRV_GuiSlider.h"

#include "toolkit/FrameStrip.h"
#include "toolkit/ImageLoader.h"

QRV_GuiSlider::QRV_GuiSlider(int x, int y) {
    bounds.left = x;
    bounds.top = y;
}

void QRV_GuiSlider::LoadImage(const wchar_t* path) {
    imageLoader.LoadImage(picture, path, 0);
    rowHeight = FitBoundsToStrip(bounds, picture, 2);
}

void QRV_GuiSlider::Unload() {
    imageLoader.FreeImage(picture, L"QRV_GuiSlider");
}

void QRV_GuiSlider::DrawRows(CGapiSurface& target, DWORD flags, const GapiBltEffects* fx) {
    const RECT empty = StripFrameRect(picture, 0, rowHeight);
    target.BltFast(bounds.left, bounds.top, &picture, &empty, flags, fx);
    RECT full = StripFrameRect(picture, 1, rowHeight);
    // With a picture 200 pixels wide and a value of 0.25 the full row is cut at 50, leaving the
    // empty row visible beyond.
    full.right = static_cast<LONG>(value * static_cast<LONG>(picture.GetWidth()));
    target.BltFast(bounds.left, bounds.top, &picture, &full, flags, fx);
}

void QRV_GuiSlider::Draw(CGapiSurface& target, DWORD flags) {
    if (DrawnByEffect(target, flags)) {
        return;
    }
    DrawRows(target, 0, nullptr);
}

void QRV_GuiSlider::StylusDown(int x, int y) {
    // The bar is easier to hit at its ends: five extra pixels on either side.
    if (x < bounds.left - 5 || x > bounds.right + 5 || y < bounds.top || y > bounds.bottom) {
        return;
    }
    if (bounds.right == bounds.left) {
        return;  // no picture: nothing to set a value along
    }
    double v = static_cast<double>(x - bounds.left) / static_cast<double>(bounds.right - bounds.left);
    // A press in the side margin falls outside the range: with bounds from 100 to 300, x = 97
    // gives -0.015, stored as 0.
    if (v < 0.0) {
        v = 0.0;
    } else if (v > 1.0) {
        v = 1.0;
    }
    value = v;
    moved.Fire(v);
}
