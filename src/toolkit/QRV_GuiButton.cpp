#include "toolkit/QRV_GuiButton.h"

#include "toolkit/ImageLoader.h"

QRV_GuiButton::QRV_GuiButton(int x, int y, int frames) : frameCount(static_cast<std::uint32_t>(frames)) {
    bounds.left = x;
    bounds.top = y;
}

void QRV_GuiButton::UpdateSize() {
    frameHeight = frameCount == 0 ? 0 : picture.GetHeight() / frameCount;
    bounds.right = bounds.left + static_cast<LONG>(picture.GetWidth());
    bounds.bottom = bounds.top + static_cast<LONG>(frameHeight);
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
    if (GuiEffect* current = effect) {
        current->Draw(target, flags);
        return;
    }
    const LONG top = static_cast<LONG>(static_cast<std::uint32_t>(state) * frameHeight);
    RECT source{0, top, static_cast<LONG>(picture.GetWidth()), top + static_cast<LONG>(frameHeight)};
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
    state = 0;
    if (Contains(x, y)) {
        clicked.Fire();
    }
}
