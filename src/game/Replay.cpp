#include "game/Replay.h"

#include <utility>

#include "game/InputState.h"
#include "platform/Paths.h"

Replay::Replay() = default;

Replay::Replay(std::filesystem::path file_) : path(std::move(file_)) {}

Replay::~Replay() = default;

std::filesystem::path Replay::File() const {
    if (path.empty()) {
        return platform::ExecutableFolder() / "replay";
    }
    return path;
}

void Replay::UseFile(std::filesystem::path file_) {
    Close();
    path = std::move(file_);
}

void Replay::Start(bool playback) {
    restartMarker = false;
    ended = false;
    accelerate = false;
    brake = false;
    leanBackward = false;
    leanForward = false;
    written = {};
    file.reset();
    recording = !playback;
    const std::filesystem::path where = File();
    if (playback) {
        file.reset(std::fopen(where.c_str(), "rb"));
        ReadRecord();
        // Records with gap 0 at the very start (a restart or quit before the first step) belong to the start
        // itself: counting down from 0 would never reach 0 again and the whole ride would be lost.
        ApplyPending();
    } else {
        file.reset(std::fopen(where.c_str(), "wb"));
        stepCount = 0;
    }
}

void Replay::Advance() {
    ++stepCount;
    if (recording) {
        accelerate = inputState.Accelerate();
        brake = inputState.Brake();
        leanBackward = inputState.LeanBackward();
        leanForward = inputState.LeanForward();
        RecordChange(accelerate, written.accelerate, kAccelerate);
        RecordChange(brake, written.brake, kBrake);
        RecordChange(leanForward, written.leanForward, kLeanForward);
        RecordChange(leanBackward, written.leanBackward, kLeanBackward);
        // The gap is 16 bits. When it is full and nothing changed, two records toggle the same control in
        // this step: playback applies both at once, so no control changes, and the count starts again from 0.
        if (stepCount == kMaxGap) {
            WriteRecord(kAccelerate);
            WriteRecord(kAccelerate);
        }
        return;
    }
    --stepsToNext;
    if (stepsToNext != 0) {
        return;
    }
    ApplyPending();
}

void Replay::End() {
    if (recording) {
        WriteRecord(kEnd);
    }
}

void Replay::MarkRestart() {
    if (recording) {
        WriteRecord(kRestart);
    } else {
        restartMarker = false;
    }
}

void Replay::Rewind() {
    if (!recording) {
        Start(true);
    }
}

void Replay::Close() {
    file.reset();
}

void Replay::WriteRecord(int code) {
    if (file) {
        const unsigned char record[3] = {static_cast<unsigned char>((stepCount >> 8) & 0xFF),
                                         static_cast<unsigned char>(stepCount & 0xFF),
                                         static_cast<unsigned char>(code)};
        std::fwrite(record, 1, sizeof record, file.get());
    }
    stepCount = 0;
}

void Replay::RecordChange(bool now, bool& writtenState, int code) {
    if (now != writtenState) {
        WriteRecord(code);
        writtenState = now;
    }
}

// Past the end of the file every byte reads as EOF (-1): the gap becomes -257 and the code -1, which applies
// nothing, and the countdown never reaches 0 again. A file that could not be opened reads the same way.
int Replay::ReadByte() {
    return file ? std::fgetc(file.get()) : EOF;
}

void Replay::ReadRecord() {
    const int high = ReadByte();
    const int low = ReadByte();
    stepsToNext = high * 256 + low;
    nextCode = ReadByte();
}

void Replay::ApplyPending() {
    while (stepsToNext == 0) {
        switch (nextCode) {
            case kEnd:
                ended = true;
                break;
            case kAccelerate:
                accelerate = !accelerate;
                break;
            case kBrake:
                brake = !brake;
                break;
            case kLeanForward:
                leanForward = !leanForward;
                break;
            case kLeanBackward:
                leanBackward = !leanBackward;
                break;
            case kRestart:
                restartMarker = true;
                break;
            default:
                break;
        }
        ReadRecord();
    }
}
