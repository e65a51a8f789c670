// Decoding the picture kinds the game and its players may use, and writing PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ImageCodec.h"

namespace fs = std::filesystem;

namespace {

class ImageCodecTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kavrok-codec-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

}  // namespace

TEST_F(ImageCodecTest, PngRoundTrip) {
    const std::vector<std::uint8_t> rgb = {255, 0, 255, 1, 2, 3, 0, 255, 0, 200, 100, 50, 9, 9, 9, 0, 0, 0};
    ASSERT_TRUE(platform::SavePng(folder / "t.png", 3, 2, rgb.data(), 9));
    platform::DecodedImage image;
    ASSERT_EQ(platform::DecodeImageFile(folder / "t.png", &image), platform::DecodeResult::Ok);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(image.rgba[i * 4 + c], rgb[i * 3 + c]);
        EXPECT_EQ(image.rgba[i * 4 + 3], 255);
    }
    const std::uint16_t pixels[2] = {0xF81F, 0x07E0};
    ASSERT_TRUE(platform::SavePng565(folder / "s.png", 2, 1, pixels, 4));
    ASSERT_EQ(platform::DecodeImageFile(folder / "s.png", &image), platform::DecodeResult::Ok);
    EXPECT_EQ(image.rgba[0], 255);  // widened by bit replication: full channels stay full
    EXPECT_EQ(image.rgba[1], 0);
    EXPECT_EQ(image.rgba[5], 255);
    EXPECT_FALSE(platform::SavePng(folder / "no-such-folder" / "x.png", 3, 2, rgb.data(), 9));
}

TEST_F(ImageCodecTest, FailuresAreToldApart) {
    { std::ofstream(folder / "text.png") << "hello"; }
    { std::ofstream(folder / "cut.png") << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }
    platform::DecodedImage image;
    EXPECT_EQ(platform::DecodeImageFile(folder / "none.png", &image), platform::DecodeResult::NotFound);
    EXPECT_EQ(platform::DecodeImageFile(folder, &image), platform::DecodeResult::NotFound);
    EXPECT_EQ(platform::DecodeImageFile(folder / "text.png", &image), platform::DecodeResult::Invalid);
    EXPECT_EQ(platform::DecodeImageFile(folder / "cut.png", &image), platform::DecodeResult::Invalid);
    EXPECT_EQ(platform::DecodeImageMemory(nullptr, 0, &image), platform::DecodeResult::Invalid);
}

TEST_F(ImageCodecTest, EveryKindOfFileMadeByImageMagick) {
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing";
    // A 16 x 8 picture: left half (200, 40, 90), right half (30, 160, 220).
    const std::string src = "-size 8x8 xc:'rgb(200,40,90)' -size 8x8 xc:'rgb(30,160,220)' +append";
    const struct {
        const char* name;
        const char* options;
        bool grey;
        int tolerance;
    } cases[] = {
        {"palette.png", "-colors 4 PNG8:", false, 0},
        {"grey.png", "-colorspace Gray -depth 8 PNG8:", true, 1},
        {"deep.png", "-depth 16 PNG48:", false, 0},
        {"alpha.png", "-alpha set -channel A -evaluate set 50% +channel PNG32:", false, 0},
        {"interlaced.png", "-interlace PNG PNG24:", false, 0},
        {"progressive.jpg", "-quality 95 -interlace JPEG JPEG:", false, 6},
        {"greyscale.jpg", "-colorspace Gray -quality 95 JPEG:", true, 6},
        {"truecolour.bmp", "-type TrueColor BMP3:", false, 0},
        {"withalpha.bmp", "-alpha set -define bmp:format=bmp4 BMP:", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = "convert " + src + " " + c.options + (folder / c.name).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        platform::DecodedImage image;
        ASSERT_EQ(platform::DecodeImageFile(folder / c.name, &image), platform::DecodeResult::Ok);
        ASSERT_EQ(image.width, 16);
        ASSERT_EQ(image.height, 8);
        for (int x : {3, 12}) {
            const std::uint8_t* p = &image.rgba[static_cast<std::size_t>(4 * 16 + x) * 4];
            int r = x < 8 ? 200 : 30, g = x < 8 ? 40 : 160, b = x < 8 ? 90 : 220;
            if (c.grey) {
                EXPECT_NEAR(p[0], p[1], 1);
                EXPECT_NEAR(p[1], p[2], 1);
                continue;
            }
            EXPECT_NEAR(p[0], r, c.tolerance);
            EXPECT_NEAR(p[1], g, c.tolerance);
            EXPECT_NEAR(p[2], b, c.tolerance);
        }
    }
}
