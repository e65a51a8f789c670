/*
 * Draws a button by way of TabSlide, which gets the tab picture, the button's corner and its image
 * width, and supplies the button's own two looks, blended and plain.
 */
#include "menus/MenuTabButton.h"

#include "drawkit/CGapiSurface.h"
#include "toolkit/FrameStrip.h"

MenuTabButton::MenuTabButton(int x, int y, int frames, int accelX, int accelY)
    : QRV_GuiButton(x, y, frames), TabSlide(accelX, accelY) {}

void MenuTabButton::LoadWithTab(const wchar_t* path, const SpriteFrame& tabFrame) {
    LoadImage(path);
    tabPicture = tabFrame;
}

void MenuTabButton::Draw(CGapiSurface& target, DWORD flags) {
    DrawSlide(target, flags, tabPicture, bounds.left, bounds.top, static_cast<int>(picture.GetWidth()));
}

// The frame of the button's state.
void MenuTabButton::DrawBlended(CGapiSurface& target, const GapiBltEffects& fx) {
    const RECT source = StripFrameRect(picture, static_cast<std::uint32_t>(state), frameHeight);
    target.BltFast(bounds.left, bounds.top, &picture, &source, BLTFAST_OPACITY, &fx);
}

// The call names the base class because a bare Draw would dispatch back to this class's override
// and into DrawSlide again.
void MenuTabButton::DrawPlain(CGapiSurface& target, DWORD flags) {
    QRV_GuiButton::Draw(target, flags);
}
