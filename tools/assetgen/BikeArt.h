#pragma once

#include <array>

#include "Canvas.h"
#include "Theme.h"

namespace assetgen {

struct Vec {
    double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s};
}

// The model points the game places its part pictures by (track pixels, y down).
struct BikePose {
    Vec rearWheel, frontWheel, centre, frontFrame, rearFrame, head, hip, foot, hand;
    double rearWheelAngle = 0, frontWheelAngle = 0;  // radians
};

BikePose restingPose();             // the placement of a fresh bike, centre point at (0, 0)
BikePose leaningPose(double lean);  // lean -1 (back) .. 1 (forward), bike level
BikePose crashedPose();             // bike on its side, rider thrown off
BikePose rotated(const BikePose& p, double degrees, Vec about);  // the whole bike turned
BikePose moved(const BikePose& p, Vec by);

enum class Part { RearWheel, FrontWheel, RearAxle, Frame, FrontAxle, Head, Body, Leg, Arm };
constexpr std::array<Part, 9> kPartsInDrawingOrder = {Part::RearWheel, Part::FrontWheel, Part::RearAxle,
                                                      Part::Frame,     Part::FrontAxle,  Part::Head,
                                                      Part::Body,      Part::Leg,        Part::Arm};
const char* partFile(Part part);

// Where the game puts a part for a pose, and its rotation in degrees (clockwise on the screen).
struct Placement {
    Vec position;
    double degrees;
};
Placement placePart(Part part, const BikePose& pose);

class BikeArt {
  public:
    explicit BikeArt(const Theme& theme) : theme_(theme) {}
    // The part picture in its resting pose, transparent around it.
    Image partPicture(Part part) const;
    // Draws the bike and rider for a pose in track coordinates through the current cairo matrix,
    // composing the parts exactly as the game places them.
    void drawBike(cairo_t* cr, const BikePose& pose) const;

    // One part's resting geometry, in track coordinates of the resting pose.
    void drawPart(cairo_t* cr, Part part) const;

  private:
    const Theme& theme_;
};

}  // namespace assetgen
