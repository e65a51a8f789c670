/*
 * Centres the view on a target one axis at a time and stops it at the track's edges, so one axis
 * can be held while the other still follows; the world size must be set first.
 */
#include "physics/Camera.h"

#include "platform/LogicalScreen.h"

namespace {

constexpr float kScreenWidth = static_cast<float>(platform::kScreenWidth);
constexpr float kScreenHeight = static_cast<float>(platform::kScreenHeight);
constexpr float kHalfWidth = 160.0f;
constexpr float kHalfHeight = 120.0f;

}  // namespace

void Camera::Follow(Vector2 target) {
    if (target.x < kHalfWidth) {
        offset.x = 0.0f;
    } else {
        const float w = static_cast<float>(worldWidth);
        // In a world 1000 wide, a target at 900 exceeds 840, so the offset stays at 680.
        if (target.x > w - kHalfWidth) {
            offset.x = w - kScreenWidth;
        } else {
            offset.x = target.x - kHalfWidth;
        }
    }
    if (target.y < kHalfHeight) {
        offset.y = 0.0f;
    } else {
        const float h = static_cast<float>(worldHeight);
        if (target.y > h - kHalfHeight) {
            offset.y = h - kScreenHeight;
        } else {
            offset.y = target.y - kHalfHeight;
        }
    }
}
