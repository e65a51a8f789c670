#pragma once
// The display: owns the back buffer and hands each finished frame to the window's presenter.
// Display mode 1 keeps an upright 320 x 240 buffer; modes 2 and 3 keep the memory order of a portrait 240 x
// 320 handheld screen held landscape (left and right hand), so the back buffer's pitches come out as:
//   mode 1: xPitch  2,   yPitch 640   logical (x, y) at physical (x, y) of a 320-wide buffer
//   mode 2: xPitch -480, yPitch 2     logical (x, y) at physical column y, row 319 - x
//   mode 3: xPitch  480, yPitch -2    logical (x, y) at physical column 239 - y, row x
// The presenter always shows the logical picture upright.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiTypes.h"
#include "platform/Window.h"

class CGapiDisplay {
  public:
    CGapiDisplay();
    ~CGapiDisplay();
    CGapiDisplay(const CGapiDisplay&) = delete;
    CGapiDisplay& operator=(const CGapiDisplay&) = delete;

    // Attaches to the window's presenter; flags are accepted as given. E_INVALIDARG without a window.
    HRESULT OpenDisplay(HWND window, DWORD flags);
    // 1, 2 or 3 (see above); E_INVALIDARG otherwise. A new buffer replaces the old one: fetch the back buffer
    // again afterwards. Allowed before OpenDisplay.
    HRESULT SetDisplayMode(DWORD mode);
    DWORD GetDisplayMode() const { return mode_; }
    // Makes surface a view onto the back buffer. 0xC8660140 before OpenDisplay.
    HRESULT GetBackBuffer(CGapiSurface* surface);
    // Presents the back buffer (nothing while suspended). 0xC8660140 before OpenDisplay.
    HRESULT Flip();
    HRESULT SuspendDisplay();
    HRESULT ResumeDisplay();
    bool IsSuspended() const { return suspended_; }
    // A window pixel (as the stylus messages carry it) to the logical screen, through the presenter's scale
    // and letterbox; points outside the picture are clamped to its edge.
    HRESULT DeviceToLogical(POINT* point) const;
    HRESULT CloseDisplay();
    bool IsOpen() const { return window_ != nullptr; }

    // The back buffer as the presenter shows it: upright 320 x 240, row after row.
    void CopyUpright(std::uint16_t* out) const;

  private:
    void AllocateBuffer();

    HWND window_ = nullptr;
    DWORD mode_ = DISPLAY_MODE_LANDSCAPE;
    std::atomic<bool> suspended_ = false;  // set on the main thread, read by Flip on the frame thread
    std::shared_ptr<std::uint16_t[]> memory_;
    BYTE* origin_ = nullptr;
    LONG xPitch_ = 0;
    LONG yPitch_ = 0;
    std::vector<std::uint16_t> upright_;  // Flip's staging copy in modes 2 and 3
};
