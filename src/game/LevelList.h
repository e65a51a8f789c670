#pragma once
// Championship progress, the secret track and the extra tracks found on the device.

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/TrackRecord.h"

class ConfigFile;

class LevelList {
  public:
    static constexpr int kLastStage = 4;
    static constexpr std::size_t kMaxPattern = 259;  // characters of a search pattern or prefix

    LevelList() = default;
    // Stops a scan still running (the program ends) and waits for its thread.
    virtual ~LevelList();
    LevelList(const LevelList&) = delete;
    LevelList& operator=(const LevelList&) = delete;

    // What an extra track's pictures may measure (their headers say it before anything is decoded).
    static constexpr int kPreviewWidth = 320;
    static constexpr int kPreviewHeight = 168;
    // Previews kept decoded at once; the one shown longest ago goes first.
    static constexpr std::size_t kPreviewCache = 8;

    // Reads "level" and "moon" from main.cfg and puts the secret track first when it is unlocked. The extra
    // tracks on the device are looked for later, off the way to the first picture: BeginScan, FinishScan.
    void Load();
    // Looks for the extra tracks below folder (the whole device: "") on a thread of its own. Once a run: a
    // later call, or one after FinishScan, does nothing.
    void BeginScan(const std::wstring& folder = L"");
    // Waits for that scan (scans the whole device here when none began) and appends what it found to
    // extraTracks, once a run; later calls return at once. Called before the list is first read: the play
    // menu's entrance, the extra-track browser's, the unlocking of the secret track.
    void FinishScan();
    // Writes "level" and "moon" into main.cfg; its other keys survive. A main.cfg that could not be read at
    // Load is never written over; a failed save is said on standard error once a run, and the values stay
    // for the next save.
    void Save();
    // The preview of extra track index, decoded when it is first asked for (at most kPreviewCache stay
    // decoded). The secret track's preview is the game's own and reports through the image loader; another
    // track's preview that fails to decode is said on standard error once and stays empty.
    const CGapiSurface& Preview(std::size_t index);
    void FreePreviews();
    // Adds every file below folder whose upper-cased name contains "_KV.LEV", depth first. A file whose
    // description cannot be read, or whose preview or track pictures are missing, not pictures or larger
    // than the game can use, is left out with one line on standard error.
    void Scan(const std::wstring& folder) { ScanInto(folder, extraTracks); }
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

  private:
    void ScanInto(const std::wstring& folder, std::deque<TrackRecord>& found);
    // Checks a found description and its pictures; false (after saying why) when the track is left out.
    bool Usable(const std::wstring& file, const ConfigFile& description, const std::wstring& folder) const;
    static void Append(const std::wstring& folder, const std::wstring& fileName,
                       const ConfigFile& description, std::deque<TrackRecord>& list);

    std::vector<std::size_t> decodedPreviews;  // indices, the one shown last at the end
    std::vector<bool> previewFailed;           // by index: decoding was tried and failed
    bool keepFile = false;                     // main.cfg could not be read at Load
    bool saveFailureSaid = false;

    // The scan of the device: its thread fills scanned alone until FinishScan has joined it.
    std::mutex scanLock;  // BeginScan and FinishScan may come from either thread
    std::thread scanner;
    std::deque<TrackRecord> scanned;
    bool scanBegun = false;
    bool scanHandedOver = false;
    std::atomic<bool> scanStopped{false};
};

// The program's level list, one for the whole run.
extern LevelList levelList;
