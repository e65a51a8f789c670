#include "menus/MoviePlayer.h"

#include <cstdlib>
#include <cstring>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiDisplayProperties.h"
#include "game/Settings.h"
#include "platform/Paths.h"

MoviePlayer::MoviePlayer() = default;

MoviePlayer::~MoviePlayer() {
    Close();
}

void MoviePlayer::Open(const wchar_t* path) {
    Close();
    file.reset(std::fopen(platform::ResolveDevicePath(std::wstring_view(path)).c_str(), "rb"));
    if (!file) {
        errorReporter.SetError(L"Intro movie not found", L"Please reinstall the software");
        return;
    }
    // The picture is turned onto the portrait display one way or the other, depending on the hand.
    const GapiDisplayProperties display = GXGetDisplayProperties();
    layout = FrameLayout::ForDisplay(display.xPitch, display.yPitch, settings.right_handed);
    if (!decoder.Open(file.get(), movieInfo, layout)) {
        errorReporter.SetError(L"Could not open intro movie", ErrorReporter::kSupportLine);
    }
}

void MoviePlayer::RenderFrame(CGapiSurface& backBuffer) {
    if (finished.load(std::memory_order_relaxed)) {
        return;
    }
    GapiBufferDesc desc;
    if (backBuffer.GetBuffer(&desc) < 0) {
        errorReporter.SetError(L"could not access the fucking backbuffer", ErrorReporter::kSupportLine);
        return;
    }
    BYTE* lowest = desc.buffer;
    if (desc.xPitch < 0) {
        lowest += static_cast<std::ptrdiff_t>(desc.width - 1) * desc.xPitch;
    }
    if (desc.yPitch < 0) {
        lowest += static_cast<std::ptrdiff_t>(desc.height - 1) * desc.yPitch;
    }
    // The bytes from the lowest to the highest pixel of the buffer: a picture laid out for another display
    // would run past them, so it is not copied.
    const std::size_t span = static_cast<std::size_t>(std::abs(desc.xPitch)) * (desc.width - 1) +
                             static_cast<std::size_t>(std::abs(desc.yPitch)) * (desc.height - 1) + 2;
    const std::uint16_t* picture = nullptr;
    if (decoder.NextFrame(picture)) {
        if (layout.frameBytes <= span) {
            std::memcpy(lowest, picture, layout.frameBytes);
        }
    } else {
        finished.store(true, std::memory_order_relaxed);
    }
    backBuffer.ReleaseBuffer();
}

void MoviePlayer::Close() {
    decoder.Close();
    file.reset();
}
