#include "game/InputState.h"

#include <gtest/gtest.h>

#include "game/KeyListState.h"
#include "game/Settings.h"
#include "platform/Types.h"

namespace {

// The desktop's direction pad: arrows, then Z, X, C and Return.
const GapiKeyList kKeys = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'Z', 'X', 'C', VK_RETURN};

struct Held {
    bool leanBackward, leanForward, accelerate, brake;
    bool operator==(const Held&) const = default;
};

Held Of(const InputState& input) {
    return {input.LeanBackward(), input.LeanForward(), input.Accelerate(), input.Brake()};
}

void ReleaseDirections() {
    for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
        keyListState.KeyUp(key, kKeys);
    }
}

struct ZoneCase {
    bool rightHanded;
    int x, y;
    bool zoneA, zoneB;
};

class StylusZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(StylusZones, PressFindsTheZoneOfTheHand) {
    const ZoneCase& c = GetParam();
    settings.right_handed = c.rightHanded;
    ReleaseDirections();

    // Unbound accelerate and brake fall back to the zones; zone-bound controls follow them too.
    InputState unbound;
    unbound.StylusDown(c.x, c.y);
    EXPECT_EQ(unbound.ZoneA(), c.zoneA);
    EXPECT_EQ(unbound.ZoneB(), c.zoneB);
    EXPECT_EQ(Of(unbound), (Held{false, false, c.zoneA, c.zoneB}));

    InputState bound;
    bound.codes = {InputState::kZoneB, InputState::kZoneA, 0, 0};
    bound.StylusDown(c.x, c.y);
    EXPECT_EQ(Of(bound), (Held{c.zoneB, c.zoneA, c.zoneA, c.zoneB}));
    bound.StylusUp();
    EXPECT_EQ(Of(bound), (Held{false, false, false, false}));
}

INSTANTIATE_TEST_SUITE_P(InputState, StylusZones,
                         ::testing::Values(
                             // Left-handed: the strip on the right, x 261 to 319.
                             ZoneCase{false, 260, 50, false, false}, ZoneCase{false, 261, 50, true, false},
                             ZoneCase{false, 319, 0, true, false}, ZoneCase{false, 300, 120, true, false},
                             ZoneCase{false, 300, 121, false, true}, ZoneCase{false, 261, 239, false, true},
                             ZoneCase{false, 30, 50, false, false},
                             // Right-handed: the strip on the left, x 0 to 59.
                             ZoneCase{true, 59, 50, true, false}, ZoneCase{true, 60, 50, false, false},
                             ZoneCase{true, 0, 120, true, false}, ZoneCase{true, 0, 121, false, true},
                             ZoneCase{true, 59, 239, false, true}, ZoneCase{true, 300, 50, false, false}));

TEST(InputState, UnboundControlsFollowTheDirectionPad) {
    ReleaseDirections();
    InputState input;
    const struct {
        int key;
        Held held;
    } cases[] = {{VK_LEFT, {true, false, false, false}},
                 {VK_RIGHT, {false, true, false, false}},
                 {VK_UP, {false, false, true, false}},
                 {VK_DOWN, {false, false, false, true}},
                 {'Z', {false, false, false, false}}};
    for (const auto& c : cases) {
        keyListState.KeyDown(c.key, kKeys);
        input.KeyDown(c.key);
        EXPECT_EQ(Of(input), c.held) << c.key;
        keyListState.KeyUp(c.key, kKeys);
        input.KeyUp(c.key);
        EXPECT_EQ(Of(input), (Held{false, false, false, false})) << c.key;
    }
}

TEST(InputState, BoundControlsIgnoreTheirDefaults) {
    settings.right_handed = false;
    ReleaseDirections();
    InputState input;
    input.codes = {'Q', 'W', InputState::kZoneA, InputState::kZoneB};

    // The arrows and the default zone of another control do nothing for bound controls.
    for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
        keyListState.KeyDown(key, kKeys);
        input.KeyDown(key);
    }
    EXPECT_EQ(Of(input), (Held{false, false, false, false}));
    ReleaseDirections();

    input.KeyDown('Q');
    input.StylusDown(300, 200);  // zone B: brake
    EXPECT_EQ(Of(input), (Held{true, false, false, true}));
    // A press outside both zones forgets the zone but keeps the zone-bound brake held until the stylus lifts.
    input.StylusDown(100, 100);
    EXPECT_FALSE(input.ZoneB());
    EXPECT_EQ(Of(input), (Held{true, false, false, true}));
    input.StylusUp();
    EXPECT_EQ(Of(input), (Held{true, false, false, false}));
    // Releasing a key that was never pressed changes nothing.
    input.KeyUp('W');
    input.KeyUp('E');
    EXPECT_EQ(Of(input), (Held{true, false, false, false}));
    input.KeyUp('Q');
    EXPECT_EQ(Of(input), (Held{false, false, false, false}));
}

TEST(InputState, OneKeyBoundToTwoControlsPressesBoth) {
    InputState input;
    input.codes = {VK_SPACE, 'W', VK_SPACE, 'B'};
    input.KeyDown(VK_SPACE);
    EXPECT_EQ(Of(input), (Held{true, false, true, false}));
    input.KeyUp(VK_SPACE);
    EXPECT_EQ(Of(input), (Held{false, false, false, false}));
}

TEST(KeyListState, FollowsTheFourDirectionEntries) {
    ReleaseDirections();
    // The key list may place the directions on any keys.
    const GapiKeyList turned = {'I', 'K', 'J', 'L', 0, 0, 0, 0};
    keyListState.KeyDown('J', turned);
    keyListState.KeyDown(VK_LEFT, turned);  // not a direction of this list
    EXPECT_TRUE(keyListState.Left());
    EXPECT_FALSE(keyListState.Up() || keyListState.Down() || keyListState.Right());
    keyListState.KeyDown('I', turned);
    EXPECT_TRUE(keyListState.Up());
    keyListState.KeyUp('J', turned);
    EXPECT_FALSE(keyListState.Left());
    EXPECT_TRUE(keyListState.Up());
    keyListState.KeyUp('I', turned);
    EXPECT_FALSE(keyListState.Up());
}

}  // namespace
