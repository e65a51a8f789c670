#pragma once
// The best time of every track the player has finished, kept in records.cfg beside main.cfg. A track is
// known by its file name and a hash of its three pictures, so a changed track starts without a best.
//
// File: "key = value" lines as main.cfg has them; one line per track, "<name>.<hash> = <steps>", the
// steps of the best finished ride at 40 a second. The file is replaced as a whole on each change.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "core/ConfigFile.h"

class TrackRecord;

class RideRecords {
  public:
    static constexpr std::int32_t kNoBest = -1;

    // Device path of the file, "records.cfg" beside the executable.
    explicit RideRecords(std::wstring path = L"records.cfg");
    virtual ~RideRecords() = default;

    RideRecords(const RideRecords&) = delete;
    RideRecords& operator=(const RideRecords&) = delete;

    // Points the records at another file; it is read when first needed.
    void UseFile(std::wstring path);

    // "<name>.<hash>": the track's file name (a built-in track's is "track<N>") and 16 hexadecimal digits
    // of a hash of its name and the bytes of its three pictures. Remembered per set of paths for the run.
    std::string KeyOf(const TrackRecord& record);

    // The steps of the best ride on the track, or kNoBest.
    std::int32_t BestSteps(const std::string& key);
    std::int32_t BestSteps(const TrackRecord& record) { return BestSteps(KeyOf(record)); }
    // A finished ride of that many steps: true when it beats the best (or is the first), which is then
    // saved.
    bool Offer(const std::string& key, std::int32_t steps);

    // Bumped by every change, so that pages showing a best know to read it again.
    std::uint32_t Version();

  private:
    void LoadOnce();  // with lock held

    std::mutex lock;
    std::wstring path;
    bool loaded = false;
    std::uint32_t version = 0;
    ConfigFile file;
    std::map<std::wstring, std::string> keys;  // by the track's name and picture paths
};
