// Runs kavrok-shots beside the game data into a temporary folder and checks that every picture was written,
// is a real frame twice the screen's size, and shows what its name says.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/ImageCodec.h"
#include "support/GameData.h"

namespace fs = std::filesystem;

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(KAVROK_GAME_FOLDER));

namespace {

const char* const kShots[] = {
    "intro_frame",
    "mainmenu",
    "playmenu",
    "levelchoice_championship",
    "levelintro",
    "levelchoice_freeride",
    "extratracks",
    "bikeadjustments",
    "bikeadjustments_popup",
    "bikeadjustments_dial",
    "ride_standing",
    "ingame_menu",
    "ride_lean_forward",
    "ride_lean_back",
    "ride_crashed",
    "levelend_lose",
    "levelend_win",
    "ride_ghost",
    "options",
    "keyconfig_lefthanded",
    "keyconfig_choosing",
    "keyconfig_righthanded",
    "help_1",
    "help_2",
    "help_3",
    "credits",
};

class Shots : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder =
            new fs::path(fs::temp_directory_path() / ("kavrok-shots-test-" + std::to_string(::getpid())));
        fs::remove_all(*folder);
        const std::string command = std::string("cd '") + KAVROK_GAME_FOLDER + "' && '" + KAVROK_SHOTS_PATH +
                                    "' '" + folder->string() + "' > /dev/null";
        status = std::system(command.c_str());
        for (const char* name : kShots) {
            platform::DecodedImage image;
            if (platform::DecodeImageFile(*folder / (std::string(name) + ".png"), &image) ==
                platform::DecodeResult::Ok) {
                (*pictures)[name] = std::move(image);
            }
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder);
        delete folder;
    }

    // Mean difference per channel over a rectangle of the screen (in screen pixels) between two shots.
    static double Difference(const std::string& a, const std::string& b, int x, int y, int w, int h) {
        const platform::DecodedImage& one = pictures->at(a);
        const platform::DecodedImage& two = pictures->at(b);
        return Difference(one, two, x, y, w, h, 2);
    }
    // The same between a shot and a picture of the game folder drawn at the screen's origin.
    static double DifferenceToPicture(const std::string& shot, const std::string& picture, int x, int y,
                                      int w, int h) {
        platform::DecodedImage source;
        EXPECT_EQ(platform::DecodeImageFile(fs::path(KAVROK_GAME_FOLDER) / picture, &source),
                  platform::DecodeResult::Ok);
        return Difference(pictures->at(shot), source, x, y, w, h, 1);
    }
    static double Difference(const platform::DecodedImage& shot, const platform::DecodedImage& other, int x,
                             int y, int w, int h, int otherScale) {
        double sum = 0;
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                const std::size_t i = (static_cast<std::size_t>(py * 2) * shot.width + px * 2) * 4;
                const std::size_t j =
                    (static_cast<std::size_t>(py * otherScale) * other.width + px * otherScale) * 4;
                for (int c = 0; c < 3; ++c) {
                    sum += std::abs(int(shot.rgba[i + c]) - int(other.rgba[j + c]));
                }
            }
        }
        return sum / (3.0 * w * h);
    }

    static inline fs::path* folder = nullptr;
    static inline int status = -1;
    static inline std::map<std::string, platform::DecodedImage>* pictures =
        new std::map<std::string, platform::DecodedImage>;
};

TEST_F(Shots, EveryPictureIsAWholeDoubledFrame) {
    EXPECT_EQ(status, 0);
    for (const char* name : kShots) {
        SCOPED_TRACE(name);
        ASSERT_EQ(pictures->count(name), 1u);
        const platform::DecodedImage& image = pictures->at(name);
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 480);
        // Nearest neighbours: each screen pixel is a 2 x 2 block. And a real frame has many colours.
        std::map<std::uint32_t, int> colours;
        bool blocks = true;
        for (int y = 0; y < 480; y += 2) {
            for (int x = 0; x < 640; x += 2) {
                const auto at = [&](int px, int py) {
                    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(py) * 640 + px) * 4];
                    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
                };
                const std::uint32_t c = at(x, y);
                blocks = blocks && c == at(x + 1, y) && c == at(x, y + 1) && c == at(x + 1, y + 1);
                ++colours[c];
            }
        }
        EXPECT_TRUE(blocks);
        EXPECT_GT(colours.size(), 64u);
    }
}

// Each page shows its own background where no widget lies over it.
TEST_F(Shots, PagesShowTheirBackgrounds) {
    struct Case {
        const char* shot;
        const char* picture;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"mainmenu", "gui/mainmenu.png", 0, 0, 160, 40},
        {"playmenu", "gui/playmenu.png", 0, 0, 200, 40},
        {"levelend_lose", "gui/levelend_lose.jpg", 40, 30, 240, 60},
        {"levelend_win", "gui/levelend_win.jpg", 40, 30, 240, 60},
        {"help_1", "gui/help_1.jpg", 200, 150, 100, 50},
        {"help_2", "gui/help_2.jpg", 200, 150, 100, 50},
        {"help_3", "gui/help_3.jpg", 200, 150, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        ASSERT_EQ(pictures->count(c.shot), 1u);
        EXPECT_LT(DifferenceToPicture(c.shot, c.picture, c.x, c.y, c.w, c.h), 8.0);
    }
}

// Pictures that must not be the same frame: a page that never came, or a pose that never changed.
TEST_F(Shots, DifferentMomentsLookDifferent) {
    struct Case {
        const char* a;
        const char* b;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"mainmenu", "playmenu", 0, 0, 320, 240},
        {"levelchoice_championship", "levelchoice_freeride", 0, 0, 160, 200},  // the mode's text
        {"levelend_lose", "levelend_win", 0, 0, 320, 200},
        {"bikeadjustments", "bikeadjustments_popup", 60, 90, 180, 60},
        {"bikeadjustments", "bikeadjustments_dial", 135, 116, 58, 40},
        {"keyconfig_lefthanded", "keyconfig_righthanded", 0, 0, 64, 240},  // the zones change sides
        {"keyconfig_lefthanded", "keyconfig_choosing", 102, 95, 140, 16},
        {"ride_standing", "ingame_menu", 0, 20, 110, 110},
        {"ride_standing", "ride_lean_forward", 40, 80, 100, 80},
        {"ride_standing", "ride_lean_back", 40, 80, 100, 80},
        {"ride_standing", "ride_ghost", 155, 100, 65, 60},  // the ghost ahead of the waiting rider
        {"help_1", "help_2", 0, 0, 320, 240},
        {"help_2", "help_3", 0, 0, 320, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        ASSERT_EQ(pictures->count(c.a) + pictures->count(c.b), 2u);
        EXPECT_GT(Difference(c.a, c.b, c.x, c.y, c.w, c.h), 2.0);
    }
}

}  // namespace
