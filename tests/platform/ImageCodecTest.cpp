// Decoding the picture kinds the game and its players may use, and writing PNG.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ImageCodec.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty place for its files. The process id in the name keeps test programs
// running side by side out of each other's folder, and no file survives from one test to the next.
class ImageCodecTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kavrok-codec-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    // Runs after a failed assertion or a skip as well, so the pictures do not pile up in the
    // temporary folder.
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

}  // namespace

TEST_F(ImageCodecTest, PngRoundTrip) {
    const std::vector<std::uint8_t> rgb = {255, 0, 255, 1, 2, 3, 0, 255, 0, 200, 100, 50, 9, 9, 9, 0, 0, 0};
    // The last argument is the distance between rows in bytes: 3 pixels of 3 bytes make 9, without
    // padding.
    ASSERT_TRUE(platform::SavePng(folder / "t.png", 3, 2, rgb.data(), 9));
    platform::DecodedImage image;
    ASSERT_EQ(platform::DecodeImageFile(folder / "t.png", &image), platform::DecodeResult::Ok);
    // The sizes are asserted, not merely expected, because the loop below indexes the pixels by
    // them.
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // Source pixels are 3 bytes apart and decoded ones 4. The file carries no alpha, so the
    // decoder has to fill in 255.
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(image.rgba[i * 4 + c], rgb[i * 3 + c]);
        EXPECT_EQ(image.rgba[i * 4 + 3], 255);
    }
    // 0xF81F has red and blue at 31 and green at 0; 0x07E0 has green at 63 alone. Two pixels of 2
    // bytes give the row distance 4.
    const std::uint16_t pixels[2] = {0xF81F, 0x07E0};
    ASSERT_TRUE(platform::SavePng565(folder / "s.png", 2, 1, pixels, 4));
    ASSERT_EQ(platform::DecodeImageFile(folder / "s.png", &image), platform::DecodeResult::Ok);
    EXPECT_EQ(image.rgba[0], 255);  // widened by bit replication: full channels stay full
    EXPECT_EQ(image.rgba[1], 0);
    // Byte 5 is the green of the second pixel: 1 * 4 + 1.
    EXPECT_EQ(image.rgba[5], 255);
    // A missing folder is not created on the way; the save reports failure.
    EXPECT_FALSE(platform::SavePng(folder / "no-such-folder" / "x.png", 3, 2, rgb.data(), 9));
}

TEST_F(ImageCodecTest, FailuresAreToldApart) {
    { std::ofstream(folder / "text.png") << "hello"; }
    { std::ofstream(folder / "cut.png") << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }
    platform::DecodedImage image;
    EXPECT_EQ(platform::DecodeImageFile(folder / "none.png", &image), platform::DecodeResult::NotFound);
    // A folder exists but is no readable file, and it counts as not found, not as a damaged
    // picture.
    EXPECT_EQ(platform::DecodeImageFile(folder, &image), platform::DecodeResult::NotFound);
    EXPECT_EQ(platform::DecodeImageFile(folder / "text.png", &image), platform::DecodeResult::Invalid);
    // The 16 bytes are the 8-byte signature, the header's length 13 and its name IHDR, with no
    // header data after them. A correct signature alone must not pass for a picture.
    EXPECT_EQ(platform::DecodeImageFile(folder / "cut.png", &image), platform::DecodeResult::Invalid);
    // Empty memory is a damaged picture, since there is no file that could be missing.
    EXPECT_EQ(platform::DecodeImageMemory(nullptr, 0, &image), platform::DecodeResult::Invalid);
}

TEST_F(ImageCodecTest, EveryKindOfFileMadeByImageMagick) {
    // The shell returns a non-zero status when the tool is absent, and the test is then skipped
    // instead of failing.
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing";
    // A 16 x 8 picture: left half (200, 40, 90), right half (30, 160, 220).
    const std::string src = "-size 8x8 xc:'rgb(200,40,90)' -size 8x8 xc:'rgb(30,160,220)' +append";
    // Each options text ends in a format prefix such as "PNG8:", and the file's path is joined
    // straight onto it, so nothing may follow the colon. The tolerance is 0 where the format keeps
    // the colours exactly; JPEG is lossy, and the five-bit channels of the 5-6-5 BMP move in steps
    // of about 8.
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
        {"print.jpg", "-colorspace CMYK -quality 95 JPEG:", false, 8},
        {"truecolour.bmp", "-type TrueColor BMP3:", false, 0},
        {"withalpha.bmp", "-alpha set -define bmp:format=bmp4 BMP:", false, 0},
        {"palette.bmp", "-type Palette BMP3:", false, 0},
        {"bitfields565.bmp", "-define bmp:subtype=RGB565 BMP:", false, 8},
        {"legacy.bmp", "-type TrueColor BMP2:", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = "convert " + src + " " + c.options + (folder / c.name).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        platform::DecodedImage image;
        // Later lines index the pixel array, so a failed decode must end the test here.
        ASSERT_EQ(platform::DecodeImageFile(folder / c.name, &image), platform::DecodeResult::Ok);
        ASSERT_EQ(image.width, 16);
        ASSERT_EQ(image.height, 8);
        // Columns 3 and 12 lie well inside the two halves, away from the seam at column 8, where a
        // lossy format may blend the colours.
        for (int x : {3, 12}) {
            // Row 4 of a 16-pixel row at 4 bytes a pixel: for x = 3 this is byte (64 + 3) * 4 =
            // 268.
            const std::uint8_t* p = &image.rgba[static_cast<std::size_t>(4 * 16 + x) * 4];
            int r = x < 8 ? 200 : 30, g = x < 8 ? 40 : 160, b = x < 8 ? 90 : 220;
            // Which grey a colour turns into is the converter's choice, so only the agreement of
            // the three channels is checked. The continue skips the colour comparison for this
            // column; the 5-6-5 comparison after the loop still runs for grey pictures.
            if (c.grey) {
                EXPECT_NEAR(p[0], p[1], 1);
                EXPECT_NEAR(p[1], p[2], 1);
                continue;
            }
            EXPECT_NEAR(p[0], r, c.tolerance);
            EXPECT_NEAR(p[1], g, c.tolerance);
            EXPECT_NEAR(p[2], b, c.tolerance);
        }
        // Straight into 5-6-5 pixels: the upper bits of the very same colours.
        std::vector<std::uint16_t> narrow(16 * 8);
        // The decoder calls back with the picture's size and writes into the buffer it is handed.
        // The row distance is in bytes, 16 pixels * 2 = 32; an unexpected size gets an empty
        // target, which refuses the decode.
        ASSERT_EQ(platform::DecodeImageFile565(folder / c.name,
                                               [&](int w, int h) {
                                                   return w == 16 && h == 8
                                                              ? platform::PixelTarget565{narrow.data(), 32}
                                                              : platform::PixelTarget565{};
                                               }),
                  platform::DecodeResult::Ok);
        for (std::size_t i = 0; i < narrow.size(); ++i) {
            const std::uint8_t* p = &image.rgba[i * 4];
            // The low bits are cut off, not rounded. (200, 40, 90) gives 0xC800 | 0x0140 | 0x000B
            // = 0xC94B.
            ASSERT_EQ(narrow[i], ((p[0] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) | (p[2] >> 3)) << i;
        }
    }
}

// The game's kinds of PNG (8-bit RGB and RGBA) under every row filter decode to the same pixels as the same
// picture interlaced, which takes the general decoder; the 5-6-5 decode keeps the upper bits of the same
// pixels; damaged files are refused whichever way they go.
TEST_F(ImageCodecTest, EveryRowFilterGivesThePixelsOfTheGeneralDecoder) {
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing";
    // A small picture is inflated at once; one as large as a track layer a row at a time.
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{1400, 1100}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const fs::path source = folder / "source.png";
        // The fixed seed makes the same noise on each run with the same tool. The gradient is
        // copied into the alpha channel, so opacity varies over the picture and a mix-up of alpha
        // and colour would show.
        const std::string make =
            "convert -seed 7 -size " + size + " xc: +noise Random \\( -size " + size +
            " gradient: \\) -alpha off -compose CopyOpacity -composite PNG32:" + source.string();
        ASSERT_EQ(std::system(make.c_str()), 0);
        for (const char* kind : {"PNG24", "PNG32"}) {
            SCOPED_TRACE(kind);
            // Each kind needs its own reference, because PNG24 stores no alpha and PNG32 does. The
            // file is overwritten on the next round, after its pixels have been read into memory.
            const fs::path reference = folder / "interlaced.png";
            ASSERT_EQ(std::system(("convert " + source.string() + " -interlace PNG " + kind + ":" +
                                   reference.string())
                                      .c_str()),
                      0);
            platform::DecodedImage expected;
            ASSERT_EQ(platform::DecodeImageFile(reference, &expected), platform::DecodeResult::Ok);
            // Filter 5 lets the encoder choose per row: the large picture takes only that one.
            for (int filter = w > 1000 ? 5 : 0; filter <= 5; ++filter) {
                SCOPED_TRACE(filter);
                // The name leaves out the kind and the size, so later rounds overwrite earlier
                // files. The damage checks further down read these files again and get the PNG32
                // ones, the last kind written.
                const fs::path file = folder / ("filter" + std::to_string(filter) + ".png");
                const std::string command = "convert " + source.string() +
                                            " -define png:compression-filter=" + std::to_string(filter) +
                                            " " + kind + ":" + file.string();
                ASSERT_EQ(std::system(command.c_str()), 0);
                platform::DecodedImage image;
                ASSERT_EQ(platform::DecodeImageFile(file, &image), platform::DecodeResult::Ok);
                ASSERT_EQ(image.width, w);
                ASSERT_EQ(image.height, h);
                // Compares the whole array at once, alpha included.
                ASSERT_EQ(image.rgba, expected.rgba);

                // The three spare pixels in each row hold 0x1234 beforehand. A decoder that
                // ignored the row distance, or wrote past the width, would change them or shift
                // the rows.
                const int pitch = w + 3;  // rows a few pixels apart
                std::vector<std::uint16_t> pixels(static_cast<std::size_t>(pitch) * h, 0x1234);
                ASSERT_EQ(platform::DecodeImageFile565(
                              file,
                              [&](int width, int height) {
                                  EXPECT_EQ(width, w);
                                  EXPECT_EQ(height, h);
                                  return platform::PixelTarget565{pixels.data(), pitch * 2};
                              }),
                          platform::DecodeResult::Ok);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < pitch; ++x) {
                        const std::uint8_t* p = &expected.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                        // Alpha plays no part here: a half-transparent pixel keeps its own colour
                        // bits and is not blended with anything.
                        const std::uint16_t want =
                            x < w ? static_cast<std::uint16_t>(((p[0] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) |
                                                               (p[2] >> 3))
                                  : 0x1234;
                        ASSERT_EQ(pixels[static_cast<std::size_t>(y) * pitch + x], want) << x << "," << y;
                    }
                }
            }
        }
        if (w > 1000) {
            // The large file damaged inside its compressed rows, its chunk checksum mended: the row-at-a-time
            // inflate finds the damage, or the stream's own checksum does; either way nothing is delivered.
            std::ifstream in(folder / "filter5.png", std::ios::binary);
            // The extra parentheses around the first iterator keep this line from being read as a
            // function declaration.
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string all(bytes.begin(), bytes.end());
            const std::size_t idat = all.find("IDAT");
            ASSERT_NE(idat, std::string::npos);
            // A PNG chunk is a 4-byte length, a 4-byte name, the data and a 4-byte checksum. The
            // length sits just before the name, highest byte first: 00 00 80 00 is 32768. The
            // casts matter because a plain char of 0x80 or more may be negative and would spread
            // its sign over the upper bits.
            const std::size_t length = (static_cast<std::uint8_t>(all[idat - 4]) << 24) |
                                       (static_cast<std::uint8_t>(all[idat - 3]) << 16) |
                                       (static_cast<std::uint8_t>(all[idat - 2]) << 8) |
                                       static_cast<std::uint8_t>(all[idat - 1]);
            // One hit in the middle of the chunk's data and one on its last byte. The length is
            // that of the first IDAT chunk, even if the picture has more of them.
            for (const std::size_t at : {length / 2, length - 1}) {
                std::vector<char> damaged = bytes;
                damaged[idat + 4 + at] ^= 0x5A;
                // The chunk checksum covers the name and the data but not the length field, so it
                // starts at the name and runs over length + 4 bytes. Without mending it, the
                // decoder could reject the file before ever looking at the compressed rows.
                const std::uint32_t crc = static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(&damaged[idat]), static_cast<uInt>(length + 4)));
                // The checksum follows the data, highest byte first: i = 0 stores bits 24 to 31
                // and i = 3 the lowest eight.
                for (int i = 0; i < 4; ++i)
                    damaged[idat + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
                platform::DecodedImage image;
                EXPECT_EQ(platform::DecodeImageMemory(damaged.data(), damaged.size(), &image),
                          platform::DecodeResult::Invalid)
                    << at;
                // Rows decoded before the damage was met must not be left in the image for a
                // caller to use.
                EXPECT_TRUE(image.rgba.empty());
            }
            // Cut short in the middle of its rows.
            platform::DecodedImage image;
            // The same undamaged bytes with only half the size passed in, so the decoder must
            // respect the size and report the missing rest.
            EXPECT_EQ(platform::DecodeImageMemory(bytes.data(), bytes.size() / 2, &image),
                      platform::DecodeResult::Invalid);
        }
    }

    // One byte changed in the compressed rows: the chunk's checksum no longer matches. With the chunk
    // checksum mended too, the stream's own checksum still catches it.
    std::ifstream in(folder / "filter0.png", std::ios::binary);
    // filter0.png comes from the small picture, since the large one is written with filter 5
    // alone. This covers the path that inflates everything at once.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string all(bytes.begin(), bytes.end());
    const std::size_t idat = all.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const std::size_t length =
        (static_cast<std::uint8_t>(all[idat - 4]) << 24) | (static_cast<std::uint8_t>(all[idat - 3]) << 16) |
        (static_cast<std::uint8_t>(all[idat - 2]) << 8) | static_cast<std::uint8_t>(all[idat - 1]);
    std::vector<char> damaged = bytes;
    // A zlib stream closes with a 4-byte checksum, so the second byte from its end changes no
    // pixel data, only the stored sum.
    damaged[idat + 4 + length - 2] ^= 0x40;  // inside the stream's trailing checksum
    platform::DecodedImage image;
    EXPECT_EQ(platform::DecodeImageMemory(damaged.data(), damaged.size(), &image),
              platform::DecodeResult::Invalid);
    EXPECT_TRUE(image.rgba.empty());
    // The bytes used with this target are the undamaged ones, so the refusal is the only reason to
    // stop. An empty target is reported as OutOfMemory, which keeps it apart from a bad file.
    const auto refuse = [](int, int) { return platform::PixelTarget565{}; };
    EXPECT_EQ(platform::DecodeImageMemory565(bytes.data(), bytes.size(), refuse),
              platform::DecodeResult::OutOfMemory)
        << "a target that refuses the size ends the decode";
}

// The 5-6-5 decode against the plain RGB decode of the same file, on pictures of the kinds the tracks use
// (4:2:0 and 4:4:4, odd sizes, cut or whole): the very upper bits of the same colours, and a part exactly the
// same region of the whole, however the cut falls on libjpeg's blocks.
TEST_F(ImageCodecTest, JpegStraightTo565KeepsTheColoursOfTheRgbDecode) {
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing";
    // Neither side is a multiple of 16: 1037 = 64 * 16 + 13 and 301 = 18 * 16 + 13. The last
    // blocks in both directions are therefore only partly used.
    const int w = 1037, h = 301;
    // "2x2" stores colour at half resolution both ways and codes in units of 16 x 16 pixels; "1x1"
    // keeps full colour in units of 8 x 8. A cut can fall differently on each.
    for (const char* sampling : {"2x2", "1x1"}) {
        SCOPED_TRACE(sampling);
        const fs::path file = folder / "photo.jpg";
        const std::string make = "convert -seed 3 -size " + std::to_string(w) + "x" + std::to_string(h) +
                                 " plasma:fractal -blur 0x1 -sampling-factor " + sampling +
                                 " -quality 85 JPEG:" + file.string();
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        platform::DecodedImage rgb;
        ASSERT_EQ(platform::DecodeImageFile(file, &rgb), platform::DecodeResult::Ok);
        ASSERT_EQ(rgb.width, w);
        // Whole pictures, then parts cut inside a block, on a block edge, one short of the edge, only rows,
        // and larger than the picture.
        const struct {
            // Zero means no limit in that direction. Against units of 16, 517 = 32 * 16 + 5 falls
            // inside one and 512 = 32 * 16 on an edge, while 1036 x 300 drops just the last column
            // and row.
            int maxWidth, maxHeight;
        } parts[] = {{0, 0}, {517, 150}, {512, 0}, {1036, 300}, {0, 7}, {5000, 5000}};
        for (const auto& cut : parts) {
            SCOPED_TRACE(std::to_string(cut.maxWidth) + "x" + std::to_string(cut.maxHeight));
            // Works out the size the decoder should announce: a limit counts only when it is above
            // zero and below the picture's own size. 517 stays 517, while 0 and 5000 both give
            // 1037.
            const int pw = cut.maxWidth > 0 && cut.maxWidth < w ? cut.maxWidth : w;
            const int ph = cut.maxHeight > 0 && cut.maxHeight < h ? cut.maxHeight : h;
            // Five spare pixels after each row show whether the decoder writes the rest of a block
            // beyond the cut.
            const int pitch = pw + 5;
            std::vector<std::uint16_t> pixels(static_cast<std::size_t>(pitch) * ph, 0x1234);
            ASSERT_EQ(platform::DecodeImageFile565(
                          file,
                          [&](int width, int height) {
                              EXPECT_EQ(width, pw);
                              EXPECT_EQ(height, ph);
                              return platform::PixelTarget565{pixels.data(), pitch * 2};
                          },
                          platform::DecodePart{cut.maxWidth, cut.maxHeight}),
                      platform::DecodeResult::Ok);
            for (int y = 0; y < ph; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    const std::uint16_t got = pixels[static_cast<std::size_t>(y) * pitch + x];
                    if (x >= pw) {
                        ASSERT_EQ(got, 0x1234) << "written outside the part at " << x << "," << y;
                        continue;
                    }
                    // The reference is always the whole picture, so its rows are w apart while
                    // those of the part are pitch apart. Parts start at the top left corner, so x
                    // and y need no offset.
                    const std::uint8_t* p = &rgb.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                    // Equality is exact even though JPEG is lossy, because both decodes read the
                    // same file and the loss is already in it. A dithered or rounded conversion to
                    // 5-6-5 would fail here.
                    ASSERT_EQ(got, ((p[0] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) | (p[2] >> 3))
                        << x << "," << y;
                }
            }
        }
        // A part delivered a row at a time holds the same rows.
        std::vector<std::uint16_t> whole(static_cast<std::size_t>(w) * h);
        ASSERT_EQ(platform::DecodeImageFile565(file,
                                               [&](int, int) {
                                                   return platform::PixelTarget565{whole.data(), w * 2};
                                               }),
                  platform::DecodeResult::Ok);
        int rowsSeen = 0;
        platform::RowsFor565 rows;
        // Receives the size after the cut, 600 x 40, not the picture's own size. Its result tells
        // the decoder whether to go on.
        rows.begin = [&](int width, int height) {
            EXPECT_EQ(width, 600);
            EXPECT_EQ(height, 40);
            return platform::DecodeResult::Ok;
        };
        rows.row = [&](int y, const std::uint16_t* row) {
            // The expectation evaluates its arguments once, so the counter moves by one per call.
            // Rows must arrive from the top down, without gaps or repeats.
            EXPECT_EQ(y, rowsSeen++);
            // A failed ASSERT_EQ leaves only this lambda, not the test, so the remaining rows are
            // still delivered and counted.
            for (int x = 0; x < 600; ++x)
                ASSERT_EQ(row[x], whole[static_cast<std::size_t>(y) * w + x]) << x << "," << y;
        };
        ASSERT_EQ(platform::DecodeImageFileRows565(file, rows, platform::DecodePart{600, 40}),
                  platform::DecodeResult::Ok);
        // Without this count, a decoder that never called the row function would pass, since the
        // comparisons live inside it.
        EXPECT_EQ(rowsSeen, 40);
    }
}

// PNG and BMP parts: the same region of the whole, a row at a time or into a target.
TEST_F(ImageCodecTest, PngAndBmpPartsAreTheRegionOfTheWhole) {
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is missing";
    // Small (inflated at once), track-sized (inflated a row at a time), interlaced (libpng), and BMP.
    const struct {
        const char* name;
        int w, h;
        const char* options;
    } cases[] = {{"small.png", 97, 41, "PNG24:"},
                 {"large.png", 1500, 900, "PNG32:"},
                 {"interlaced.png", 97, 41, "-interlace PNG PNG24:"},
                 {"picture.bmp", 97, 41, "-type TrueColor BMP3:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        // In random noise neighbouring pixels nearly always differ, so a row or column that is off
        // by one cannot go unnoticed.
        const std::string make = "convert -seed 5 -size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                                 " xc: +noise Random -alpha off " + c.options + file.string();
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        std::vector<std::uint16_t> whole(static_cast<std::size_t>(c.w) * c.h);
        // The whole picture goes first and serves as the reference for both ways of taking a part.
        ASSERT_EQ(platform::DecodeImageFile565(file,
                                               [&](int, int) {
                                                   return platform::PixelTarget565{whole.data(), c.w * 2};
                                               }),
                  platform::DecodeResult::Ok);
        // Both directions are cut: 97 x 41 gives 51 x 13 and 1500 x 900 gives 753 x 300. Decoding
        // therefore has to stop early within each row and before the last row.
        const int pw = c.w / 2 + 3, ph = c.h / 3;
        std::vector<std::uint16_t> part(static_cast<std::size_t>(pw) * ph);
        ASSERT_EQ(platform::DecodeImageFile565(
                      file,
                      [&](int width, int height) {
                          EXPECT_EQ(width, pw);
                          EXPECT_EQ(height, ph);
                          return platform::PixelTarget565{part.data(), pw * 2};
                      },
                      platform::DecodePart{pw, ph}),
                  platform::DecodeResult::Ok);
        int rowsSeen = 0;
        platform::RowsFor565 rows;
        rows.begin = [&](int, int) { return platform::DecodeResult::Ok; };
        // Compares three results at once: the delivered row with the whole picture, then the part
        // decoded above with that row. The part must be filled before this runs.
        rows.row = [&](int y, const std::uint16_t* row) {
            ++rowsSeen;
            for (int x = 0; x < pw; ++x) {
                ASSERT_EQ(row[x], whole[static_cast<std::size_t>(y) * c.w + x]) << x << "," << y;
                ASSERT_EQ(part[static_cast<std::size_t>(y) * pw + x], row[x]) << x << "," << y;
            }
        };
        ASSERT_EQ(platform::DecodeImageFileRows565(file, rows, platform::DecodePart{pw, ph}),
                  platform::DecodeResult::Ok);
        // Shows that the comparisons in the row function ran for the full height of the part.
        EXPECT_EQ(rowsSeen, ph);
    }
}
