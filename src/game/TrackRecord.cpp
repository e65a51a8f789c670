/*
 * Copies and moves the data of one track. All four operations pass the inherited part to
 * TrackFiles and the texts and the flag to CopyFields; they differ in what becomes of the picture.
 */
#include "game/TrackRecord.h"

#include <algorithm>

TrackRecord::TrackRecord(const TrackRecord& other) : TrackFiles(other) {
    CopyFields(other);
}

TrackRecord& TrackRecord::operator=(const TrackRecord& other) {
    if (this != &other) {
        TrackFiles::operator=(other);
        CopyFields(other);
        // The old picture showed another track.
        preview.CreateSurface(0, 0, 0);
    }
    return *this;
}

// Only the picture is really moved. A named rvalue reference counts as an lvalue, so the base part
// is copied and the source keeps its texts and number.
TrackRecord::TrackRecord(TrackRecord&& other) noexcept
    : TrackFiles(other), preview(std::move(other.preview)) {
    CopyFields(other);
}

TrackRecord& TrackRecord::operator=(TrackRecord&& other) noexcept {
    if (this != &other) {
        TrackFiles::operator=(other);
        CopyFields(other);
        preview = std::move(other.preview);
    }
    return *this;
}

void TrackRecord::CopyFields(const TrackRecord& other) {
    std::copy(std::begin(other.sourcePath), std::end(other.sourcePath), std::begin(sourcePath));
    std::copy(std::begin(other.previewPath), std::end(other.previewPath), std::begin(previewPath));
    std::copy(std::begin(other.tip1), std::end(other.tip1), std::begin(tip1));
    std::copy(std::begin(other.tip2), std::end(other.tip2), std::begin(tip2));
    lowGravity = other.lowGravity;
}
