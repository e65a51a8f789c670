#include "physics/Track.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "app/ErrorReporter.h"
#include "drawkit/PictureRows.h"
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
    HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool /*ditherAllowed*/, DWORD width,
                      DWORD height) override {
        const HRESULT result = surface.CreateSurface(
            path, platform::DecodePart{static_cast<int>(width), static_cast<int>(height)});
        errorReporter.ReportLoad(result, path);
        return result;
    }
    HRESULT LoadImage(TiledSurface& layer, const wchar_t* path) override {
        const HRESULT result = layer.CreateSurface(path);
        errorReporter.ReportLoad(result, path);
        return result;
    }
    HRESULT ReadRows(const wchar_t* path, const platform::RowsFor565& rows) override {
        const HRESULT result = ReadPictureRows(path, rows);
        errorReporter.ReportLoad(result, path);
        return result;
    }
    HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) override {
        const HRESULT result = surface.CreateSurface(0, 0, 0);
        errorReporter.ReportRelease(result, label);
        return result;
    }
    HRESULT FreeImage(TiledSurface& layer, const wchar_t* label) override {
        const HRESULT result = layer.CreateSurface(0, 0, 0);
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

    // The collision mask is read as it comes (never dithered): its blue channel is the grip. Only the
    // column table is kept; a mask that fails to load, even part of the way, leaves no table.
    camera.worldWidth = 0;
    camera.worldHeight = 0;
    platform::RowsFor565 rows;
    rows.begin = [this](int width, int height) {
        BeginRows(width, height);
        camera.worldWidth = width;
        camera.worldHeight = height;
        return platform::DecodeResult::Ok;
    };
    rows.row = [this](int y, const std::uint16_t* row) { AddRow(y, row); };
    if (!RefusedForItsSize(alphaPath) && SUCCEEDED(loader_->ReadRows(alphaPath, rows))) {
        FinishRows();
    } else {
        BeginRows(0, 0);
        FinishRows();
        camera.worldWidth = 0;
        camera.worldHeight = 0;
    }
    // A mask that loaded but marks no column has no start and no finish: the ride could never end, so the
    // track is refused. A mask that failed to load has been reported already.
    if (HasColumns() && StartX() == -1) {
        const std::wstring line = std::wstring(alphaPath) + L" has no start marker";
        errorReporter.SetError(line.c_str(), L"Please reinstall the software");
    }

    if (RefusedForItsSize(backPath)) {
        backgroundLayer.CreateSurface(0, 0, 0);
    } else {
        loader_->LoadImage(backgroundLayer, backPath, builtIn, BackgroundWidthShown(camera.worldWidth),
                           BackgroundHeightShown(camera.worldHeight));
    }
    if (RefusedForItsSize(forePath)) {
        visibleLayer.CreateSurface(0, 0, 0);
    } else {
        loader_->LoadImage(visibleLayer, forePath);
    }
    visibleLayer.SetColorKey(GAPI_COLORKEY);
}

bool Track::RefusedForItsSize(const wchar_t* path) {
    int width = 0;
    int height = 0;
    if (platform::ReadImageSize(platform::ResolveDevicePath(std::wstring_view(path)), &width, &height) &&
        (width > kMaxWidth || height > kMaxHeight)) {
        errorReporter.ReportLoad(E_OUTOFMEMORY, path);  // as the kit says of pictures beyond its largest side
        return true;
    }
    return false;
}

// The camera's left edge goes from 0 to width - 320 (less for a track narrower than the screen), so the
// background's from 0 to (width - 320) / 2, and the screen shows 320 columns from there.
DWORD Track::BackgroundWidthShown(int trackWidth) {
    return static_cast<DWORD>(std::max(trackWidth - kScreenWidth, 0) / 2 + kScreenWidth);
}

DWORD Track::BackgroundHeightShown(int trackHeight) {
    return static_cast<DWORD>(std::max(trackHeight - kScreenHeight, 0) / 2 + kScreenHeight);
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
        visibleLayer.BltTo(screen, 0, 0, &fore, BLTFAST_KEYSRC);
    }
}
