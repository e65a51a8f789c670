#pragma once
// Horizontal slider: an empty bar above a full bar, the full one shown up to the value (0 to 1).

#include <atomic>
#include <cstdint>

#include "core/EventSource.h"
#include "drawkit/CGapiSurface.h"
#include "toolkit/GuiElement.h"

class QRV_GuiSlider : public GuiElement {
  public:
    QRV_GuiSlider(int x, int y);

    void Unload() override;
    void Draw(CGapiSurface& target, DWORD flags) override;
    void StylusDown(int x, int y) override;
    void StylusUp(int, int) override {}
    virtual void LoadImage(const wchar_t* path);

    // Both rows at the slider's place with the given blit flags and effects; the fade effect blends
    // through it.
    void DrawRows(CGapiSurface& target, DWORD flags, const GapiBltEffects* fx);

    EventSource<double> moved;
    std::atomic<double> value{0.0};
    CGapiSurface picture;
    std::uint32_t rowHeight = 0;
};
