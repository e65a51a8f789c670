#pragma once
// The recorder between the input state and the bike. Each step it either samples the four controls and writes
// their changes to the replay file, or reads the file and reproduces the changes, so that a deterministic
// ride can be watched again.
//
// File: no header; records of 3 bytes: the step gap (16 bits, high byte first), then the event code. The gap
// counts the steps since the previous record, the step of the event included; events in the same step after
// the first have gap 0. Codes: 0 end, 1 accelerate, 2 brake, 3 lean forward, 4 lean backward (each toggles
// the control; all start released), 5 restart of the attempt.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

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

    // Records to and plays from "replay" beside the executable.
    Replay();
    // Records to and plays from file, a path of the host (the simulator and the tests use their own).
    explicit Replay(std::filesystem::path file);
    virtual ~Replay();

    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Begins a ride's recording (truncating the file) or its playback; closes a file still open.
    void Start(bool playback);
    // One physics step: sample and record, or play back.
    void Advance();
    // Recording: writes the end marker. Playback: nothing.
    void End();
    // Recording: writes a restart record. Playback: the world has taken the restart marker.
    void MarkRestart();
    // Playback: starts over from the beginning of the file. Recording: nothing.
    void Rewind();
    void Close();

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
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    void WriteRecord(int code);
    // Writes a record of code when the control's state differs from the one written last.
    void RecordChange(bool now, bool& writtenState, int code);
    void ReadRecord();
    void ApplyPending();
    int ReadByte();

    // Control states written last.
    struct Written {
        bool accelerate = false;
        bool brake = false;
        bool leanBackward = false;
        bool leanForward = false;
    } written;
    std::filesystem::path path;  // empty: "replay" beside the executable, found when it is first needed
    std::unique_ptr<std::FILE, FileCloser> file;
    std::int32_t stepCount = 0;    // recording: steps since the last record
    std::int32_t stepsToNext = 0;  // playback: steps until the pending record applies
    std::int32_t nextCode = 0;     // playback: code of the pending record
};

// The program's replay recorder.
extern Replay replay;
