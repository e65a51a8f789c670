#include "drawkit/CGapiDisplay.h"

#include <algorithm>

#include "drawkit/PixelSpans.h"
#include "platform/Presenter.h"

namespace {
// The logical picture.
constexpr LONG kWidth = platform::kScreenWidth;
constexpr LONG kHeight = platform::kScreenHeight;
constexpr LONG kPortraitRowBytes = kHeight * 2;  // bytes per row of the portrait 240 x 320 memory
}  // namespace

CGapiDisplay::CGapiDisplay() {
    AllocateBuffer();
}

CGapiDisplay::~CGapiDisplay() = default;

void CGapiDisplay::AllocateBuffer() {
    // A fresh block for every mode, so that a back buffer fetched before the change stays valid memory.
    memory_ = std::make_shared<std::uint16_t[]>(static_cast<std::size_t>(kWidth) * kHeight);
    BYTE* base = reinterpret_cast<BYTE*>(memory_.get());
    switch (mode_) {
        case DISPLAY_MODE_LEFT_HAND:
            // Logical (x, y) at portrait column y, row 319 - x.
            origin_ = base + static_cast<std::ptrdiff_t>(kWidth - 1) * kPortraitRowBytes;
            xPitch_ = -kPortraitRowBytes;
            yPitch_ = 2;
            break;
        case DISPLAY_MODE_RIGHT_HAND:
            // Logical (x, y) at portrait column 239 - y, row x.
            origin_ = base + static_cast<std::ptrdiff_t>(kHeight - 1) * 2;
            xPitch_ = kPortraitRowBytes;
            yPitch_ = -2;
            break;
        default:
            origin_ = base;
            xPitch_ = 2;
            yPitch_ = kWidth * 2;
            break;
    }
    upright_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
}

HRESULT CGapiDisplay::OpenDisplay(HWND window, DWORD /*flags*/) {
    if (!window || !platform::GetPresenter(window)) {
        return E_INVALIDARG;
    }
    window_ = window;
    suspended_ = false;
    return S_OK;
}

HRESULT CGapiDisplay::SetDisplayMode(DWORD mode) {
    if (mode != DISPLAY_MODE_LANDSCAPE && mode != DISPLAY_MODE_LEFT_HAND && mode != DISPLAY_MODE_RIGHT_HAND) {
        return E_INVALIDARG;
    }
    mode_ = mode;
    AllocateBuffer();
    return S_OK;
}

HRESULT CGapiDisplay::GetBackBuffer(CGapiSurface* surface) {
    if (!surface) {
        return E_INVALIDARG;
    }
    if (!window_) {
        return GDERR_NOTINITIALIZED;
    }
    if (surface->IsLocked()) {
        return GDERR_LOCKEDSURFACES;
    }
    surface->AttachView(memory_, origin_, xPitch_, yPitch_, kWidth, kHeight);
    return S_OK;
}

void CGapiDisplay::CopyUpright(std::uint16_t* out) const {
    if (xPitch_ == 2) {
        for (LONG y = 0; y < kHeight; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint16_t*>(origin_ + static_cast<std::ptrdiff_t>(y) * yPitch_);
            std::copy(row, row + kWidth, out + static_cast<std::ptrdiff_t>(y) * kWidth);
        }
        return;
    }
    // The portrait memory holds logical columns as its rows: turn it in 8 x 8 blocks (both sides are whole
    // multiples of 8). Run r of a block is logical column x + r, its pixels go down the column.
    for (LONG y = 0; y < kHeight; y += 8) {
        for (LONG x = 0; x < kWidth; x += 8) {
            pixelspans::Gather8x8(
                origin_ + static_cast<std::ptrdiff_t>(x) * xPitch_ + static_cast<std::ptrdiff_t>(y) * yPitch_,
                xPitch_, yPitch_, out + static_cast<std::ptrdiff_t>(y) * kWidth + x, kWidth);
        }
    }
}

HRESULT CGapiDisplay::Flip() {
    if (!window_) {
        return GDERR_NOTINITIALIZED;
    }
    if (suspended_) {
        return S_OK;
    }
    platform::Presenter* presenter = platform::GetPresenter(window_);
    if (!presenter) {
        return GDERR_NOTINITIALIZED;
    }
    if (xPitch_ == 2) {
        presenter->Present(reinterpret_cast<const std::uint16_t*>(origin_), kWidth, kHeight, yPitch_);
    } else {
        CopyUpright(upright_.data());
        presenter->Present(upright_.data(), kWidth, kHeight, kWidth * 2);
    }
    return S_OK;
}

HRESULT CGapiDisplay::SuspendDisplay() {
    suspended_ = true;
    return S_OK;
}

HRESULT CGapiDisplay::ResumeDisplay() {
    suspended_ = false;
    return S_OK;
}

HRESULT CGapiDisplay::DeviceToLogical(POINT* point) const {
    if (!point) {
        return E_INVALIDARG;
    }
    platform::Presenter* presenter = window_ ? platform::GetPresenter(window_) : nullptr;
    if (!presenter) {
        point->x = std::clamp<LONG>(point->x, 0, kWidth - 1);
        point->y = std::clamp<LONG>(point->y, 0, kHeight - 1);
        return GDERR_NOTINITIALIZED;
    }
    *point = presenter->WindowToLogical(*point);
    return S_OK;
}

HRESULT CGapiDisplay::CloseDisplay() {
    window_ = nullptr;
    suspended_ = false;
    return S_OK;
}
