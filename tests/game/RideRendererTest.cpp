/*
 * Draws the bike and rider with plain coloured parts and reads single pixels back to see where
 * they landed and how they were blended. The fixture sets up a flat track, the shared camera,
 * settings and gravity, and a ride in progress; the part surfaces must be filled before
 * CreatePictures is called. Tests then move the world, call FollowCamera so that the screen
 * position is current, and draw into a 320 by 240 back buffer. The last test needs none of this
 * and checks the conversion of angles to a rotation word.
 */
#include "game/RideRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnReplay =
    testing::AddGlobalTestEnvironment(new support::OwnReplayFile("RideRendererTest.replay"));

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 300;
constexpr int kGround = 250;

// Solid part pictures in colours of their own, so that each pixel tells which part covers it.
constexpr COLORREF kPartColours[RideRenderer::kPartCount] = {
    0x0000F8, 0x00FC00, 0xF80000, 0x00FCF8, 0x0080F8, 0xF8FC00, 0x808080, 0x404040, 0xC0C0C0,
};
// Width and height of each part, in the same order as the colours above.
constexpr int kPartSizes[RideRenderer::kPartCount][2] = {
    {22, 22}, {22, 22}, {20, 6}, {4, 4}, {4, 4}, {8, 20}, {6, 24}, {4, 16}, {10, 10},
};

// Camera, settings and gravity are globals shared with other tests in the program, so SetUp gives
// them known values before the ride begins.
class RideRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The ground function gives the same height for every column, which makes the track level
        // and keeps the slope out of the results.
        const fixture::MaskImage mask =
            fixture::MakeTrackMask(kWidth, kHeight, [](int) { return kGround; }, fixture::kWhite, {200, 700});
        fixture::BuildColumns(track, mask);
        camera.worldWidth = kWidth;
        camera.worldHeight = kHeight;
        settings.ResetBikeAdjustments();
        gravity = 0.16f;
        world.UseSounds(silence);
        world.BeginRide(-1, false);
        RideRenderer& r = world.renderer;
        for (int i = 0; i < RideRenderer::kPartCount; ++i) {
            CGapiSurface& part = r.parts[static_cast<std::size_t>(i)];
            part.CreateSurface(0, kPartSizes[i][0], kPartSizes[i][1]);
            part.FillRect(nullptr, kPartColours[i], 0, nullptr);
            // No part is painted in the key colour, so each one is solid over its whole rectangle
            // and any pixel inside it can be tested.
            part.SetColorKey(0xff00ff);
        }
        r.CreatePictures();
        backBuffer.CreateSurface(0, 320, 240);
        // A white background makes untouched pixels easy to tell from every part colour.
        backBuffer.FillRect(nullptr, 0xffffff, 0, nullptr);
        world.FollowCamera();
    }

    void TearDown() override { world.EndRide(); }

    static COLORREF Pixel(const CGapiSurface& surface, int x, int y) {
        COLORREF c = 0;
        surface.GetPixel(x, y, &c);
        return c;
    }

    // Where a track position lands in a composed picture whose centre stands for reference.
    static int InPicture(float p, float reference) {
        // Each coordinate is cut to a whole number before the subtraction, and the order counts:
        // for 100.2 and 99.9 this gives 100 - 99 = 1, while cutting the difference of 0.3 would
        // give 0 and miss by a pixel.
        return static_cast<int>(p) - static_cast<int>(reference) + RideRenderer::kHalf;
    }

    // The world holds pointers to the track and the head-up display and uses the silent sounds, so
    // these are declared before it and destroyed after it.
    Track track;
    GameHud hud;
    SilentRideSounds silence;
    GameWorld world{&track, &hud};
    CGapiSurface backBuffer;
};

// Checks positions twice: first inside the composed pictures, relative to each picture's reference
// point, then on the back buffer through the camera. A mistake in composing and one in placing the
// picture on the screen thus show up apart.
TEST_F(RideRendererTest, PartsSitWhereTheModelsPointsAre) {
    world.Draw(backBuffer);
    const RideRenderer& r = world.renderer;
    const Vector2 bikeRef = RideRenderer::PartPosition(world.rearFramePoint.position,
                                                       world.frontFramePoint.position, 0.35f, 0.3f);
    const Vector2 hip = world.hipPoint.position;

    const Vector2 rear = world.rearWheel.position;
    const Vector2 front = world.frontWheel.position;
    EXPECT_EQ(Pixel(r.bikePicture, InPicture(rear.x, bikeRef.x), InPicture(rear.y, bikeRef.y)),
              kPartColours[RideRenderer::kRearWheel]);
    EXPECT_EQ(Pixel(r.bikePicture, InPicture(front.x, bikeRef.x), InPicture(front.y, bikeRef.y)),
              kPartColours[RideRenderer::kFrontWheel]);
    EXPECT_EQ(Pixel(r.bikePicture, RideRenderer::kHalf, RideRenderer::kHalf),
              kPartColours[RideRenderer::kFrame])
        << "the frame is centred on the bike's reference point";
    // Surfaces keep 5, 6 and 5 bits for red, green and blue, so the key 0xff00ff reads back as
    // 0xF800F8, and white as 0xF8FCF8.
    EXPECT_EQ(Pixel(r.bikePicture, 0, 0), 0xF800F8u) << "the rest of the picture is transparent";

    const Vector2 head = RideRenderer::PartPosition(hip, world.headPoint.position, 1.3f, 0.0f);
    EXPECT_EQ(Pixel(r.riderPicture, InPicture(head.x, hip.x), InPicture(head.y, hip.y)),
              kPartColours[RideRenderer::kHead]);
    EXPECT_EQ(Pixel(r.riderPicture, 0, 119), 0xF800F8u);

    // On the screen, through the camera.
    EXPECT_EQ(Pixel(backBuffer, camera.ToScreenX(rear), camera.ToScreenY(rear)),
              kPartColours[RideRenderer::kRearWheel]);
    EXPECT_EQ(Pixel(backBuffer, camera.ToScreenX(head), camera.ToScreenY(head)),
              kPartColours[RideRenderer::kHead]);
    EXPECT_EQ(Pixel(backBuffer, 2, 200), 0xF8FCF8u) << "transparent parts leave the screen as it was";
}

TEST_F(RideRendererTest, BelowFullOpacityTheBikeAndRiderAreBlendedWithWhatIsBehind) {
    world.renderer.DrawBikeAndRider(world, backBuffer, 120);
    const Vector2 rear = world.rearWheel.position;
    const COLORREF wheel = Pixel(backBuffer, camera.ToScreenX(rear), camera.ToScreenY(rear));
    // The rear wheel's green over white: green stays, red and blue come down to about 248 * 135 / 255.
    EXPECT_EQ((wheel >> 8) & 0xFF, 0xFCu);
    // The opacity of 120 leaves 255 - 120 = 135 parts of the background. The margin of 8 is one
    // step of a 5-bit channel.
    EXPECT_NEAR(wheel & 0xFF, 131, 8);
    EXPECT_NEAR((wheel >> 16) & 0xFF, 131, 8);
    EXPECT_EQ(Pixel(backBuffer, 2, 200), 0xF8FCF8u) << "transparent parts leave the screen as it was";
}

// The pictures are cleared only where the last drawing went: over a ride and a bike and rider turned about
// through every angle, what a renderer draws over its last drawing is at every step what a fresh renderer
// draws, the ghost's quicker drawing too.
TEST_F(RideRendererTest, EachDrawingOverTheLastIsTheDrawingMadeAfresh) {
    // The second renderer gets copies of the same parts, so the two can differ only in what is
    // left over from earlier drawings.
    RideRenderer fresh;
    for (int i = 0; i < RideRenderer::kPartCount; ++i) {
        const std::size_t part = static_cast<std::size_t>(i);
        fresh.parts[part].CreateSurface(world.renderer.parts[part]);
        fresh.parts[part].SetColorKey(0xff00ff);
    }
    CGapiSurface afresh;
    afresh.CreateSurface(0, 320, 240);
    for (const bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "ghost" : "exact");
        // Each pass starts from the same place. The loop never calls CreatePictures on the world's
        // own renderer, so whatever it drew before is still its affair to clear.
        world.PlaceAt(300);
        const std::vector<MassPoint*> points = {
            &world.rearWheel,      &world.frontWheel,  &world.centrePoint, &world.frontFramePoint,
            &world.rearFramePoint, &world.frontAnchor, &world.rearAnchor,  &world.headPoint,
            &world.hipPoint,       &world.footPoint,   &world.handPoint};
        int differing = 0;
        // Stops at the first step that differs, so one fault does not bring a failure for each
        // later step. The first 60 steps ride under the physics; the other 100 set the points
        // directly and turn them by about 700 degrees, nearly two full turns.
        for (int step = 0; step < 160 && differing == 0; ++step) {
            if (step < 60) {
                world.ApplyControls(true, false, false, step > 20);
                world.PhysicsStep();
            } else {
                // A rigid turn of 7 degrees about the centre point, and the legs and arms flung about.
                const Vector2 centre = world.centrePoint.position;
                const float c = std::cos(0.122f), sn = std::sin(0.122f);
                for (MassPoint* p : points) {
                    const Vector2 d = p->position - centre;
                    p->position = centre + Vector2(d.x * c - d.y * sn, d.x * sn + d.y * c);
                }
                // The limbs drift away from the body as well, foot and hand in different
                // directions, so that the area drawn changes its shape as well as its angle.
                world.footPoint.position = world.footPoint.position + Vector2(float(step % 7) - 3.0f, 1.0f);
                world.handPoint.position = world.handPoint.position + Vector2(1.0f, float(step % 5) - 2.0f);
                world.rearWheel.angle += 0.3f;
            }
            world.FollowCamera();
            backBuffer.FillRect(nullptr, 0xffffff, 0, nullptr);
            afresh.FillRect(nullptr, 0xffffff, 0, nullptr);
            // Empties the second renderer's pictures at each step, which makes its drawing the
            // yardstick for the other one.
            fresh.CreatePictures();
            if (ghost) {
                world.renderer.DrawGhost(world, backBuffer, 120);
                fresh.DrawGhost(world, afresh, 120);
            } else {
                world.renderer.DrawBikeAndRider(world, backBuffer);
                fresh.DrawBikeAndRider(world, afresh);
            }
            for (int y = 0; y < 240; ++y) {
                for (int x = 0; x < 320; ++x) {
                    differing += Pixel(backBuffer, x, y) != Pixel(afresh, x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0) << "step " << step;
        }
    }
}

// The screen is 320 wide, so 80 left of the centre is 160 - 80 = 80. A hip less than 80 pixels
// from the track's left edge would need a negative offset, and there the camera stops at 0.
TEST_F(RideRendererTest, CameraKeepsTheHip80PixelsLeftOfTheCentre) {
    world.PlaceAt(400);
    world.FollowCamera();
    EXPECT_EQ(camera.ToScreenX(world.hipPoint.position), 80);
    world.PlaceAt(60);
    world.FollowCamera();
    EXPECT_EQ(camera.OffsetX(), 0) << "near the start the track's left edge stays at the screen's edge";
}

TEST_F(RideRendererTest, PauseShadeDarkensThePictureBy64Of255) {
    world.SetPaused(true);
    world.Draw(backBuffer);
    const COLORREF shaded = Pixel(backBuffer, 2, 200);
    // White reads as 248 in red and blue, and the shade leaves 191 parts of 255, about 186. The
    // margin again allows for the coarse channels.
    const double expected = 248.0 * (255 - 64) / 255;
    EXPECT_NEAR(shaded & 0xFF, expected, 8.0);
    EXPECT_NEAR((shaded >> 16) & 0xFF, expected, 8.0);
}

TEST_F(RideRendererTest, RetryTextIsRightAlignedAtTheTopOnlyInTheChampionship) {
    // Counts pure white pixels in the upper right corner. Text dimmed by the pause shade would
    // come to about 186 and not be counted, so the retry text has to stay at full brightness.
    const auto textPixels = [&] {
        int white = 0;
        for (int y = 10; y < 24; ++y) {
            for (int x = 200; x < 320; ++x) {
                white += Pixel(backBuffer, x, y) == 0xF8FCF8u ? 1 : 0;
            }
        }
        return white;
    };
    // Black replaces the fixture's white here, since on white every pixel of the area would count
    // as text.
    backBuffer.FillRect(nullptr, 0, 0, nullptr);
    world.Draw(backBuffer);
    EXPECT_EQ(textPixels(), 0);
    world.limitedRetries = true;
    hud.retries = 1;
    world.SetPaused(true);
    backBuffer.FillRect(nullptr, 0, 0, nullptr);
    world.Draw(backBuffer);
    EXPECT_GT(textPixels(), 10);
    EXPECT_EQ(Pixel(backBuffer, 318, 14), 0u) << "right-aligned at x 315";
}

// The fraction is dropped first. 65499.7 becomes 65499 and is kept although it exceeds a full turn
// of 36000. Negative values are folded into one turn: -1 gives 35999 and -36000.5 gives 0. So is a
// value too big for 32 bits: 4294967301 less 119304 turns leaves 23301, where a plain 32-bit wrap
// would give 5.
TEST(RotationWordTest, KeepsAnglesUnreducedAndFoldsWhatDoesNotFit) {
    struct Case {
        double hundredths;
        DWORD word;
    };
    const Case cases[] = {
        {2000.0, 2000},  {65499.7, 65499},          {0.0, 0}, {-1.0, 35999}, {-36000.5, 0},
        {-100.0, 35900}, {4294967296.0 + 5, 23301},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RideRenderer::RotationWord(c.hundredths), c.word) << c.hundredths;
    }
}

}  // namespace
