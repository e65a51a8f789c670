#pragma once
// The recorder between the input state and the bike. Each step it either samples the four controls and writes
// their changes to the replay file, or reads the file and reproduces the changes, so that a deterministic
// ride can be watched again.
//
// File: no header; records of 3 bytes: the step gap (16 bits, high byte first), then the event code. The gap
// counts the steps since the previous record, the step of the event included; events in the same step after
// the first have gap 0. Codes: 0 end, 1 accelerate, 2 brake, 3 lean forward, 4 lean backward (each toggles
// the control; all start released), 5 restart of the attempt.
//
// A recording goes to a new temporary file beside the replay file (never an existing file or a link), which
// replaces the replay file when the recording is closed; a link named "replay" keeps its place and its
// target is replaced. The records are also kept in memory: when the disk could not take them (full,
// read-only folder), the recorder that made them plays them from there, so the ride is still watched as it
// was ridden. Otherwise playback reads the file, whole, first: a regular file only, at most kMaxFileSize
// bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

class Replay {
  public:
    enum Code : int {
        kEnd = 0,
        kAccelerate = 1,
        kBrake = 2,
        kLeanForward = 3,
        kLeanBackward = 4,
        kRestart = 5,
    };

    // The largest step gap a record can hold.
    static constexpr std::int32_t kMaxGap = 0xFFFF;
    // The most of a replay file that is played; the rest reads as its end.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

    // Records to and plays from "replay" beside the executable.
    Replay();
    // Records to and plays from file, a path of the host (the simulator and the tests use their own).
    explicit Replay(std::filesystem::path file);
    virtual ~Replay();

    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Begins a ride's recording or its playback; closes a recording still open. Playback plays the file,
    // or this recorder's last recording when that could not be saved.
    void Start(bool playback);
    // One physics step: sample and record, or play back.
    void Advance();
    // Recording: writes the end marker. Playback: nothing.
    void End();
    // Recording: writes a restart record. Playback: the world has taken the restart marker.
    void MarkRestart();
    // Playback: starts over from the beginning of the file. Recording: nothing.
    void Rewind();
    // Recording: the file is complete and replaces the replay file. Saying once a run on standard error
    // when it could not be written.
    void Close();
    // Recordings stay in memory only, the file is never touched (the simulator's rides without a replay).
    void KeepRecordingsInMemory() { memoryOnly = true; }
    // Playback plays these records, in the file's format, from the next Start on; the file is never read.
    void PlayFromMemory(std::vector<unsigned char> bytes) {
        records = std::move(bytes);
        playFromMemory = true;
    }
    // The records of the recording in progress (or made last), in the file's format.
    const std::vector<unsigned char>& Recorded() const { return records; }

    // The file recorded to and played from.
    std::filesystem::path File() const;
    // Records to and plays from another file from the next Start on; closes a file still open.
    void UseFile(std::filesystem::path file);

    // Control states of the current step, read by the world after Advance.
    bool accelerate = false;
    bool brake = false;
    bool leanBackward = false;
    bool leanForward = false;
    // Playback reached an end marker.
    bool ended = false;
    // Playback reached a restart marker the world has not taken yet.
    bool restartMarker = false;
    // Recording, or playing back.
    bool recording = false;

  private:
    void WriteRecord(int code);
    // Writes a record of code when the control's state differs from the one written last.
    void RecordChange(bool now, bool& writtenState, int code);
    void ReadRecord();
    void ApplyPending();
    int ReadByte();
    // Recording: writes what is in memory and not yet in the file.
    void Flush();
    // Recording: ends the file (renaming it over the replay file, or dropping it after a failure).
    void FinishFile();
    // The recording cannot go to the file; said on standard error once a run.
    void ReportFailure();

    // Control states written last.
    struct Written {
        bool accelerate = false;
        bool brake = false;
        bool leanBackward = false;
        bool leanForward = false;
    } written;
    std::filesystem::path path;  // empty: "replay" beside the executable, found when it is first needed
    std::vector<unsigned char> records;  // the recording made last, or the file being played
    std::size_t readAt = 0;              // playback: the next byte of records
    std::size_t flushed = 0;             // recording: bytes of records already in the file
    bool playFromMemory = false;         // the last recording is in records only (not saved, or not to be)
    bool memoryOnly = false;
    bool writeFailed = false;  // the recording in progress could not be written
    bool failureSaid = false;  // said on standard error already
    int fileFd = -1;           // recording: the temporary file, or -1
    std::filesystem::path temporary;
    std::filesystem::path target;  // where the temporary file goes when the recording is closed
    std::int32_t stepCount = 0;    // recording: steps since the last record
    std::int32_t stepsToNext = 0;  // playback: steps until the pending record applies
    std::int32_t nextCode = 0;     // playback: code of the pending record
};

// The program's replay recorder.
extern Replay replay;
