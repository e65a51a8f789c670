#include "physics/Track.h"

#include <cwchar>
#include <string>

#include "app/ErrorReporter.h"
#include "physics/Camera.h"
#include "platform/ImageCodec.h"
#include "platform/LogicalScreen.h"
#include "platform/Paths.h"

namespace {

constexpr LONG kScreenWidth = platform::kScreenWidth;
constexpr LONG kScreenHeight = platform::kScreenHeight;
constexpr std::size_t kBuiltInPathLength = 32;

class ReportingImageLoader : public TrackImageLoader {
  public:
    HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool /*ditherAllowed*/) override {
        const HRESULT result = surface.CreateSurface(path);
        errorReporter.ReportLoad(result, path);
        return result;
    }
    HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) override {
        const HRESULT result = surface.CreateSurface(0, 0, 0);
        errorReporter.ReportRelease(result, label);
        return result;
    }
};

TrackImageLoader& DefaultLoader() {
    static ReportingImageLoader loader;
    return loader;
}

}  // namespace

Track::Track() : loader_(&DefaultLoader()) {}

Track::~Track() = default;

void Track::SetImageLoader(TrackImageLoader* loader) {
    loader_ = loader != nullptr ? loader : &DefaultLoader();
}

void Track::Load(const TrackFiles& record) {
    const bool builtIn = record.trackNumber != -1;
    wchar_t alpha[kBuiltInPathLength];
    wchar_t back[kBuiltInPathLength];
    wchar_t fore[kBuiltInPathLength];
    const wchar_t* alphaPath = record.alphaPath;
    const wchar_t* backPath = record.backPath;
    const wchar_t* forePath = record.forePath;
    if (builtIn) {
        std::swprintf(alpha, kBuiltInPathLength, L"tracks/track%d_alpha.png", record.trackNumber);
        std::swprintf(back, kBuiltInPathLength, L"tracks/track%d_back.jpg", record.trackNumber);
        std::swprintf(fore, kBuiltInPathLength, L"tracks/track%d_fore.png", record.trackNumber);
        alphaPath = alpha;
        backPath = back;
        forePath = fore;
    }

    // The collision mask is read as loaded (never dithered): its blue channel is the grip.
    LoadLayer(maskLayer, alphaPath, false);
    const int width = static_cast<int>(maskLayer.GetWidth());
    const int height = static_cast<int>(maskLayer.GetHeight());
    camera.worldWidth = width;
    camera.worldHeight = height;
    GapiBufferDesc desc;
    if (!maskLayer.IsEmpty() && SUCCEEDED(maskLayer.GetBuffer(&desc))) {
        Build(desc.buffer, width, height, desc.xPitch, desc.yPitch);
        maskLayer.ReleaseBuffer();
    } else {
        Build(static_cast<const std::uint8_t*>(nullptr), 0, 0, 0, 0);
    }
    // A mask that loaded but marks no column has no start and no finish: the ride could never end, so the
    // track is refused. A mask that failed to load has been reported already.
    if (HasColumns() && StartX() == -1) {
        const std::wstring line = std::wstring(alphaPath) + L" has no start marker";
        errorReporter.SetError(line.c_str(), L"Please reinstall the software");
    }
    loader_->FreeImage(maskLayer, L"collision_track");

    LoadLayer(backgroundLayer, backPath, builtIn);
    LoadLayer(visibleLayer, forePath, false);
    visibleLayer.SetColorKey(GAPI_COLORKEY);
}

void Track::LoadLayer(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed) {
    int width = 0;
    int height = 0;
    if (platform::ReadImageSize(platform::ResolveDevicePath(std::wstring_view(path)), &width, &height) &&
        (width > kMaxWidth || height > kMaxHeight)) {
        surface.CreateSurface(0, 0, 0);
        errorReporter.ReportLoad(E_OUTOFMEMORY, path);  // as the kit says of pictures beyond its largest side
        return;
    }
    loader_->LoadImage(surface, path, ditherAllowed);
}

void Track::Unload() {
    ClearColumns();
    loader_->FreeImage(visibleLayer, L"visible_track");
    loader_->FreeImage(backgroundLayer, L"background_track");
}

void Track::Draw(CGapiSurface& screen) {
    const LONG cx = camera.OffsetX();
    const LONG cy = camera.OffsetY();
    const LONG bx = static_cast<LONG>(static_cast<float>(cx) * 0.5f);
    const LONG by = static_cast<LONG>(static_cast<float>(cy) * 0.5f);
    const RECT back{bx, by, bx + kScreenWidth, by + kScreenHeight};
    screen.BltFast(0, 0, &backgroundLayer, &back, 0, nullptr);
    if (cy + kScreenHeight > 0) {
        const RECT fore{cx, cy, cx + kScreenWidth, cy + kScreenHeight};
        screen.BltFast(0, 0, &visibleLayer, &fore, BLTFAST_KEYSRC, nullptr);
    }
}
