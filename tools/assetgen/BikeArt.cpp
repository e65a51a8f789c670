/*
 * Draws a motorbike and its rider from nine parts, as separate pictures or as a whole bike in a
 * given pose. A pose is a set of points; placePart turns two of them, or a wheel's centre and
 * spin, into one part's position and angle. drawPart holds the shapes in fixed coordinates that
 * match restingPose, so a change to one needs a change to the other. partPicture turns a part back
 * by its resting angle onto a small canvas, while drawBike carries it from its resting placement
 * to the pose's. Parts are moved and turned but not stretched.
 */
#include "BikeArt.h"

#include <cmath>

namespace assetgen {

namespace {

// Slightly above 180 / pi, so half a turn comes out at about 180.005 degrees. The way back to
// radians for cairo uses M_PI / 180 instead.
constexpr double kRadToDeg = 57.29747;  // the game's own factor

// With y pointing down the angle grows clockwise on the screen: {0, 1} gives about 90. atan2
// returns negative angles for the upper half, which are lifted by 360, and a zero vector gives 0.
double angleOf(Vec v) {
    double a = std::atan2(v.y, v.x) * kRadToDeg;
    return a < 0 ? a + 360 : a;
}
// A quarter turn clockwise on the screen, {1, 0} to {0, 1}, with the length kept.
Vec perp(Vec v) {
    return {-v.y, v.x};
}
// Both t and across are fractions of the distance from a to b, so the result scales and turns with
// the two points. A t above 1 goes past b, and a negative across goes to the other side of the
// segment.
Vec along(Vec a, Vec b, double t, double across) {
    return a + (b - a) * t + perp(b - a) * across;
}

struct PartBox {
    int w, h;
};
// Picture sizes in pixels; whatever falls outside is lost from the part's picture. Keep them even,
// because partPicture halves them as integers to find the centre. A new part needs a case here and
// in partFile, placePart and drawPart, and an entry in kPartsInDrawingOrder.
PartBox partBox(Part part) {
    switch (part) {
        case Part::RearWheel:
        case Part::FrontWheel:
            return {24, 24};
        case Part::RearAxle:
            return {18, 8};
        case Part::Frame:
            return {48, 34};
        case Part::FrontAxle:
            return {26, 26};
        case Part::Head:
            return {16, 16};
        case Part::Body:
            return {16, 26};
        case Part::Leg:
            return {22, 38};
        case Part::Arm:
            return {22, 26};
    }
    return {0, 0};
}

// Strokes whatever path is current, so callers must have filled or stroked their own shapes
// before. The round caps reach half the width beyond a and b.
void line(cairo_t* cr, Vec a, Vec b, double width, const Colour& c) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, c);
    cairo_stroke(cr);
}

// A limb: dark outline first, then the colour, so that parts read against each other.
void limb(cairo_t* cr, std::initializer_list<Vec> pts, double width, const Colour& fill, const Colour& edge) {
    // cairo_stroke clears the path, so the second pass has to build it again.
    for (int pass = 0; pass < 2; ++pass) {
        bool first = true;
        for (Vec p : pts) {
            if (first)
                cairo_move_to(cr, p.x, p.y);
            else
                cairo_line_to(cr, p.x, p.y);
            first = false;
        }
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The extra 1.6 leaves a rim of 0.8 on each side once the fill covers the middle: a limb
        // 5.4 wide has an outline 7 wide.
        cairo_set_line_width(cr, pass == 0 ? width + 1.6 : width);
        setSource(cr, pass == 0 ? edge : fill);
        cairo_stroke(cr);
    }
}

void polygon(cairo_t* cr, std::initializer_list<Vec> pts, const Colour& fill, const Colour& edge,
             double ew = 0.8) {
    bool first = true;
    for (Vec p : pts) {
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
    // Joins the last point to the first, so the lists of points don't repeat their start.
    cairo_close_path(cr);
    setSource(cr, fill);
    // The path is kept for the outline, which is centred on the edge and covers half its width of
    // the fill.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, ew);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, edge);
    cairo_stroke(cr);
}

}  // namespace

const char* partFile(Part part) {
    switch (part) {
        case Part::RearWheel:
            return "gfx/game/wheel_r.bmp";
        case Part::FrontWheel:
            return "gfx/game/wheel_f.bmp";
        case Part::RearAxle:
            return "gfx/game/axis_r.bmp";
        case Part::Frame:
            return "gfx/game/frame.bmp";
        case Part::FrontAxle:
            return "gfx/game/axis_f.bmp";
        case Part::Head:
            return "gfx/game/head.bmp";
        case Part::Body:
            return "gfx/game/body.bmp";
        case Part::Leg:
            return "gfx/game/fullleg.bmp";
        case Part::Arm:
            return "gfx/game/fullarm.bmp";
    }
    return "";
}

// At rest the foot sits on the centre point and the hand on the front frame point. The wheel
// angles stay at their default of 0.
BikePose restingPose() {
    BikePose p;
    p.rearWheel = {-19, -1};
    p.frontWheel = {27, -1};
    p.centre = {0, 0};
    p.frontFrame = {15, -28};
    p.rearFrame = {-10, -19};
    p.head = {2, -48};
    p.hip = {-9, -32};
    p.foot = p.centre;
    p.hand = p.frontFrame;
    return p;
}

// With y down both points sink whichever way the rider leans. Lean 1 takes the head from (2, -48)
// to (11, -43) and the hip to (-4, -31); lean -1 takes them to (-7, -45) and (-14, -30.5). Foot
// and hand stay on the bike.
BikePose leaningPose(double lean) {
    BikePose p = restingPose();
    // The posture moves head and hip together, the head further.
    p.head = p.head + Vec{9 * lean, 3 * std::fabs(lean) + (lean > 0 ? 2 * lean : 0)};
    p.hip = p.hip + Vec{5 * lean, (lean < 0 ? -1.5 * lean : lean)};
    return p;
}

BikePose crashedPose() {
    // Turned clockwise by 100 degrees and then raised by 14, the front wheel ends near (-3.7,
    // 12.8) and the rear wheel near (4.3, -32.5).
    BikePose p = rotated(restingPose(), 100, {0, 0});
    p = moved(p, {0, -14});
    // The rider's four points are set after the turn and the move, which would otherwise shift
    // them too.
    p.head = {-52, 6};
    p.hip = {-36, 4};
    p.foot = {-14, 8};
    p.hand = {-60, -2};
    p.rearWheelAngle = 1.2;
    p.frontWheelAngle = 2.5;
    return p;
}

// Positive degrees turn clockwise on the screen. Only the points turn; the wheel angles are copied
// as they are. A point added to BikePose must also join the lists here and in moved, or it stays
// behind.
BikePose rotated(const BikePose& in, double degrees, Vec about) {
    double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    auto r = [&](Vec v) {
        Vec d = v - about;
        return Vec{about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
    };
    BikePose p = in;
    for (Vec* v : {&p.rearWheel, &p.frontWheel, &p.centre, &p.frontFrame, &p.rearFrame, &p.head, &p.hip,
                   &p.foot, &p.hand})
        *v = r(*v);
    return p;
}

BikePose moved(const BikePose& in, Vec by) {
    BikePose p = in;
    for (Vec* v : {&p.rearWheel, &p.frontWheel, &p.centre, &p.frontFrame, &p.rearFrame, &p.head, &p.hip,
                   &p.foot, &p.hand})
        *v = *v + by;
    return p;
}

// The fixed offsets bring the resting angle of the parts other than the wheels to within about
// seven degrees of a full turn, so their pictures stand nearly upright. They cancel out in
// drawBike but not in partPicture, where a new offset turns the picture. The sums may pass 360,
// which makes no difference to a rotation.
Placement placePart(Part part, const BikePose& p) {
    switch (part) {
        case Part::RearWheel:
            return {p.rearWheel, p.rearWheelAngle * kRadToDeg};
        case Part::FrontWheel:
            return {p.frontWheel, p.frontWheelAngle * kRadToDeg};
        case Part::RearAxle:
            return {along(p.rearWheel, p.centre, 0.35, 0), angleOf(p.rearWheel - p.centre) + 180};
        case Part::Frame:
            // At rest this gives (-10, -19) + 0.35 * (25, -9) + 0.3 * (9, 25) = (1.45, -14.65),
            // and an angle of about 340.2 + 20 = 360.2.
            return {along(p.rearFrame, p.frontFrame, 0.35, 0.3), angleOf(p.frontFrame - p.rearFrame) + 20};
        case Part::FrontAxle:
            return {along(p.frontWheel, p.frontFrame, 0.2, -0.05),
                    angleOf(p.frontWheel - p.frontFrame) + 295};
        case Part::Head:
            // The helmet's centre lies beyond the head point as seen from the hip: at rest (5.3,
            // -52.8) against (2, -48).
            return {along(p.hip, p.head, 1.3, 0), angleOf(p.hip - p.head) + 230};
        case Part::Body:
            return {along(p.hip, p.head, 0.6, -0.1), angleOf(p.hip - p.head) + 235};
        case Part::Leg:
            return {along(p.hip, p.foot, 0.45, 0), angleOf(p.hip - p.foot) + 100};
        case Part::Arm:
            return {along(p.head, p.hand, 0.4, 0), angleOf(p.head - p.hand) + 130};
    }
    return {};
}

Image BikeArt::partPicture(Part part) const {
    PartBox box = partBox(part);
    Placement rest = placePart(part, restingPose());
    Canvas c(box.w, box.h);
    cairo_t* cr = c.cr();
    // The game puts the picture's centre on the truncated part position and turns it by the part's
    // angle; the picture holds the part turned back by the resting angle so that it stands right.
    cairo_translate(cr, box.w / 2, box.h / 2);
    // cairo applies the transform set last to the coordinates first: a point is shifted to the
    // part's position, turned back, then moved to the canvas centre.
    cairo_rotate(cr, -rest.degrees * M_PI / 180);
    // trunc cuts towards zero, so the frame's (1.45, -14.65) becomes (1, -14). The lost fraction
    // stays in the picture as a small offset from its centre.
    cairo_translate(cr, -std::trunc(rest.position.x), -std::trunc(rest.position.y));
    drawPart(cr, part);
    return c.image();
}

void BikeArt::drawBike(cairo_t* cr, const BikePose& pose) const {
    BikePose rest = restingPose();
    // Later parts cover earlier ones, so this order decides what is seen in front.
    for (Part part : kPartsInDrawingOrder) {
        Placement from = placePart(part, rest), to = placePart(part, pose);
        cairo_save(cr);
        cairo_translate(cr, to.position.x, to.position.y);
        // Only the change from the resting angle counts, as drawPart's shapes already have that
        // angle. A frame turned by 30 degrees goes from 360.2 to 30.2, and the -330 between them
        // is the same turn. For the resting pose the three transforms cancel out.
        cairo_rotate(cr, (to.degrees - from.degrees) * M_PI / 180);
        cairo_translate(cr, -from.position.x, -from.position.y);
        drawPart(cr, part);
        cairo_restore(cr);
    }
}

// The current path must be empty on entry, since cairo_arc draws a line from an existing current
// point to its start.
void BikeArt::drawPart(cairo_t* cr, Part part) const {
    const Colour orange = theme_.colour("accent"), orangeLight = theme_.colour("accent_light");
    const Colour ink = {0.07, 0.05, 0.08, 1}, rubber = {0.13, 0.11, 0.12, 1}, steel = {0.72, 0.73, 0.78, 1};
    const Colour steelDark = {0.38, 0.38, 0.44, 1}, white = {0.96, 0.95, 0.92, 1};
    const Colour jersey = {0.30, 0.16, 0.42, 1}, pants = {0.22, 0.20, 0.27, 1};
    cairo_save(cr);
    switch (part) {
        case Part::RearWheel:
        case Part::FrontWheel: {
            Vec c = part == Part::RearWheel ? Vec{-19, -1} : Vec{27, -1};
            // Knobbly tyre.
            for (int i = 0; i < 16; ++i) {
                double a = i * M_PI / 8;
                cairo_save(cr);
                cairo_translate(cr, c.x, c.y);
                cairo_rotate(cr, a);
                cairo_rectangle(cr, 9.2, -1.3, 2.0, 2.6);
                // The path is not part of the saved state, so the 16 turned blocks gather in one
                // path and are filled together below. They reach from radius 9.2 to 11.2, 1.2
                // beyond the tyre.
                cairo_restore(cr);
            }
            setSource(cr, ink);
            cairo_fill(cr);
            cairo_arc(cr, c.x, c.y, 10.0, 0, 2 * M_PI);
            // Running the inner circle the opposite way leaves a hole of radius 7.2 under cairo's
            // default winding rule.
            cairo_arc_negative(cr, c.x, c.y, 7.2, 2 * M_PI, 0);
            setSource(cr, rubber);
            cairo_fill(cr);
            // The rim covers radii 6.7 to 8.1 and so overlaps the inner edge of the tyre.
            cairo_arc(cr, c.x, c.y, 7.4, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1.4);
            setSource(cr, steel);
            cairo_stroke(cr);
            for (int i = 0; i < 6; ++i) {
                // Spokes stand 60 degrees apart, starting at about 15; the hub drawn afterwards
                // hides where they meet.
                double a = i * M_PI / 3 + 0.26;
                line(cr, c, c + Vec{std::cos(a) * 7, std::sin(a) * 7}, 1.1, steel.mix(white, 0.3));
            }
            cairo_arc(cr, c.x, c.y, 2.4, 0, 2 * M_PI);
            setSource(cr, orange);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.8);
            setSource(cr, ink);
            cairo_stroke(cr);
            break;
        }
        case Part::RearAxle:
            limb(cr, {{-19, -1}, {-4, -2.2}}, 3.0, steel, ink);
            cairo_arc(cr, -19, -1, 1.6, 0, 2 * M_PI);
            setSource(cr, steelDark);
            cairo_fill(cr);
            break;
        case Part::FrontAxle: {
            // Fork legs from the hub up towards the steering head, and the front mudguard.
            Vec hub{27, -1}, dir = Vec{-12, -27} * (1 / 29.55);
            // dir has length 1, since (-12, -27) is about 29.55 long, so the factors are pixels
            // along the fork.
            limb(cr, {hub, hub + dir * 9}, 2.6, steel, ink);
            // Starts one pixel before the first piece ends, so no gap shows. Its upper end, near
            // (19.9, -17), lies over the fork tube of the frame, which is drawn earlier.
            limb(cr, {hub + dir * 8, hub + dir * 17.5}, 3.4, steelDark.mix(orangeLight, 0.35), ink);
            cairo_arc(cr, hub.x, hub.y, 1.5, 0, 2 * M_PI);
            setSource(cr, steelDark);
            cairo_fill(cr);
            polygon(cr,
                    {{17, -13.5},
                     {24, -15.5},
                     {31, -15},
                     {35.5, -12.5},
                     {34, -11.2},
                     {29, -13},
                     {23, -13.2},
                     {18, -11.8}},
                    orange, ink);
            break;
        }
        case Part::Frame: {
            // Silencer and exhaust.
            limb(cr, {{8, -9}, {11, -4}, {6, 1}, {-2, 0}}, 2.0, steel.mix(steelDark, 0.3), ink);
            limb(cr, {{-4, -15}, {-13, -20}}, 2.0, steel.mix(steelDark, 0.3), ink);
            polygon(cr, {{-8, -19}, {-21, -25}, {-22, -22.5}, {-10, -16.5}}, steel, ink);
            // Upper fork tubes and the triple clamp; the lower legs belong to the front axle picture.
            limb(cr, {{14.8, -28}, {20.5, -15.5}}, 3.4, ink.mix(steelDark, 0.5), ink);
            // Frame tubes.
            limb(cr, {{14.5, -27}, {7, -12}, {5, -4}}, 2.2, steelDark, ink);
            limb(cr, {{14.5, -27}, {-4, -22}, {-18, -24}}, 1.8, steelDark, ink);
            limb(cr, {{-4, -22}, {-7, -6}}, 1.6, steelDark, ink);
            // Rear shock with its spring.
            limb(cr, {{-3, -21}, {-6, -6}}, 2.6, orangeLight, ink);
            for (int i = 0; i < 5; ++i) {
                double t = 0.15 + i * 0.17;
                // {-3, 15} is the shock's end minus its start and must follow the limb above. The
                // coils run from t = 0.15 to 0.83, clear of both ends.
                Vec p = Vec{-3, -21} + Vec{-3, 15} * t;
                line(cr, p + Vec{-1.8, -0.4}, p + Vec{1.8, 0.4}, 0.7, ink);
            }
            // Engine and cylinder.
            roundedRect(cr, -6, -12, 14, 11, 2.5);
            setSource(cr, steelDark.mix(ink, 0.3));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.8);
            setSource(cr, ink);
            cairo_stroke(cr);
            for (int i = 0; i < 4; ++i) line(cr, {0, -16.0 + i * 1.6}, {8, -16.0 + i * 1.6}, 1.0, steel);
            cairo_arc(cr, 0, -5, 2.6, 0, 2 * M_PI);
            setSource(cr, steel);
            cairo_fill(cr);
            // Rear mudguard with side plate, seat, tank.
            polygon(cr, {{-2, -24}, {-23, -29.5}, {-23, -27.5}, {-10, -22}, {-3, -21}}, orange, ink);
            // Order matters from here: the seat covers the upper edge of the side plate, and the
            // tank covers the front of the seat.
            polygon(cr, {{-5, -22}, {-16, -24.5}, {-14, -17}, {-6, -15.5}}, white, ink, 0.7);
            polygon(cr, {{-18, -27}, {2, -24.5}, {3, -22.5}, {-16, -24.5}}, ink.mix(jersey, 0.4), ink);
            polygon(cr, {{1, -25.5}, {10, -28.5}, {14.5, -27}, {13, -20}, {4, -18}, {1, -21}}, orange, ink);
            line(cr, {3, -24}, {11, -26.5}, 1.0, orangeLight);
            // Number plate, bars.
            polygon(cr, {{13.5, -31}, {18.5, -30}, {18, -22.5}, {14, -23.5}}, white, ink, 0.7);
            line(cr, {12.5, -30.5}, {16.5, -32}, 1.3, ink);
            break;
        }
        case Part::Head: {
            // Helmet facing forward with visor, goggles and chin guard.
            cairo_arc(cr, 4.5, -52.5, 6.2, 0, 2 * M_PI);
            setSource(cr, orange);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 0.9);
            setSource(cr, ink);
            cairo_stroke(cr);
            polygon(cr, {{8, -51}, {11.5, -49}, {10.5, -46.2}, {6, -46.5}}, white, ink, 0.8);
            polygon(cr, {{6.5, -58}, {12.5, -57.2}, {12, -56}, {6.5, -56.3}}, white, ink, 0.7);
            roundedRect(cr, 6.5, -54.8, 5, 3, 1.2);
            // The goggles take their tint from the theme's sky, so they change with it.
            setSource(cr, theme_.colour("sky_low").mix(ink, 0.4));
            cairo_fill_preserve(cr);
            setSource(cr, ink);
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
            line(cr, {-0.5, -54}, {3.5, -58}, 1.1, white);
            break;
        }
        case Part::Body: {
            limb(cr, {{-9, -32.5}, {-1, -46}}, 7.2, jersey, ink);
            line(cr, {-8, -36}, {-1.5, -45.5}, 2.0, orange);
            cairo_arc(cr, -0.5, -45.5, 3.4, 0, 2 * M_PI);
            setSource(cr, orange);
            cairo_fill(cr);
            break;
        }
        case Part::Leg: {
            // Thigh and shin are separate limbs because their widths differ. The bend at the knee
            // is fixed, and a pose only moves and turns the leg as a whole.
            limb(cr, {{-9, -31}, {4, -23}}, 5.4, pants, ink);
            limb(cr, {{4, -23}, {0.5, -5}}, 4.4, pants, ink);
            // Boot on the footpeg.
            polygon(cr, {{-2, -8}, {3, -9}, {3, -2}, {6, -0.5}, {6, 1}, {-2.5, 1}}, white, ink, 0.9);
            line(cr, {-2.3, -3}, {3, -3}, 1.0, orange);
            cairo_arc(cr, 4, -23, 1.8, 0, 2 * M_PI);
            setSource(cr, orange);
            cairo_fill(cr);
            break;
        }
        case Part::Arm: {
            limb(cr, {{0, -45}, {6.5, -37.5}}, 3.8, jersey, ink);
            limb(cr, {{6.5, -37.5}, {14, -29.5}}, 3.2, jersey, ink);
            // The glove covers the end of the sleeve and sits close to the resting hand point (15,
            // -28).
            cairo_arc(cr, 14.8, -28.8, 2.0, 0, 2 * M_PI);
            setSource(cr, ink.mix(white, 0.15));
            cairo_fill(cr);
            line(cr, {1, -44}, {6, -38.5}, 1.0, orange);
            break;
        }
    }
    // Undoes the colours, line widths and caps set above; the cases leave with break rather than
    // return so that they get here.
    cairo_restore(cr);
}

}  // namespace assetgen
