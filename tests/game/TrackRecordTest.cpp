/*
 * Checks how a track record starts out, cuts its texts and behaves when copied or moved. A helper
 * builds records whose preview width identifies them, and the copy and list cases read that width
 * back: a copy drops the picture, while a growing vector must keep it.
 */
#include "game/TrackRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TrackRecordTest, BuiltWithANumber) {
    const TrackRecord r(7);
    EXPECT_EQ(r.trackNumber, 7);
    EXPECT_FALSE(r.lowGravity);
    EXPECT_STREQ(r.forePath, L"");
    EXPECT_STREQ(r.alphaPath, L"");
    EXPECT_STREQ(r.tip1, L"");
    EXPECT_TRUE(r.preview.IsEmpty());
    EXPECT_EQ(TrackRecord().trackNumber, -1);
}

TEST(TrackRecordTest, TextsAreCutTo127Characters) {
    TrackRecord r;
    // The comparison reads up to the terminator, so it also shows that the cut text is still
    // terminated.
    TrackFiles::CopyText(r.tip1, std::wstring(200, L'a'));
    EXPECT_EQ(std::wstring(r.tip1), std::wstring(127, L'a'));
    TrackFiles::CopyText(r.tip1, L"short");
    EXPECT_STREQ(r.tip1, L"short");
}

TrackRecord WithPreview(int number, DWORD width) {
    TrackRecord r(number);
    TrackFiles::CopyText(r.forePath, L"extra_tracks/hill_fore.png");
    TrackFiles::CopyText(r.tip2, L"hold on");
    r.lowGravity = number % 2 == 0;
    EXPECT_EQ(r.preview.CreateSurface(0, width, 4), S_OK);
    return r;
}

TEST(TrackRecordTest, ACopyNeverSharesThePicture) {
    const TrackRecord original = WithPreview(3, 10);
    TrackRecord copy(original);
    EXPECT_STREQ(copy.forePath, L"extra_tracks/hill_fore.png");
    EXPECT_STREQ(copy.tip2, L"hold on");
    EXPECT_EQ(copy.trackNumber, 3);
    EXPECT_TRUE(copy.preview.IsEmpty());
    EXPECT_EQ(original.preview.GetWidth(), 10u);

    TrackRecord assigned = WithPreview(4, 20);
    // The target starts as number 4, so with low gravity and a 20-pixel picture; neither may
    // survive.
    assigned = original;
    EXPECT_EQ(assigned.trackNumber, 3);
    EXPECT_FALSE(assigned.lowGravity);
    EXPECT_TRUE(assigned.preview.IsEmpty());  // its old picture showed another track
}

TEST(TrackRecordTest, GrowingAListKeepsEveryPicture) {
    std::vector<TrackRecord> list;
    for (int i = 1; i <= 20; ++i) {
        // Reallocation has to move the records: std::vector falls back to copying when a copyable
        // type's move constructor may throw, and a copy loses the preview.
        list.push_back(WithPreview(i, static_cast<DWORD>(i)));
    }
    for (int i = 1; i <= 20; ++i) {
        const TrackRecord& r = list[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(r.trackNumber, i);
        EXPECT_EQ(r.lowGravity, i % 2 == 0);
        EXPECT_EQ(r.preview.GetWidth(), static_cast<DWORD>(i));
        EXPECT_STREQ(r.tip2, L"hold on");
    }
}

}  // namespace
