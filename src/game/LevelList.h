#pragma once
// Championship progress, the secret track and the extra tracks found on the device.

#include <deque>
#include <string>

#include "game/TrackRecord.h"

class LevelList {
  public:
    static constexpr int kLastStage = 4;
    static constexpr std::size_t kMaxPattern = 259;  // characters of a search pattern or prefix

    LevelList() = default;
    virtual ~LevelList() = default;
    LevelList(const LevelList&) = delete;
    LevelList& operator=(const LevelList&) = delete;

    // Reads "level" and "moon" from main.cfg, puts the secret track first when it is unlocked, then
    // scans the whole device for extra tracks.
    void Load();
    // Writes "level" and "moon" into main.cfg; its other keys survive.
    void Save();
    void LoadPreviews();
    void FreePreviews();
    // Adds every file below folder whose upper-cased name contains "_KV.LEV", depth first.
    void Scan(const std::wstring& folder);
    // Reads one track description file and appends its record; image paths become folder + value.
    void AddTrack(const std::wstring& folder, const std::wstring& fileName);

    // Free ride: every open stage. Championship start (stage < 0): the first race of every open stage.
    // During a championship stage (stage = index of the next race): the three races of that stage.
    bool IsAvailable(int row, int column, bool championship, int stage) const;
    static int StageRetries(int) { return 3; }
    void AdvanceProgress();
    void UnlockSecret();

    int level = 0;
    // A deque never moves its records, so previews stay where they were loaded while the list grows.
    std::deque<TrackRecord> extraTracks;
    int moon = 0;
    std::wstring configPath = L"main.cfg";  // device path of the progress file
};

// The program's level list, one for the whole run.
extern LevelList levelList;
