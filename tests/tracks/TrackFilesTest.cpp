// The generated track files, read back as the game reads them, against the sources they come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "TrackImage.h"
#include "TrackLayout.h"
#include "TrackPainter.h"

namespace fs = std::filesystem;
using namespace trackgen;

namespace {

struct TrackCase {
    std::string source;  // file in assets/tracks
    std::string folder;  // folder in the game folder
    std::string base;    // picture name prefix
};

void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.base;
}

std::vector<TrackCase> AllTracks() {
    std::vector<TrackCase> cases;
    for (int n = 1; n <= 15; ++n) {
        cases.push_back({"track" + std::to_string(n) + ".track", "tracks", "track" + std::to_string(n)});
    }
    cases.push_back({"moon.track", "extra_tracks", "moon"});
    return cases;
}

// The game sees the mask as 5-6-5 pixels: a pixel is solid when anything survives the lost low bits.
bool Solid565(uint32_t p) {
    return (Red(p) >> 3) != 0 || (Green(p) >> 2) != 0 || (Blue(p) >> 3) != 0;
}
int Blue565(uint32_t p) {
    return Blue(p) & 0xF8;
}

class TrackFiles : public ::testing::TestWithParam<TrackCase> {
  protected:
    void SetUp() override {
        const TrackCase& c = GetParam();
        layout = LoadTrack(std::string(KAVROK_TRACK_SOURCES) + "/" + c.source);
        PlaceScenery(layout);
        fs::path dir = fs::path(KAVROK_GAME_FOLDER) / c.folder;
        mask = ReadPng((dir / (c.base + "_alpha.png")).string());
        fore = ReadPng((dir / (c.base + "_fore.png")).string());
        back = ReadJpeg((dir / (c.base + "_back.jpg")).string());
        preview = ReadJpeg((dir / (c.base + "_preview.jpg")).string());
    }
    // Each check reads the same four pictures: they are loaded once per track.
    void PicturesDecodeWithMatchingSizes();
    void BottomRowHoldsTheMarkersOfTheSource();
    void GroundLineOfMaskAndVisibleLayerAgree();
    void GripIsWhereTheSourceSaysAndSurvivesSixteenBits();
    void PitsLookOpen();

    TrackLayout layout;
    Image mask, fore, back, preview;
};

void TrackFiles::PicturesDecodeWithMatchingSizes() {
    EXPECT_EQ(mask.width, layout.width);
    EXPECT_EQ(mask.height, layout.height);
    EXPECT_EQ(fore.width, mask.width);
    EXPECT_EQ(fore.height, mask.height);
    // The background scrolls at half speed: it must reach half the track plus one screen.
    EXPECT_EQ(back.width, mask.width);
    EXPECT_GE(back.width, mask.width / 2 + 320);
    EXPECT_GE(back.height, mask.height / 2 + 240);
    EXPECT_EQ(preview.width, kPreviewWidth);
    EXPECT_EQ(preview.height, kPreviewHeight);
}

void TrackFiles::BottomRowHoldsTheMarkersOfTheSource() {
    std::vector<int> found;
    for (int x = 0; x < mask.width; ++x) {
        if (Solid565(mask.At(x, mask.height - 1))) {
            found.push_back(x);
        }
    }
    ASSERT_GE(found.size(), 1u);
    ASSERT_LE(found.size(), 16u);
    std::vector<int> expected;
    for (const Marker& m : layout.markers) {
        expected.push_back(m.x);
    }
    EXPECT_EQ(found, expected);
    // The bike is placed at every marker: it needs ground that is solid there, and level.
    for (int x : found) {
        int g = layout.ground[x];
        EXPECT_TRUE(Solid565(mask.At(x, g))) << x;
        EXPECT_EQ(layout.ground[x - 30], g);
        EXPECT_EQ(layout.ground[x + 30], g);
    }
}

void TrackFiles::GroundLineOfMaskAndVisibleLayerAgree() {
    const std::vector<bool> decorated = DecoratedColumns(layout);
    int checked = 0;
    for (int x = 0; x < mask.width; ++x) {
        int maskTop = 0;
        while (maskTop < mask.height - 1 && !Solid565(mask.At(x, maskTop))) {
            ++maskTop;
        }
        ASSERT_EQ(maskTop, layout.ground[x]) << "column " << x;
        // Everything from the ground line down is drawn: no see-through hole in solid ground.
        for (int y = maskTop; y < fore.height; ++y) {
            ASSERT_NE(fore.At(x, y), kMagenta) << "hole in the ground at " << x << "," << y;
        }
        // Above it only decorations may cover the background, and never where the source puts none.
        if (!decorated[x]) {
            ++checked;
            for (int y = 0; y < maskTop; ++y) {
                ASSERT_EQ(fore.At(x, y), kMagenta) << "ground drawn above the mask at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(checked, mask.width * 3 / 5);
}

void TrackFiles::GripIsWhereTheSourceSaysAndSurvivesSixteenBits() {
    std::map<Surface, int> columns;
    for (int x = 0; x < mask.width; ++x) {
        uint32_t top = mask.At(x, layout.ground[x]);
        ASSERT_EQ(Blue565(top), InfoOf(layout.surface[x]).blue) << "column " << x;
        ++columns[layout.surface[x]];
    }
    // Most of a track is ordinary ground with good grip.
    EXPECT_GT(columns[Surface::Ground] + columns[Surface::Rock], mask.width / 2);
}

// Gaps are seen as gaps: over a pit floor the visible layer is open above the floor.
void TrackFiles::PitsLookOpen() {
    for (int x = 0; x < mask.width; ++x) {
        if (layout.pit[x]) {
            int edge =
                std::min(layout.ground[std::max(0, x - 1)], layout.ground[std::min(mask.width - 1, x + 1)]);
            EXPECT_EQ(fore.At(x, std::min(edge, layout.ground[x] - 1)), kMagenta) << x;
        }
    }
}

TEST_P(TrackFiles, MatchTheirSource) {
    {
        SCOPED_TRACE("PicturesDecodeWithMatchingSizes");
        PicturesDecodeWithMatchingSizes();
    }
    {
        SCOPED_TRACE("BottomRowHoldsTheMarkersOfTheSource");
        BottomRowHoldsTheMarkersOfTheSource();
    }
    {
        SCOPED_TRACE("GroundLineOfMaskAndVisibleLayerAgree");
        GroundLineOfMaskAndVisibleLayerAgree();
    }
    {
        SCOPED_TRACE("GripIsWhereTheSourceSaysAndSurvivesSixteenBits");
        GripIsWhereTheSourceSaysAndSurvivesSixteenBits();
    }
    {
        SCOPED_TRACE("PitsLookOpen");
        PitsLookOpen();
    }
}

INSTANTIATE_TEST_SUITE_P(AllTracks, TrackFiles, ::testing::ValuesIn(AllTracks()),
                         [](const auto& info) { return info.param.base; });

// The boxes of the texts the generator placed in a track's preview and thumbnail, as it lists them.
std::map<std::string, PictureTexts> ReadPlacedTexts(const fs::path& file) {
    std::map<std::string, PictureTexts> pictures;
    std::ifstream in(file);
    std::string word;
    PictureTexts* current = nullptr;
    while (in >> word) {
        if (word == "picture") {
            std::string name;
            in >> name;
            current = &pictures[name];
            in >> current->width >> current->height;
        } else if (word == "cover" && current) {
            TextBox c;
            in >> c.left >> c.top >> c.right >> c.bottom;
            current->covers.push_back(c);
        } else if (word == "text" && current) {
            PlacedText t;
            in >> t.onPanel >> t.ink.left >> t.ink.top >> t.ink.right >> t.ink.bottom >> t.frame.left >>
                t.frame.top >> t.frame.right >> t.frame.bottom;
            std::getline(in, t.text);
            t.text.erase(0, 1);
            current->texts.push_back(t);
        } else {
            ADD_FAILURE() << file << ": unknown entry " << word;
            break;
        }
    }
    return pictures;
}

// Every text a preview or thumbnail shows reads whole: inside the picture and its board or panel with a
// pixel to spare, and no scenery text under a panel. The preview shows the track's name on its panel.
TEST_P(TrackFiles, PreviewAndThumbnailTextsAreNeitherCutNorTouching) {
    const TrackCase& c = GetParam();
    const auto pictures = ReadPlacedTexts(fs::path(KAVROK_TEXTS_FOLDER) / (c.base + ".txt"));
    ASSERT_TRUE(pictures.count("preview"));
    const PictureTexts& preview = pictures.at("preview");
    EXPECT_EQ(preview.width, kPreviewWidth);
    EXPECT_EQ(preview.height, kPreviewHeight);
    ASSERT_GE(preview.texts.size(), 2u);
    EXPECT_EQ(preview.texts[0].text, layout.name);
    EXPECT_TRUE(preview.texts[0].onPanel);
    EXPECT_EQ(pictures.count("thumb"), c.folder == "tracks" ? 1u : 0u);
    for (const auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        for (const std::string& fault : UnreadTexts(picture)) ADD_FAILURE() << fault;
    }
}

TEST(TrackSet, ChampionshipThumbnailsAndThemes) {
    std::set<std::string> themes;
    for (int n = 1; n <= 15; ++n) {
        Image thumb = ReadPng(std::string(KAVROK_THUMB_FOLDER) + "/track" + std::to_string(n) + ".png");
        EXPECT_EQ(thumb.width, 53);
        EXPECT_EQ(thumb.height, 30);
        themes.insert(
            LoadTrack(std::string(KAVROK_TRACK_SOURCES) + "/track" + std::to_string(n) + ".track").theme);
    }
    EXPECT_GE(themes.size(), 5u);
}

TEST(TrackSet, SecretTrackDescriptionNamesItsPictures) {
    fs::path dir = fs::path(KAVROK_GAME_FOLDER) / "extra_tracks";
    std::ifstream in(dir / "moon_x.tra");
    ASSERT_TRUE(in);
    std::map<std::string, std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        ASSERT_LE(line.size(), 127u);
        size_t eq = line.find(" = ");
        ASSERT_NE(eq, std::string::npos) << line;
        keys[line.substr(0, eq)] = line.substr(eq + 3);
    }
    for (const char* key : {"fore", "back", "alpha", "preview"}) {
        ASSERT_TRUE(keys.count(key)) << key;
        EXPECT_TRUE(fs::exists(dir / keys[key])) << keys[key];
    }
    EXPECT_FALSE(keys["tip1"].empty());
    EXPECT_FALSE(keys["tip2"].empty());
}

}  // namespace
