// Both wheels' contacts side by side must give exactly what the contact search and push of each wheel on its
// own give, whichever wheel pushes longer, touches without pushing, or stays in the air.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "physics/TrackCollider.h"
#include "support/TrackFixture.h"

namespace {

void ExpectSameBits(const Wheel& a, const Wheel& b) {
    const float av[] = {a.position.x, a.position.y, a.velocity.x, a.velocity.y, a.spin, a.angle};
    const float bv[] = {b.position.x, b.position.y, b.velocity.x, b.velocity.y, b.spin, b.angle};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(av[i]), std::bit_cast<std::uint32_t>(bv[i])) << "value " << i;
    }
}

TEST(ContactWheelsTest, SideBySideEqualsOneAfterTheOther) {
    // Slopes, a pit and a wall, so that wheels push up to the limit, slide along slopes or hang in the air.
    TrackColumns track;
    fixture::BuildColumns(track, fixture::MakeTrackMask(600, 300,
                                                        [](int x) {
                                                            if (x > 300 && x < 330) {
                                                                return 260;  // a pit
                                                            }
                                                            if (x >= 400 && x < 420) {
                                                                return 150;  // a wall
                                                            }
                                                            return 200 - std::abs((x * 3) % 120 - 60) / 3;
                                                        },
                                                        fixture::kWhite, {20, 580}));
    const TrackCollider collider(&track);
    int pushedBoth = 0;
    std::uint32_t r = 12345;
    for (int i = 0; i < 3000; ++i) {
        Wheel pair[2];
        for (Wheel& w : pair) {
            r = r * 1664525u + 1013904223u;
            const float x = 5.0f + static_cast<float>(r % 59000u) / 100.0f;
            const float ground = static_cast<float>(track.GroundHeight(x));
            w = Wheel(Vector2(x, ground - 14.0f + static_cast<float>((r >> 8) % 1200u) / 100.0f),
                      Vector2(static_cast<float>((r >> 4) % 41u) / 10.0f - 2.0f,
                              static_cast<float>((r >> 12) % 61u) / 10.0f - 2.0f),
                      6.0f, 11.0f, (r >> 20) % 4u == 0 ? 0.5f : 0.0f);
            w.spin = static_cast<float>((r >> 16) % 21u) / 20.0f - 0.5f;
        }
        SCOPED_TRACE(i);
        Wheel alone[2] = {pair[0], pair[1]};
        int pushed = 0;
        for (Wheel& w : alone) {
            WheelContact contact;
            if (collider.FindWheelContact(w, contact)) {
                const Vector2 before = w.position;
                collider.ResolveWheel(w, contact);
                pushed += before == w.position ? 0 : 1;
            }
        }
        pushedBoth += pushed == 2 ? 1 : 0;
        collider.ContactWheels(pair[0], pair[1]);
        ExpectSameBits(pair[0], alone[0]);
        ExpectSameBits(pair[1], alone[1]);
    }
    EXPECT_GT(pushedBoth, 100);  // the cases that matter most were met
}

}  // namespace
