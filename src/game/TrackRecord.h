#pragma once
// One track as the menus hand it to a ride: a built-in track by its number, or a track described by a file
// with the paths of its images, its two tips and its preview picture.

#include "drawkit/CGapiSurface.h"
#include "physics/TrackFiles.h"

// The image paths and the number (forePath, alphaPath, backPath, trackNumber) come from TrackFiles, which is
// what Track::Load reads. Text fields hold at most 127 characters; TrackFiles::CopyText cuts longer texts.
class TrackRecord : public TrackFiles {
  public:
    TrackRecord() = default;
    explicit TrackRecord(std::int32_t number) { trackNumber = number; }
    virtual ~TrackRecord() = default;

    // A copy takes the texts, the number and the low-gravity flag, never the picture: a picture belongs to
    // one record at a time; assigning a copy releases the picture the target held.
    TrackRecord(const TrackRecord& other);
    TrackRecord& operator=(const TrackRecord& other);
    // Moving (a growing list) takes the picture over from the record it replaces.
    TrackRecord(TrackRecord&& other) noexcept;
    TrackRecord& operator=(TrackRecord&& other) noexcept;

    wchar_t sourcePath[kTextLength] = {};  // the description file of a track described by one
    wchar_t previewPath[kTextLength] = {};
    wchar_t tip1[kTextLength] = {};
    wchar_t tip2[kTextLength] = {};
    CGapiSurface preview;  // loaded only while the level choice page shows it
    bool lowGravity = false;

  private:
    void CopyFields(const TrackRecord& other);
};
