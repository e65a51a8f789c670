/*
 * Blits a picture centred when it is loaded, then lets the base class draw whatever the visible
 * flag says.
 */
#include "toolkit/GuiPopup.h"

#include "toolkit/ImageLoader.h"

void GuiPopup::LoadPicture(const wchar_t* path) {
    imageLoader.LoadImage(picture, path, 1);
    // A 200 x 100 picture lands at (60, 70).
    x = 160 - static_cast<int>(picture.GetWidth() / 2);
    y = 120 - static_cast<int>(picture.GetHeight() / 2);
}

void GuiPopup::Draw(CGapiSurface& target, DWORD flags) {
    if (visible) {
        target.BltFast(x, y, &picture, nullptr, 0, nullptr);
    }
    GuiElement::Draw(target, flags);
}
