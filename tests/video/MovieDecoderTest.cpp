/*
 * Encodes test streams with ffmpeg, plays them through MovieDecoder and compares the pictures with
 * ffmpeg's own decoding. DecodeAll undoes the frame layout, so pictures decoded into different
 * layouts can be compared directly, and Compare measures how far two decodings differ. Further
 * tests reopen one decoder, offer it input it must refuse and play damaged streams. The tests
 * share one temporary folder and keep apart by using different file names.
 */
#include "video/MovieDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/MovieStreams.h"

namespace {

using moviestreams::Picture;

// Closes the file when its owner goes out of scope. Where a decoder is declared after its file, it
// is destroyed first, while the file is still open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::filesystem::path& path) {
    return File(std::fopen(path.c_str(), "rb"));
}

// Every picture of the stream, taken back out of the layout into row order.
std::vector<Picture> DecodeAll(const std::filesystem::path& path, const FrameLayout& layout) {
    File file = OpenFile(path);
    MovieDecoder decoder;
    MovieInfo info;
    std::vector<Picture> pictures;
    // A missing file or a refused stream gives an empty list, so callers must check the number of
    // pictures.
    if (!file || !decoder.Open(file.get(), info, layout)) {
        return pictures;
    }
    const std::uint16_t* out = nullptr;
    while (decoder.NextFrame(out)) {
        Picture picture(FrameLayout::kWidth * FrameLayout::kHeight);
        for (int y = 0; y < FrameLayout::kHeight; ++y) {
            for (int x = 0; x < FrameLayout::kWidth; ++x) {
                // IndexOf maps picture coordinates to the decoder's block, so padding is skipped
                // and turned or mirrored pictures come out in row order.
                picture[static_cast<std::size_t>(y) * FrameLayout::kWidth + x] = out[layout.IndexOf(x, y)];
            }
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

struct Difference {
    int largest = 0;       // in units of the channel's own bits
    double mean = 0;       // over all channels of all pixels
    double beyondOne = 0;  // share of channels that differ by more than one unit
};

// Walks only the pictures both lists have, and two empty lists give zeros that would pass as a
// perfect match. The caller therefore checks both counts first.
Difference Compare(const std::vector<Picture>& ours, const std::vector<Picture>& theirs) {
    Difference d;
    long long sum = 0;
    long long count = 0;
    long long beyond = 0;
    for (std::size_t p = 0; p < ours.size() && p < theirs.size(); ++p) {
        for (std::size_t i = 0; i < ours[p].size(); ++i) {
            const int a = ours[p][i];
            const int b = theirs[p][i];
            // Red and blue have 5 bits, green has 6, so one unit of green is about half as large a
            // step. For example, 0x0841 against 0 differs by 1, 2 and 1: largest 2, mean 4/3, and
            // one channel in three beyond one unit.
            const int channels[3] = {std::abs((a >> 11) - (b >> 11)),
                                     std::abs(((a >> 5) & 63) - ((b >> 5) & 63)),
                                     std::abs((a & 31) - (b & 31))};
            for (int c : channels) {
                d.largest = std::max(d.largest, c);
                sum += c;
                beyond += c > 1;
                ++count;
            }
        }
    }
    // Without any channel compared the division would be by zero.
    d.mean = count ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
    d.beyondOne = count ? static_cast<double>(beyond) / static_cast<double>(count) : 0.0;
    return d;
}

class MovieDecoderTest : public ::testing::Test {
  protected:
    // Made once for the suite, not for each test, so files stay until the last test has run.
    static void SetUpTestSuite() { folder = std::make_unique<moviestreams::TempFolder>(); }
    static void TearDownTestSuite() { folder.reset(); }
    static std::filesystem::path Path(const std::string& name) { return folder->Path() / name; }

    static inline std::unique_ptr<moviestreams::TempFolder> folder;
};

struct StreamCase {
    const char* name;
    const char* input;  // ffmpeg input arguments; empty for the noise frames written by the test
    const char* encoderOptions;
    std::size_t pictures;
};

TEST_F(MovieDecoderTest, MatchesFfmpegPixelForPixel) {
    // The expected counts are rate times duration, such as 12 * 5 = 60 for the clip; the noise
    // case has no duration and writes its 12 frames itself.
    const StreamCase cases[] = {
        {"bars", "-f lavfi -i smptebars=size=320x240:rate=12,scroll=h=0.013:v=0.007 -t 2", "", 24},
        {"noise", "", "", 12},
        {"clip", "-f lavfi -i testsrc2=size=320x240:rate=12 -t 5", "", 60},
        // Pictures coded out of their display order, and a stream of several groups ending in them.
        {"bidirectional", "-f lavfi -i testsrc2=size=320x240:rate=12 -t 3", "-bf 2 -g 9", 36},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path stream = Path(std::string(c.name) + ".m1v");
        std::string input = c.input;
        if (input.empty()) {
            const std::filesystem::path raw = Path("noise.yuv");
            moviestreams::WriteNoiseFrames(raw, 320, 240, static_cast<int>(c.pictures), 7);
            // Raw video has no header, so size, rate and pixel format must be spelled out to match
            // the frames just written.
            input = "-f rawvideo -pix_fmt yuv420p -s 320x240 -r 12 -i '" + raw.string() + "'";
        }
        ASSERT_TRUE(moviestreams::Encode(input, stream, c.encoderOptions));
        const std::vector<Picture> theirs = moviestreams::DecodeWithFfmpeg(stream);
        const std::vector<Picture> ours = DecodeAll(stream, FrameLayout{});
        ASSERT_EQ(theirs.size(), c.pictures);
        // In a stream with reordered pictures the last one shown can be held back until the input
        // ends. A decoder that forgot it would come out one short here.
        ASSERT_EQ(ours.size(), c.pictures);
        // ffmpeg dithers where we cut, which alone moves a channel by one unit; the two decoders' inverse
        // transforms may differ by one step of 8 bits now and then.
        const Difference d = Compare(ours, theirs);
        EXPECT_LE(d.largest, 2);
        // For the 24 pictures of the bars that is 24 * 320 * 240 * 3 = 5529600 channels, of which
        // fewer than 5530 may be off by two units.
        EXPECT_LT(d.beyondOne, 0.001);
        EXPECT_LT(d.mean, 0.6);
    }
}

TEST_F(MovieDecoderTest, EveryLayoutHoldsTheSamePicture) {
    const std::filesystem::path stream = Path("layout.m1v");
    ASSERT_TRUE(moviestreams::Encode("-f lavfi -i testsrc=size=320x240:rate=12 -t 1", stream));
    const std::vector<Picture> upright = DecodeAll(stream, FrameLayout{});
    ASSERT_EQ(upright.size(), 12u);
    // The portrait display turned either way, and a landscape display with padded rows.
    const FrameLayout layouts[] = {FrameLayout::ForDisplay(2, 480, false),
                                   FrameLayout::ForDisplay(2, 480, true), FrameLayout::FromPitches(2, 704),
                                   FrameLayout::FromPitches(-2, -640)};
    for (const FrameLayout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.pixelStepX << "," << layout.pixelStepY);
        // The same decoder made both lists, so they must be equal to the bit, with no tolerance as
        // against ffmpeg. A refused layout gives an empty list and fails here as well.
        EXPECT_TRUE(DecodeAll(stream, layout) == upright);
    }
}

TEST_F(MovieDecoderTest, ReopensAndPlaysAgain) {
    const std::filesystem::path stream = Path("again.m1v");
    ASSERT_TRUE(moviestreams::Encode("-f lavfi -i testsrc=size=320x240:rate=12 -t 1", stream));
    // One decoder serves both rounds, so anything left over from the first would show up in the
    // second.
    MovieDecoder decoder;
    const std::uint16_t* picture = nullptr;
    EXPECT_FALSE(decoder.NextFrame(picture));  // not open yet
    for (int round = 0; round < 2; ++round) {
        File file = OpenFile(stream);
        MovieInfo info;
        ASSERT_TRUE(decoder.Open(file.get(), info, FrameLayout{}));
        EXPECT_EQ(info.width, 320);
        EXPECT_EQ(info.height, 240);
        EXPECT_FALSE(info.mpeg2);
        int count = 0;
        while (decoder.NextFrame(picture)) {
            ++count;
        }
        EXPECT_EQ(count, 12);
        EXPECT_FALSE(decoder.NextFrame(picture));  // stays at the end
        // Closed before the file, which goes away at the end of the round while the decoder lives
        // on. The second call checks that closing twice does no harm.
        decoder.Close();
        decoder.Close();
        EXPECT_FALSE(decoder.NextFrame(picture));
    }
}

TEST_F(MovieDecoderTest, RefusesWhatItCannotPlay) {
    const std::filesystem::path good = Path("good.m1v");
    const std::filesystem::path small = Path("small.m1v");
    ASSERT_TRUE(moviestreams::Encode("-f lavfi -i testsrc=size=320x240:rate=12 -t 1", good));
    ASSERT_TRUE(moviestreams::Encode("-f lavfi -i testsrc=size=176x144:rate=12 -t 1", small));
    const std::vector<std::uint8_t> stream = moviestreams::ReadBytes(good);
    std::vector<std::uint8_t> junk(65536);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : junk) {
        // A fixed seed makes the same junk in each run. The arithmetic wraps at 32 bits, and the
        // top byte is taken because the low bits of such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    moviestreams::WriteBytes(Path("junk.m1v"), junk);
    moviestreams::WriteBytes(Path("empty.m1v"), {});
    // Seven bytes hold the start code and the two 12-bit picture sizes of an MPEG-1 sequence
    // header, and nothing that follows them.
    moviestreams::WriteBytes(Path("header.m1v"), {stream.begin(), stream.begin() + 7});

    const struct {
        const char* name;
        std::filesystem::path path;
        FrameLayout layout;
    } cases[] = {
        {"junk", Path("junk.m1v"), FrameLayout{}},
        {"empty", Path("empty.m1v"), FrameLayout{}},
        {"header cut short", Path("header.m1v"), FrameLayout{}},
        {"other picture size", small, FrameLayout{}},
        {"layout outside its buffer", good, FrameLayout::FromPitches(2, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File file = OpenFile(c.path);
        // Makes sure the refusal below comes from the content or the layout and not from a file
        // that is not there.
        ASSERT_TRUE(file);
        MovieDecoder decoder;
        MovieInfo info;
        EXPECT_FALSE(decoder.Open(file.get(), info, c.layout));
        const std::uint16_t* picture = nullptr;
        // A refused Open must leave the decoder as if it had not been opened.
        EXPECT_FALSE(decoder.NextFrame(picture));
    }
    MovieDecoder decoder;
    MovieInfo info;
    EXPECT_FALSE(decoder.Open(nullptr, info, FrameLayout{}));  // the file could not be opened
}

TEST_F(MovieDecoderTest, DamagedStreamsEndWithoutHarm) {
    const std::filesystem::path good = Path("whole.m1v");
    ASSERT_TRUE(moviestreams::Encode("-f lavfi -i testsrc2=size=320x240:rate=12 -t 2", good));
    const std::vector<std::uint8_t> stream = moviestreams::ReadBytes(good);
    std::vector<std::uint8_t> scrambled = stream;
    // Starts at byte 400 so that the beginning stays whole and Open still succeeds. XOR with a
    // nonzero value changes each byte it hits.
    for (std::size_t i = 400; i < scrambled.size(); i += 97) {
        scrambled[i] ^= 0x5A;
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut in the middle",
         {stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2)}},
        {"cut after the first picture's start", {stream.begin(), stream.begin() + 300}},
        {"bytes scrambled", scrambled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = Path("damaged.m1v");
        moviestreams::WriteBytes(path, c.bytes);
        File file = OpenFile(path);
        MovieDecoder decoder;
        MovieInfo info;
        // Damage further on does not make Open fail; it may only shorten what NextFrame delivers.
        ASSERT_TRUE(decoder.Open(file.get(), info, FrameLayout::ForDisplay(2, 480, true)));
        const std::uint16_t* picture = nullptr;
        int count = 0;
        // The limit of 100 keeps a decoder that never reports the end from hanging the test; it
        // would then fail the check against the 24 pictures of the whole stream.
        while (count < 100 && decoder.NextFrame(picture)) {
            ++count;
        }
        EXPECT_LE(count, 24);
        EXPECT_FALSE(decoder.NextFrame(picture));
    }
}

}  // namespace
