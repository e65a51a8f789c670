#include "game/RideRenderer.h"

#include <algorithm>
#include <cstdint>

#include "app/ErrorReporter.h"
#include "physics/BikeModel.h"
#include "physics/Camera.h"
#include "platform/LogicalScreen.h"
#include "toolkit/ImageLoader.h"

namespace {

// A bike that flies apart (adjustments far outside the sliders' range, from a hand-edited main.cfg) can stand
// at any float, whose whole part the conversion leaves at the 32-bit ends. Placement arithmetic is done in 64
// bits and kept to a range the kit takes; a part that far out simply lands outside its picture.
LONG Placed(std::int64_t value) {
    constexpr std::int64_t kFar = 1 << 20;
    return static_cast<LONG>(std::clamp(value, -kFar, kFar));
}

constexpr const wchar_t* kPartPaths[RideRenderer::kPartCount] = {
    L"gfx/game/wheel_f.bmp", L"gfx/game/wheel_r.bmp", L"gfx/game/frame.bmp",
    L"gfx/game/axis_r.bmp",  L"gfx/game/axis_f.bmp",  L"gfx/game/body.bmp",
    L"gfx/game/fullleg.bmp", L"gfx/game/fullarm.bmp", L"gfx/game/head.bmp",
};

constexpr float kRadiansToHundredths = 5729.747f;

void CreatePicture(CGapiSurface& picture, const wchar_t* label) {
    const HRESULT result = picture.CreateSurface(1, RideRenderer::kPictureSize, RideRenderer::kPictureSize);
    errorReporter.ReportLoad(result, label);
    picture.SetColorKey(GAPI_COLORKEY);
}

// angleDegrees(d) in hundredths, in single precision, plus the part's resting offset in double.
DWORD PartAngle(Vector2 d, int offset) {
    const float hundredths = angleDegrees(d) * 100.0f;
    return RideRenderer::RotationWord(static_cast<double>(hundredths) + offset);
}

}  // namespace

DWORD RideRenderer::RotationWord(double hundredths) {
    std::int64_t value = static_cast<std::int64_t>(hundredths);
    if (value < 0 || value > 0xFFFFFFFFll) {
        value = ((value % 36000) + 36000) % 36000;
    }
    return static_cast<DWORD>(value);
}

Vector2 RideRenderer::PartPosition(Vector2 a, Vector2 b, float along, float across) {
    const Vector2 d = b - a;
    return a + d * along + perpendicular(d) * across;
}

void RideRenderer::LoadImages() {
    for (int i = 0; i < kPartCount; ++i) {
        imageLoader.LoadImage(parts[static_cast<std::size_t>(i)], kPartPaths[i], false);
        parts[static_cast<std::size_t>(i)].SetColorKey(GAPI_COLORKEY);
    }
    CreatePictures();
}

void RideRenderer::CreatePictures() {
    CreatePicture(bikePicture, L"<gfx_full_bike>");
    CreatePicture(riderPicture, L"<gfx_full_man>");
}

void RideRenderer::FreeImages() {
    for (int i = 0; i < kPartCount; ++i) {
        imageLoader.FreeImage(parts[static_cast<std::size_t>(i)], kPartPaths[i]);
    }
    imageLoader.FreeImage(bikePicture, L"gfx_full_bike");
    imageLoader.FreeImage(riderPicture, L"gfx_full_man");
}

void RideRenderer::DrawPart(CGapiSurface& picture, Part part, Vector2 position, Vector2 reference,
                            DWORD angle) {
    CGapiSurface& image = parts[static_cast<std::size_t>(part)];
    const LONG w = static_cast<LONG>(image.GetWidth());
    const LONG h = static_cast<LONG>(image.GetHeight());
    RECT dest;
    dest.left = Placed(std::int64_t{xInt(position)} - w / 2 - xInt(reference) + kHalf);
    dest.top = Placed(std::int64_t{yInt(position)} - h / 2 - yInt(reference) + kHalf);
    dest.right = dest.left + w;
    dest.bottom = dest.top + h;
    GapiBltEffects fx{};
    fx.rotation = angle;
    picture.Blt(&dest, &image, nullptr, BLT_KEYSRC | BLT_ROTATE, &fx);
}

void RideRenderer::PlacePicture(CGapiSurface& picture, Vector2 reference, CGapiSurface& backBuffer,
                                DWORD opacity) {
    const LONG sx = Placed(std::int64_t{camera.ToScreenX(reference)} - kHalf);
    const LONG sy = Placed(std::int64_t{camera.ToScreenY(reference)} - kHalf);
    RECT source{0, 0, kPictureSize, kPictureSize};
    if (sx < 0) {
        source.left = -sx;
    }
    if (sx + kPictureSize > platform::kScreenWidth) {
        source.right = platform::kScreenWidth - sx;
    }
    if (sy < 0) {
        source.top = -sy;
    }
    if (sy + kPictureSize > platform::kScreenHeight) {
        source.bottom = platform::kScreenHeight - sy;
    }
    if (source.left >= source.right || source.top >= source.bottom) {
        return;  // wholly off the screen
    }
    RECT dest{sx + source.left, sy + source.top, sx + source.right, sy + source.bottom};
    if (opacity >= 255) {
        backBuffer.Blt(&dest, &picture, &source, BLT_KEYSRC, nullptr);
        return;
    }
    GapiBltEffects fx{};
    fx.opacity = opacity;
    backBuffer.Blt(&dest, &picture, &source, BLT_KEYSRC | BLT_OPACITY, &fx);
}

void RideRenderer::DrawBikeAndRider(const BikeModel& m, CGapiSurface& backBuffer, DWORD opacity) {
    GapiBltEffects clear{};
    clear.color = GAPI_COLORKEY;
    bikePicture.Blt(nullptr, nullptr, nullptr, BLT_COLORFILL, &clear);
    riderPicture.Blt(nullptr, nullptr, nullptr, BLT_COLORFILL, &clear);

    const Vector2 bikeRef = PartPosition(m.rearFramePoint.position, m.frontFramePoint.position, 0.35f, 0.3f);
    const float rearSpin = m.rearWheel.angle * kRadiansToHundredths;
    const float frontSpin = m.frontWheel.angle * kRadiansToHundredths;
    DrawPart(bikePicture, kRearWheel, m.rearWheel.position, bikeRef, RotationWord(rearSpin));
    DrawPart(bikePicture, kFrontWheel, m.frontWheel.position, bikeRef, RotationWord(frontSpin));
    DrawPart(bikePicture, kRearAxle, PartPosition(m.rearWheel.position, m.centrePoint.position, 0.35f, 0.0f),
             bikeRef, PartAngle(m.rearWheel.position - m.centrePoint.position, 18000));
    DrawPart(bikePicture, kFrame, bikeRef, bikeRef,
             PartAngle(m.frontFramePoint.position - m.rearFramePoint.position, 2000));
    DrawPart(bikePicture, kFrontAxle,
             PartPosition(m.frontWheel.position, m.frontFramePoint.position, 0.2f, -0.05f), bikeRef,
             PartAngle(m.frontWheel.position - m.frontFramePoint.position, 29500));

    const Vector2 hip = m.hipPoint.position;
    const Vector2 head = m.headPoint.position;
    DrawPart(riderPicture, kHead, PartPosition(hip, head, 1.3f, 0.0f), hip, PartAngle(hip - head, 23000));
    DrawPart(riderPicture, kBody, PartPosition(hip, head, 0.6f, -0.1f), hip, PartAngle(hip - head, 23500));
    DrawPart(riderPicture, kLeg, PartPosition(hip, m.footPoint.position, 0.45f, 0.0f), hip,
             PartAngle(hip - m.footPoint.position, 10000));
    DrawPart(riderPicture, kArm, PartPosition(head, m.handPoint.position, 0.4f, 0.0f), hip,
             PartAngle(head - m.handPoint.position, 13000));

    // The rider covers the bike.
    PlacePicture(bikePicture, bikeRef, backBuffer, opacity);
    PlacePicture(riderPicture, hip, backBuffer, opacity);
}
