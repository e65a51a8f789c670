#pragma once
// Composes the bike and its rider each frame from part pictures rotated along the model's points: the
// bike parts into one 120 x 120 picture, the rider parts into another, and both onto the back buffer.

#include <array>
#include <cstdint>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "physics/Vector2.h"

class BikeModel;

class RideRenderer {
  public:
    static constexpr int kPictureSize = 120;
    static constexpr int kHalf = kPictureSize / 2;
    // The angles a ghost's parts are turned to: every 5 degrees.
    static constexpr int kGhostTurns = 72;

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
    // The same for a ghost, at a fraction of the cost: each part turned to the nearest of kGhostTurns
    // angles, each of which is turned once and kept until the part pictures change.
    void DrawGhost(const BikeModel& model, CGapiSurface& backBuffer, DWORD opacity);

    // The rotation word of a blit: hundredths of a degree as an unsigned value. A value that does not
    // fit (a wheel turned backwards) is reduced to the same rotation in 0 to 35999.
    static DWORD RotationWord(double hundredths);

    // The point at along (B - A) plus across a quarter turn of (B - A) from A.
    static Vector2 PartPosition(Vector2 a, Vector2 b, float along, float across);

    std::array<CGapiSurface, kPartCount> parts;
    CGapiSurface bikePicture;
    CGapiSurface riderPicture;

  private:
    void Compose(const BikeModel& model, CGapiSurface& backBuffer, DWORD opacity, bool turnedOnce);
    // used grows by the square a part can cover, whatever its turn. turnedOnce: the nearest kept turn.
    void DrawPart(CGapiSurface& picture, RECT& used, Part part, Vector2 position, Vector2 reference,
                  DWORD angle, bool turnedOnce);
    // A part turned once: about the centre of a square of twice its reach, the part's rectangle offset in it,
    // and the bounds of its own pixels there.
    struct Turned {
        bool made = false;
        CGapiSurface picture;
        RECT bounds{0, 0, 0, 0};
        LONG offsetX = 0;
        LONG offsetY = 0;
    };
    // The part turned to turn * 360 / kGhostTurns degrees.
    const Turned& TurnedOnce(Part part, int turn);
    // Only the used part of the picture is put: the rest is transparent.
    void PlacePicture(CGapiSurface& picture, const RECT& used, Vector2 reference, CGapiSurface& backBuffer,
                      DWORD opacity);

    std::vector<Turned> turned;  // kGhostTurns per part, made when first drawn; empty: none yet
    // What the last drawing covered of each picture (all of a new one), cleared before the next.
    static constexpr RECT kWholePicture{0, 0, kPictureSize, kPictureSize};
    RECT bikeDirty = kWholePicture;
    RECT riderDirty = kWholePicture;
    // A ghost's bike and rider together, made when first drawn.
    static constexpr int kGhostPictureSize = 2 * kPictureSize;
    CGapiSurface ghostPicture;
    RECT ghostDirty{0, 0, kGhostPictureSize, kGhostPictureSize};
};
