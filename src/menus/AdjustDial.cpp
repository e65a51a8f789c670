/*
 * Draws a needle for a float that belongs to someone else and writes presses back into it. Show
 * places the dial and stores the pointer, Draw turns the value into a needle, and StylusDown turns
 * a press into a value or fires closeEvent.
 */
#include "menus/AdjustDial.h"

#include <cmath>

namespace {

constexpr int kNeedleLengthSquared = 23 * 23;

}  // namespace

AdjustDial::AdjustDial() {
    Show(0, 0, nullptr, false);
}

void AdjustDial::Load() {
    picture.Load(L"gui/bikeadjustments_adjust.png", true, false);
}

void AdjustDial::Unload() {
    picture.Free();
}

void AdjustDial::Show(int newX, int newY, float* value, bool show) {
    // Hiding leaves position and setting as they were, so setting alone does not tell whether the
    // dial is open.
    if (show) {
        // Both bounds are 320: a dial near the bottom edge is not pulled up.
        const int width = static_cast<int>(picture.Surface().GetWidth());
        const int height = static_cast<int>(picture.Surface().GetHeight());
        x = newX < 320 - width ? newX : 320 - width;
        y = newY < 320 - height ? newY : 320 - height;
        setting = value;
    }
    SetVisible(show);
}

void AdjustDial::Draw(CGapiSurface& target, DWORD) {
    if (!visible) {
        return;
    }
    picture.Draw(target, x, y, nullptr);
    if (setting == nullptr) {
        return;
    }
    // The value becomes a sideways offset of -20 to 20 pixels: 0.5 gives 0 and an upright needle,
    // while 0 gives -20 and a height of 11, the truncated root of 529 - 400.
    const int a = static_cast<int>(*setting * 40.0f - 20.0f);
    // A value edited into main.cfg beyond 0..1 lays the needle flat rather than taking a root of a negative.
    const int radicand = kNeedleLengthSquared - a * a;
    const int h = radicand > 0 ? static_cast<int>(std::sqrt(static_cast<double>(radicand))) : 0;
    target.DrawLine(x + kPivotX, y + kPivotY, x + kPivotX + a, y + kPivotY - h, 0, 0, nullptr);
}

void AdjustDial::StylusDown(int px, int py) {
    if (!visible) {
        return;
    }
    const int width = static_cast<int>(picture.Surface().GetWidth());
    const int height = static_cast<int>(picture.Surface().GetHeight());
    if (px >= x && px <= x + width && py >= y && py <= y + height) {
        if (setting == nullptr) {
            return;
        }
        // Left of the band snaps to 0 and right of it to 1. Between them each pixel is 1/40: a
        // press at x + 29 gives 20 * 0.025 = 0.5.
        if (px < x + kBandLeft) {
            *setting = 0.0f;
        } else if (px > x + kBandRight) {
            *setting = 1.0f;
        } else {
            *setting = static_cast<float>(static_cast<double>(px - x - kBandLeft) * 0.025);
        }
    } else {
        closeEvent.Fire();
    }
}
