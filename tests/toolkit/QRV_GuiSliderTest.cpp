/*
 * Checks how a slider turns stylus positions into values from 0 to 1, reports them and draws them.
 * Each accepted StylusDown stores the value and fires the moved event, which the fixture logs in
 * order; StylusUp does neither. Drawing splits the picture's two rows at the value, full on the
 * left and empty on the right.
 */
#include "toolkit/QRV_GuiSlider.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

#include <vector>

#include "core/EventListener.h"
#include "drawkit/CGapiSurface.h"

namespace {

struct MoveLog : EventListener {
    void OnMoved(double v) { values.push_back(v); }
    std::vector<double> values;
};

constexpr COLORREF kEmpty = 0x0000F8;
constexpr COLORREF kFull = 0x00FC00;

// A 100-pixel slider with rows of 4 pixels at (50, 80): bounds (50, 80) - (150, 84).
class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        slider.picture.CreateSurface(0, 100, 8);
        RECT empty{0, 0, 100, 4};
        RECT full{0, 4, 100, 8};
        slider.picture.FillRect(&empty, kEmpty, 0, nullptr);
        slider.picture.FillRect(&full, kFull, 0, nullptr);
        // The picture is painted by hand, so the row height and bounds are set to match it: 8
        // pixel rows make two slider rows of 4.
        slider.rowHeight = 4;
        slider.bounds = RECT{50, 80, 150, 84};
        slider.moved.Bind(&log, &MoveLog::OnMoved);
    }

    QRV_GuiSlider slider{50, 80};
    MoveLog log;
};

TEST_F(SliderTest, ValueFollowsTheStylusWithFivePixelsGraceAtEachEnd) {
    struct Case {
        int x, y;
        bool fires;
        double value;
    };
    // The value is (x - 50) / 100, held to 0 and 1: x = 75 gives 0.25, while 155 would give 1.05
    // and becomes 1. There is no grace above or below, so y = 79 and y = 85 miss.
    const Case cases[] = {
        {75, 82, true, 0.25},  {150, 84, true, 1.0}, {155, 80, true, 1.0},  {45, 82, true, 0.0},
        {156, 82, false, 0.0}, {44, 82, false, 0.0}, {100, 79, false, 0.0}, {100, 85, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        slider.value = 0.5;
        log.values.clear();
        slider.StylusDown(c.x, c.y);
        if (c.fires) {
            EXPECT_EQ(log.values, std::vector<double>{c.value});
            EXPECT_EQ(slider.value, c.value);
        } else {
            EXPECT_TRUE(log.values.empty());
            EXPECT_EQ(slider.value, 0.5) << "the last value stays";
        }
    }
}

TEST_F(SliderTest, DraggingFiresOnEveryMoveAndLiftingDoesNothing) {
    slider.StylusDown(60, 82);
    slider.StylusDown(70, 82);
    // At 200 the stylus is beyond the grace, which ends at 155, so nothing is logged and 0.2
    // stays.
    slider.StylusDown(200, 82);
    slider.StylusUp(90, 82);
    EXPECT_EQ(log.values, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(slider.value, 0.2);
}

TEST_F(SliderTest, FullRowIsDrawnUpToTheValue) {
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    slider.value = 0.305;  // 30.5 pixels: the full row covers 30
    slider.Draw(target, 0);
    COLORREF c = 0;
    target.GetPixel(50, 80, &c);
    EXPECT_EQ(c, kFull);
    target.GetPixel(79, 83, &c);
    EXPECT_EQ(c, kFull);
    // The full row covers x = 50 to 79, which makes 80 the first empty column.
    target.GetPixel(80, 80, &c);
    EXPECT_EQ(c, kEmpty);
    target.GetPixel(149, 83, &c);
    EXPECT_EQ(c, kEmpty);
}

}  // namespace
