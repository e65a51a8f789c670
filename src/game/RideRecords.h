#pragma once
// The best time of every track the player has finished, kept in records.cfg beside main.cfg. A track is
// known by its file name and a hash of its three pictures, so a changed track starts without a best.
//
// File: "key = value" lines as main.cfg has them; one line per track, "<name>.<hash> = <steps>", the
// steps of the best finished ride at 40 a second, and "ghosts = 0" while the ghosts are turned off. The file
// is replaced as a whole on each change.
//
// Beside it, two files per best ride, both replaced the same way: "ghost-<name>.<hash>.replay", the ride's
// replay as the replay file holds it, and "ghost-<name>.<hash>.cfg", what the ride was ridden with: its
// steps, its mode, a hash of the replay's bytes and the six bike adjustments and the balance aid under
// their main.cfg names. A ghost whose files do not match each other or the best is not ridden.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ConfigFile.h"
#include "physics/BikeTuning.h"

class Settings;
class TrackRecord;

// A best ride as its ghost rides it again: the replay and what it was ridden with.
struct BestRide {
    std::int32_t steps = 0;
    int mode = -1;  // retries left in the championship, -1 free ride, -2 extra track
    float rearPressure = 0.0f;
    float frontPressure = 0.0f;
    float rearSpring = 0.0f;
    float frontSpring = 0.0f;
    float engine = 0.0f;
    float driverSpeed = 0.0f;
    bool cheat = false;
    std::vector<unsigned char> replay;

    // The bike as the settings adjust it now.
    void TakeAdjustments(const Settings& from);
    BikeTuning Tuning() const {
        return BikeTuning::FromAdjustments(rearPressure, frontPressure, rearSpring, frontSpring, engine,
                                           driverSpeed, cheat);
    }
};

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

    // The best ride's ghost, kept when the ride is the best (after Offer took it): false when it is not,
    // or when its files could not be written.
    bool KeepGhost(const std::string& key, const BestRide& ride);
    // The ghost of the track's best ride, when its files are there and match the best.
    std::optional<BestRide> Ghost(const std::string& key);
    // The ghost's two files (host paths), the replay's first.
    std::pair<std::filesystem::path, std::filesystem::path> GhostFiles(const std::string& key);

    // Whether ghosts are ridden (on unless turned off); a change is saved at once.
    bool GhostsOn();
    void SetGhostsOn(bool on);

  private:
    void LoadOnce();  // with lock held
    // Writes the records (with lock held); a failure is said once, and the records held go in at the next
    // save that can write them.
    void SaveFile();

    std::mutex lock;
    std::wstring path;
    bool loaded = false;
    bool keepFile = false;  // what is there could not be read
    bool saveFailureSaid = false;
    std::uint32_t version = 0;
    ConfigFile file;
    std::map<std::wstring, std::string> keys;  // by the track's name and picture paths
};
