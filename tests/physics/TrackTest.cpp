/*
 * Checks what a Track loads, draws and releases. Two tests give it a recording loader and compare
 * the exact sequence of calls; the others let it read files from disk through its own loader. Load
 * takes the ground columns from the mask and the two picture layers from the other files, and also
 * sets the world size in the global camera, which Draw later reads for its scroll offset. Failures
 * to load show up in the global errorReporter and not as a return value.
 */
#include "physics/Track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "physics/Camera.h"
#include "support/TrackFixture.h"

namespace {

// Records every load and release, with the part of a picture asked for; the pictures themselves come from a
// mask made in memory.
class RecordingLoader : public TrackImageLoader {
  public:
    // Keeps a reference and no copy, so the mask must outlive the loader; the tests declare it
    // first.
    explicit RecordingLoader(const fixture::MaskImage& mask_) : mask(mask_) {}

    HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed, DWORD width,
                      DWORD height) override {
        // The size asked for goes into the record only; the surface still gets the whole mask, so
        // the tests check the request and not a cropped picture.
        calls.push_back(L"load " + std::wstring(path) + (ditherAllowed ? L" dither " : L" ") +
                        std::to_wstring(width) + L"x" + std::to_wstring(height));
        Fill(surface);
        return S_OK;
    }
    HRESULT LoadImage(TiledSurface& layer, const wchar_t* path) override {
        calls.push_back(L"load " + std::wstring(path) + L" in tiles");
        CGapiSurface whole;
        Fill(whole);
        return layer.CreateSurface(whole);
    }
    HRESULT ReadRows(const wchar_t* path, const platform::RowsFor565& rows) override {
        calls.push_back(L"rows " + std::wstring(path));
        // The size is announced before the first row, so the receiver can prepare its table.
        rows.begin(mask.width, mask.height);
        std::vector<std::uint16_t> row(static_cast<std::size_t>(mask.width));
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) row[static_cast<std::size_t>(x)] = Mask(x, y);
            // The same buffer serves for every row and is overwritten by the next one, so the
            // receiver must take what it needs during the call.
            rows.row(y, row.data());
        }
        return S_OK;
    }
    HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) override {
        calls.push_back(L"free " + std::wstring(label));
        // A surface of size 0 x 0 stands for the released picture.
        return surface.CreateSurface(0, 0, 0);
    }
    HRESULT FreeImage(TiledSurface& layer, const wchar_t* label) override {
        calls.push_back(L"free " + std::wstring(label));
        return layer.CreateSurface(0, 0, 0);
    }

    std::uint16_t Mask(int x, int y) const {
        // Pixels lie row by row. The cast comes first so that the product is computed in size_t
        // and not in int.
        return mask.pixels[static_cast<std::size_t>(y) * mask.width + x];
    }
    void Fill(CGapiSurface& surface) const {
        surface.CreateSurface(0, static_cast<DWORD>(mask.width), static_cast<DWORD>(mask.height));
        for (int y = 0; y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x) *surface.PixelAt(x, y) = Mask(x, y);
        }
    }

    const fixture::MaskImage& mask;
    std::vector<std::wstring> calls;
};

TEST(TrackTest, BuiltInTracksLoadTheirNumberedFiles) {
    const fixture::MaskImage mask = fixture::MakeFlatMask(400, 300, 250, 20, 380);
    RecordingLoader loader(mask);
    Track track;
    // The loader must be set before Load, or the track would look for its files on disk. It is
    // declared before the track and so outlives the pointer kept there.
    track.SetImageLoader(&loader);
    TrackFiles record;
    record.trackNumber = 12;
    track.Load(record);
    track.Unload();
    // The mask is only read; of the background only what a ride can show of a 400 x 300 track.
    const std::vector<std::wstring> expected = {
        L"rows tracks/track12_alpha.png",
        L"load tracks/track12_back.jpg dither 360x270",
        L"load tracks/track12_fore.png in tiles",
        L"free visible_track",
        L"free background_track",
    };
    EXPECT_EQ(loader.calls, expected);
}

// Paths in the record are used as they stand when no track number is set, and the background is
// then loaded without dithering.
TEST(TrackTest, ExtraTracksLoadTheirPathsWithoutDithering) {
    const fixture::MaskImage mask = fixture::MakeFlatMask(400, 300, 250, 20, 380);
    RecordingLoader loader(mask);
    Track track;
    track.SetImageLoader(&loader);
    TrackFiles record;
    TrackFiles::CopyText(record.alphaPath, L"extra_tracks/a.png");
    TrackFiles::CopyText(record.backPath, L"extra_tracks/b.jpg");
    TrackFiles::CopyText(record.forePath, L"extra_tracks/f.png");
    track.Load(record);
    const std::vector<std::wstring> expected = {
        L"rows extra_tracks/a.png", L"load extra_tracks/b.jpg 360x270", L"load extra_tracks/f.png in tiles"};
    EXPECT_EQ(loader.calls, expected);
}

TEST(TrackTest, LoadsAMaskFromDisk) {
    // The ground steps up from row 200 to row 180 at column 250, so the heights at 10 and 400 show
    // that both sides were read.
    const fixture::MaskImage mask = fixture::MakeTrackMask(
        500, 260, [](int x) { return x < 250 ? 200 : 180; }, fixture::kWhite, {30, 240, 470});
    const TrackFiles files = fixture::WriteTrackFolder("TrackTest.load", mask);
    Track track;
    track.Load(files);
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
    ASSERT_EQ(track.ColumnCount(), 500);
    EXPECT_EQ(track.GroundHeight(10.0f), 200);
    EXPECT_EQ(track.GroundHeight(400.0f), 180);
    EXPECT_NEAR(track.Grip(10.0f), 0.97255f, 5e-6f);
    EXPECT_EQ(track.StartX(), 30);
    EXPECT_EQ(track.FinishX(), 470);
    EXPECT_EQ(track.CheckpointBehind(300), 240);
    // Load passes the mask's size on to the shared camera.
    EXPECT_EQ(camera.worldWidth, 500);
    EXPECT_EQ(camera.worldHeight, 260);
    EXPECT_EQ(track.visibleLayer.GetWidth(), 500u);
    EXPECT_TRUE(track.visibleLayer.HasColorKey());
    EXPECT_EQ(track.visibleLayer.GetColorKey(), 0xFF00FFu);
    // The background as far as the camera can show it: (500 - 320) / 2 + 320 columns, (260 - 240) / 2 + 240
    // rows.
    EXPECT_EQ(track.backgroundLayer.GetWidth(), 410u);
    EXPECT_EQ(track.backgroundLayer.GetHeight(), 250u);

    // After Unload the columns and both layers must be empty, without an error reported on the
    // way.
    track.Unload();
    EXPECT_FALSE(track.HasColumns());
    EXPECT_TRUE(track.visibleLayer.IsEmpty());
    EXPECT_TRUE(track.backgroundLayer.IsEmpty());
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
    fixture::RemoveTrackFolder("TrackTest.load");
}

TEST(TrackTest, DrawScrollsTheBackgroundAtHalfSpeed) {
    // Large enough for the whole view at the camera offset used below: 100 + 320 = 420 columns and
    // 300 + 240 = 540 rows.
    fixture::MaskImage mask = fixture::MakeFlatMask(500, 560, 500, 20, 480);
    const TrackFiles files = fixture::WriteTrackFolder("TrackTest.draw", mask, 0x0841, 0xFFE0);
    Track track;
    track.Load(files);
    // Mark one background pixel and one foreground pixel where the camera at (100, 300) shows them at (3, 4)
    // and (7, 8) of the screen.
    track.backgroundLayer.SetPixel(53, 154, 0x0000FF);
    track.visibleLayer.SetPixel(107, 308, 0x00FF00);
    CGapiSurface screen;
    ASSERT_EQ(screen.CreateSurface(0, 320, 240), S_OK);

    // Set after Load, directly on the global camera, because Draw takes its position from there
    // and not from a parameter.
    camera.offset = Vector2(100.0f, 300.0f);
    track.Draw(screen);
    COLORREF c = 0;
    screen.GetPixel(3, 4, &c);
    // A COLORREF has red in its lowest byte. The 16-bit screen keeps 5 bits of red and 6 of green,
    // so 0xFF comes back as 0xF8 here and as 0xFC for the green pixel below.
    EXPECT_EQ(c, 0x0000F8u);  // the background through the transparent foreground
    screen.GetPixel(7, 8, &c);
    EXPECT_EQ(c, 0x00FC00u);
    // Screen (200, 230) is track pixel (300, 530).
    screen.GetPixel(200, 230, &c);  // below the ground line at row 500: the foreground's ground colour
    EXPECT_EQ(c, Gapi565ToRgb(0xFFE0));

    fixture::RemoveTrackFolder("TrackTest.draw");
}

TEST(TrackTest, AMissingMaskIsReportedAndLeavesFlatGround) {
    Track track;
    TrackFiles files;
    TrackFiles::CopyText(files.alphaPath, L"TrackTest.none\\alpha.png");
    TrackFiles::CopyText(files.backPath, L"TrackTest.none\\back.png");
    TrackFiles::CopyText(files.forePath, L"TrackTest.none\\fore.png");
    track.Load(files);
    EXPECT_TRUE(errorReporter.HasError());
    // All three files are missing, but the first line names the mask. Without it the track has no
    // columns, and the queries give their answers for flat ground.
    EXPECT_STREQ(errorReporter.FirstLine(), L"Bitmap TrackTest.none\\alpha.png not found");
    EXPECT_FALSE(track.HasColumns());
    EXPECT_EQ(track.GroundHeight(50.0f), 0);
    EXPECT_EQ(track.Tangent(50.0f), Vector2(1.0f, 0.0f));
    EXPECT_EQ(track.StartX(), -1);
}

}  // namespace
