#pragma once
// Composes the bike and its rider each frame from part pictures rotated along the model's points: the
// bike parts into one 120 x 120 picture, the rider parts into another, and both onto the back buffer.

#include <array>
#include <cstdint>

#include "drawkit/CGapiSurface.h"
#include "physics/Vector2.h"

class BikeModel;

class RideRenderer {
  public:
    static constexpr int kPictureSize = 120;
    static constexpr int kHalf = kPictureSize / 2;

    enum Part {
        kFrontWheel,
        kRearWheel,
        kFrame,
        kRearAxle,
        kFrontAxle,
        kBody,
        kLeg,
        kArm,
        kHead,
        kPartCount
    };

    RideRenderer() = default;
    RideRenderer(const RideRenderer&) = delete;
    RideRenderer& operator=(const RideRenderer&) = delete;

    // The nine part pictures, then the two composed pictures.
    void LoadImages();
    void FreeImages();
    // The two 120 x 120 pictures the parts are composed into; creation failures are reported.
    void CreatePictures();
    // Redraws both pictures from the model and puts them on the back buffer at the camera's offset, blended
    // at opacity (0 to 255) when it is below 255.
    void DrawBikeAndRider(const BikeModel& model, CGapiSurface& backBuffer, DWORD opacity = 255);

    // The rotation word of a blit: hundredths of a degree as an unsigned value. A value that does not
    // fit (a wheel turned backwards) is reduced to the same rotation in 0 to 35999.
    static DWORD RotationWord(double hundredths);

    // The point at along (B - A) plus across a quarter turn of (B - A) from A.
    static Vector2 PartPosition(Vector2 a, Vector2 b, float along, float across);

    std::array<CGapiSurface, kPartCount> parts;
    CGapiSurface bikePicture;
    CGapiSurface riderPicture;

  private:
    void DrawPart(CGapiSurface& picture, Part part, Vector2 position, Vector2 reference, DWORD angle);
    void PlacePicture(CGapiSurface& picture, Vector2 reference, CGapiSurface& backBuffer, DWORD opacity);
};
