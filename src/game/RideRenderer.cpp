/*
 * Draws the bike and its rider by turning nine part pictures to the angles of the model's points,
 * blitting them into off-screen pictures and putting those on the back buffer. The part pictures
 * must be loaded before drawing. Compose then clears what the last drawing covered, places the
 * parts while a dirty rectangle grows around them, and PlacePicture puts only that rectangle on
 * the screen. The rectangles outlive the frame, since the next clear relies on them. A ghost takes
 * the same path with one shared picture and with parts turned to fixed angles, which are kept for
 * later frames.
 */
#include "game/RideRenderer.h"

#include <algorithm>
#include <cmath>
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
    // About a million pixels either way: far outside any picture here, yet small enough that
    // adding a part's width or reach afterwards cannot overflow a LONG.
    constexpr std::int64_t kFar = 1 << 20;
    return static_cast<LONG>(std::clamp(value, -kFar, kFar));
}

// Indexed by Part, so the order must follow the enum: a swapped pair would draw the wrong picture
// without any error.
constexpr const wchar_t* kPartPaths[RideRenderer::kPartCount] = {
    L"gfx/game/wheel_f.bmp", L"gfx/game/wheel_r.bmp", L"gfx/game/frame.bmp",
    L"gfx/game/axis_r.bmp",  L"gfx/game/axis_f.bmp",  L"gfx/game/body.bmp",
    L"gfx/game/fullleg.bmp", L"gfx/game/fullarm.bmp", L"gfx/game/head.bmp",
};

// Hundredths of a degree in a radian, as 18000 / 3.1415: a wheel angle of 2 radians becomes about
// 11459.
constexpr float kRadiansToHundredths = 5729.747f;

void CreatePicture(CGapiSurface& picture, const wchar_t* label) {
    const HRESULT result = picture.CreateSurface(1, RideRenderer::kPictureSize, RideRenderer::kPictureSize);
    errorReporter.ReportLoad(result, label);
    picture.SetColorKey(GAPI_COLORKEY);
}

// angleDegrees(d) in hundredths, in single precision, plus the part's resting offset in double.
DWORD PartAngle(Vector2 d, int offset) {
    const float hundredths = angleDegrees(d) * 100.0f;
    // A sum past a full turn, such as 35000 + 18000 = 53000, goes on as it is, because
    // RotationWord reduces only what does not fit.
    return RideRenderer::RotationWord(static_cast<double>(hundredths) + offset);
}

// Turned about its centre, a part of w x h stays inside the circle through its corners.
LONG Reach(LONG w, LONG h) {
    // Half the diagonal, cut to a whole number, plus 2 pixels of room for that cut and for halves
    // of odd sizes: a 30 x 40 part gives 25 + 2 = 27.
    return static_cast<LONG>(std::sqrt(static_cast<double>(w * w + h * h)) / 2.0) + 2;
}

// The kit's blits go 16 pixels at a time and the rest one by one: a span widened to a multiple of 16 inside
// [0, size) (its extra pixels transparent) is quicker than the narrower one.
void WidenSpan(LONG& left, LONG& right, LONG size) {
    // In a picture of 120, the span 10 to 30 becomes 10 to 42. Near the right edge it grows to the
    // left instead: 100 to 118 becomes 88 to 120. The old span stays covered either way.
    const LONG width = std::min<LONG>((right - left + 15) / 16 * 16, size);
    right = std::min<LONG>(left + width, size);
    left = right - width;
}

}  // namespace

DWORD RideRenderer::RotationWord(double hundredths) {
    std::int64_t value = static_cast<std::int64_t>(hundredths);
    if (value < 0 || value > 0xFFFFFFFFll) {
        // The remainder keeps the sign of a negative value, hence the added turn: -100 stays -100,
        // then becomes 35900.
        value = ((value % 36000) + 36000) % 36000;
    }
    return static_cast<DWORD>(value);
}

Vector2 RideRenderer::PartPosition(Vector2 a, Vector2 b, float along, float across) {
    // Both fractions scale with the distance between the points, so a part keeps its relative
    // place as they move apart: from (0, 0) to (10, 0), 0.35 along and 0 across is (3.5, 0).
    const Vector2 d = b - a;
    return a + d * along + perpendicular(d) * across;
}

void RideRenderer::LoadImages() {
    for (int i = 0; i < kPartCount; ++i) {
        imageLoader.LoadImage(parts[static_cast<std::size_t>(i)], kPartPaths[i], false);
        parts[static_cast<std::size_t>(i)].SetColorKey(GAPI_COLORKEY);
    }
    // Comes after the parts are loaded, and also drops the turned copies made from the former part
    // pictures.
    CreatePictures();
}

void RideRenderer::CreatePictures() {
    CreatePicture(bikePicture, L"<gfx_full_bike>");
    CreatePicture(riderPicture, L"<gfx_full_man>");
    // Nothing is known of a new picture's pixels, so all of it counts as dirty and the next
    // Compose fills it with the colour key.
    bikeDirty = kWholePicture;
    riderDirty = kWholePicture;
    turned.clear();  // the parts may have changed
}

void RideRenderer::FreeImages() {
    for (int i = 0; i < kPartCount; ++i) {
        imageLoader.FreeImage(parts[static_cast<std::size_t>(i)], kPartPaths[i]);
    }
    imageLoader.FreeImage(bikePicture, L"gfx_full_bike");
    imageLoader.FreeImage(riderPicture, L"gfx_full_man");
    turned.clear();
}

const RideRenderer::Turned& RideRenderer::TurnedOnce(Part part, int turn) {
    if (turned.empty()) {
        // All 9 x 72 = 648 slots are made at once and the vector does not grow afterwards, so a
        // returned reference holds until turned is cleared.
        turned = std::vector<Turned>(static_cast<std::size_t>(kPartCount) * kGhostTurns);
    }
    Turned& once = turned[static_cast<std::size_t>(part) * kGhostTurns + static_cast<std::size_t>(turn)];
    if (!once.made) {
        // Set before the work, so a picture that could not be created is not tried again on each
        // frame: its bounds stay empty and DrawPart leaves the part out.
        once.made = true;
        const CGapiSurface& image = parts[static_cast<std::size_t>(part)];
        const LONG w = static_cast<LONG>(image.GetWidth());
        const LONG h = static_cast<LONG>(image.GetHeight());
        const LONG reach = Reach(w, h);
        CGapiSurface& picture = once.picture;
        picture.CreateSurface(0, static_cast<DWORD>(2 * reach), static_cast<DWORD>(2 * reach));
        GapiBltEffects clear{};
        clear.color = GAPI_COLORKEY;
        picture.Blt(nullptr, nullptr, nullptr, BLT_COLORFILL, &clear);
        picture.SetColorKey(GAPI_COLORKEY);
        if (picture.IsEmpty()) {
            return once;
        }
        // The colour key as the surface stores it in 16 bits, read from a corner while the picture
        // holds nothing but the fill. The scan below compares stored pixels, so it needs this
        // form.
        const std::uint16_t key = *picture.PixelAt(0, 0);
        const RECT dest{reach - w / 2, reach - h / 2, reach - w / 2 + w, reach - h / 2 + h};
        GapiBltEffects fx{};
        // One turn is 36000 / 72 = 500 hundredths, so turn 18 is 9000, a quarter turn.
        fx.rotation = static_cast<DWORD>(turn * (36000 / kGhostTurns));
        picture.Blt(&dest, &image, nullptr, BLT_KEYSRC | BLT_ROTATE, &fx);
        // Only the turned part's own pixels are drawn from it.
        RECT bounds{2 * reach, 2 * reach, 0, 0};
        // The bounds start inside out, so the first pixel found sets all four sides. A part
        // without any visible pixel leaves left beyond right, which DrawPart takes as nothing to
        // draw.
        for (LONG y = 0; y < 2 * reach; ++y) {
            for (LONG x = 0; x < 2 * reach; ++x) {
                if (*picture.PixelAt(x, y) != key) {
                    bounds.left = std::min(bounds.left, x);
                    bounds.top = std::min(bounds.top, y);
                    bounds.right = std::max(bounds.right, x + 1);
                    bounds.bottom = std::max(bounds.bottom, y + 1);
                }
            }
        }
        if (bounds.left < bounds.right) {
            WidenSpan(bounds.left, bounds.right, 2 * reach);
        }
        once.bounds = bounds;
        // From the square's corner to the corner of the unturned part; DrawPart subtracts it to
        // find where the square goes.
        once.offsetX = reach - w / 2;
        once.offsetY = reach - h / 2;
    }
    return once;
}

void RideRenderer::DrawPart(CGapiSurface& picture, RECT& used, Part part, Vector2 position, Vector2 reference,
                            DWORD angle, bool turnedOnce) {
    const LONG half = static_cast<LONG>(picture.GetWidth() / 2);
    CGapiSurface& image = parts[static_cast<std::size_t>(part)];
    const LONG w = static_cast<LONG>(image.GetWidth());
    const LONG h = static_cast<LONG>(image.GetHeight());
    RECT dest;
    // The reference falls on the picture's centre: with half 60, reference 100, position 110 and a
    // part 20 wide, left is 110 - 10 - 100 + 60 = 60.
    dest.left = Placed(std::int64_t{xInt(position)} - w / 2 - xInt(reference) + half);
    dest.top = Placed(std::int64_t{yInt(position)} - h / 2 - yInt(reference) + half);
    dest.right = dest.left + w;
    dest.bottom = dest.top + h;
    if (turnedOnce) {
        constexpr DWORD kStep = 36000 / kGhostTurns;
        // Half a step is added to round to the nearest turn, and the last remainder wraps the top:
        // 35900 + 250 = 36150 gives 72, which is turn 0 again.
        const int turn = static_cast<int>(((angle % 36000) + kStep / 2) / kStep) % kGhostTurns;
        const Turned& once = TurnedOnce(part, turn);
        const RECT& b = once.bounds;
        if (b.left >= b.right) {
            return;  // nothing to draw
        }
        const LONG x = dest.left - once.offsetX;
        const LONG y = dest.top - once.offsetY;
        picture.BltFast(x + b.left, y + b.top, &once.picture, &b, BLTFAST_KEYSRC, nullptr);
        used.left = std::min(used.left, x + b.left);
        used.top = std::min(used.top, y + b.top);
        used.right = std::max(used.right, x + b.right);
        used.bottom = std::max(used.bottom, y + b.bottom);
        return;
    }
    GapiBltEffects fx{};
    fx.rotation = angle;
    picture.Blt(&dest, &image, nullptr, BLT_KEYSRC | BLT_ROTATE, &fx);
    // The pixels a turned blit touches are not known here, so the whole square of its reach counts
    // as used. It may run past the picture's edges; clearing and placing both clip it.
    const LONG reach = Reach(w, h);
    const LONG cx = dest.left + w / 2;
    const LONG cy = dest.top + h / 2;
    used.left = std::min(used.left, cx - reach);
    used.top = std::min(used.top, cy - reach);
    used.right = std::max(used.right, cx + reach);
    used.bottom = std::max(used.bottom, cy + reach);
}

void RideRenderer::PlacePicture(CGapiSurface& picture, const RECT& used, Vector2 reference,
                                CGapiSurface& backBuffer, DWORD opacity) {
    const LONG size = static_cast<LONG>(picture.GetWidth());
    // The picture goes where its centre meets the reference on the screen, the counterpart of the
    // offset in DrawPart.
    const LONG sx = Placed(std::int64_t{camera.ToScreenX(reference)} - size / 2);
    const LONG sy = Placed(std::int64_t{camera.ToScreenY(reference)} - size / 2);
    RECT source{std::max<LONG>(used.left, 0), std::max<LONG>(used.top, 0), std::min<LONG>(used.right, size),
                std::min<LONG>(used.bottom, size)};
    if (source.left < source.right) {
        WidenSpan(source.left, source.right, size);
    }
    // Cuts the source to what the screen shows, since dest is derived from it: with sx at -40, the
    // first 40 columns are off the screen and source.left is at least 40.
    source.left = std::max<LONG>(source.left, -sx);
    source.right = std::min<LONG>(source.right, platform::kScreenWidth - sx);
    source.top = std::max<LONG>(source.top, -sy);
    source.bottom = std::min<LONG>(source.bottom, platform::kScreenHeight - sy);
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
    Compose(m, backBuffer, opacity, false);
}

void RideRenderer::DrawGhost(const BikeModel& m, CGapiSurface& backBuffer, DWORD opacity) {
    Compose(m, backBuffer, opacity, true);
}

void RideRenderer::Compose(const BikeModel& m, CGapiSurface& backBuffer, DWORD opacity, bool turnedOnce) {
    // Only what the last drawing covered needs clearing.
    GapiBltEffects clear{};
    clear.color = GAPI_COLORKEY;
    const auto clearUsed = [&](CGapiSurface& picture, RECT& dirty) {
        const LONG size = static_cast<LONG>(picture.GetWidth());
        RECT inside{std::max<LONG>(dirty.left, 0), std::max<LONG>(dirty.top, 0),
                    std::min<LONG>(dirty.right, size), std::min<LONG>(dirty.bottom, size)};
        if (inside.left < inside.right && inside.top < inside.bottom) {
            picture.Blt(&inside, nullptr, nullptr, BLT_COLORFILL, &clear);
        }
        // Inside out, so that the first part drawn sets the rectangle. This must follow the fill,
        // which still needs the old extent.
        dirty = RECT{size, size, 0, 0};
    };
    const Vector2 bikeRef = PartPosition(m.rearFramePoint.position, m.frontFramePoint.position, 0.35f, 0.3f);
    const Vector2 hip = m.hipPoint.position;
    // A ghost goes into one picture, blended once: bike and rider together, about the bike's reference.
    if (turnedOnce && ghostPicture.IsEmpty()) {
        ghostPicture.CreateSurface(0, kGhostPictureSize, kGhostPictureSize);
        ghostPicture.SetColorKey(GAPI_COLORKEY);
        ghostDirty = RECT{0, 0, kGhostPictureSize, kGhostPictureSize};
    }
    // For a ghost, bike and rider name the same picture and the same rectangle, so one clear
    // serves both and the rider's parts extend the bike's extent.
    CGapiSurface& bike = turnedOnce ? ghostPicture : bikePicture;
    CGapiSurface& rider = turnedOnce ? ghostPicture : riderPicture;
    RECT& bikeUsed = turnedOnce ? ghostDirty : bikeDirty;
    RECT& riderUsed = turnedOnce ? ghostDirty : riderDirty;
    const Vector2 riderRef = turnedOnce ? bikeRef : hip;
    clearUsed(bike, bikeUsed);
    if (!turnedOnce) {
        clearUsed(rider, riderUsed);
    }

    const float rearSpin = m.rearWheel.angle * kRadiansToHundredths;
    const float frontSpin = m.frontWheel.angle * kRadiansToHundredths;
    // Later parts cover earlier ones, so the order of these calls is the layering: wheels at the
    // bottom, then rear axle, frame and front axle.
    DrawPart(bike, bikeUsed, kRearWheel, m.rearWheel.position, bikeRef, RotationWord(rearSpin), turnedOnce);
    DrawPart(bike, bikeUsed, kFrontWheel, m.frontWheel.position, bikeRef, RotationWord(frontSpin),
             turnedOnce);
    DrawPart(bike, bikeUsed, kRearAxle,
             PartPosition(m.rearWheel.position, m.centrePoint.position, 0.35f, 0.0f), bikeRef,
             PartAngle(m.rearWheel.position - m.centrePoint.position, 18000), turnedOnce);
    DrawPart(bike, bikeUsed, kFrame, bikeRef, bikeRef,
             PartAngle(m.frontFramePoint.position - m.rearFramePoint.position, 2000), turnedOnce);
    DrawPart(bike, bikeUsed, kFrontAxle,
             PartPosition(m.frontWheel.position, m.frontFramePoint.position, 0.2f, -0.05f), bikeRef,
             PartAngle(m.frontWheel.position - m.frontFramePoint.position, 29500), turnedOnce);

    // The rider covers the bike.
    const Vector2 head = m.headPoint.position;
    // A fraction above 1 goes beyond the second point: the head's picture is centred 0.3 of the
    // hip-to-head distance past the head point.
    DrawPart(rider, riderUsed, kHead, PartPosition(hip, head, 1.3f, 0.0f), riderRef,
             PartAngle(hip - head, 23000), turnedOnce);
    DrawPart(rider, riderUsed, kBody, PartPosition(hip, head, 0.6f, -0.1f), riderRef,
             PartAngle(hip - head, 23500), turnedOnce);
    DrawPart(rider, riderUsed, kLeg, PartPosition(hip, m.footPoint.position, 0.45f, 0.0f), riderRef,
             PartAngle(hip - m.footPoint.position, 10000), turnedOnce);
    DrawPart(rider, riderUsed, kArm, PartPosition(head, m.handPoint.position, 0.4f, 0.0f), riderRef,
             PartAngle(head - m.handPoint.position, 13000), turnedOnce);

    PlacePicture(bike, bikeUsed, bikeRef, backBuffer, opacity);
    // A ghost's rider already went out with the bike in the call above; putting it again would
    // blend it twice.
    if (!turnedOnce) {
        PlacePicture(rider, riderUsed, hip, backBuffer, opacity);
    }
}
