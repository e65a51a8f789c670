#pragma once
// Maps track coordinates to the 320 x 240 screen: offset is the track position of the screen's top-left
// corner.

#include <cstdint>

#include "physics/Vector2.h"

class Camera {
  public:
    constexpr Camera() = default;
    virtual ~Camera() = default;

    std::int32_t ToScreenX(Vector2 p) const { return static_cast<std::int32_t>(p.x - offset.x); }
    std::int32_t ToScreenY(Vector2 p) const { return static_cast<std::int32_t>(p.y - offset.y); }
    std::int32_t OffsetX() const { return static_cast<std::int32_t>(offset.x); }
    std::int32_t OffsetY() const { return static_cast<std::int32_t>(offset.y); }

    // Jumps so that target is at the screen centre, kept inside the track; no smoothing.
    void Follow(Vector2 target);

    Vector2 offset{160.0f, 120.0f};
    std::int32_t worldWidth = 0;  // set by Track::Load
    std::int32_t worldHeight = 0;
};

// The view of the ride, one for the whole run (defined with the program's other global objects).
extern Camera camera;
