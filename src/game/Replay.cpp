#include "game/Replay.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "core/Warning.h"
#include "game/InputState.h"
#include "platform/Paths.h"
#include "platform/SafeFiles.h"

namespace {

constexpr std::size_t kFlushBytes = 4096;  // written to the file in pieces of about this much

}  // namespace

Replay::Replay() = default;

Replay::Replay(std::filesystem::path file_) : path(std::move(file_)) {}

Replay::~Replay() {
    FinishFile();
}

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
    FinishFile();
    restartMarker = false;
    ended = false;
    accelerate = false;
    brake = false;
    leanBackward = false;
    leanForward = false;
    written = {};
    recording = !playback;
    if (playback) {
        if (!playFromMemory) {
            std::string bytes;
            platform::ReadRegularFile(File(), kMaxFileSize, &bytes);
            records.assign(bytes.begin(), bytes.end());
        }
        readAt = 0;
        ReadRecord();
        // Records with gap 0 at the very start (a restart or quit before the first step) belong to the start
        // itself: counting down from 0 would never reach 0 again and the whole ride would be lost.
        ApplyPending();
    } else {
        records.clear();
        flushed = 0;
        playFromMemory = memoryOnly;
        writeFailed = false;
        stepCount = 0;
        if (!memoryOnly) {
            target = platform::ReplacementTarget(File());
            fileFd = platform::CreateTemporaryBeside(target, &temporary);
            if (fileFd < 0) {
                ReportFailure();
            }
        }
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
    FinishFile();
}

void Replay::WriteRecord(int code) {
    records.push_back(static_cast<unsigned char>((stepCount >> 8) & 0xFF));
    records.push_back(static_cast<unsigned char>(stepCount & 0xFF));
    records.push_back(static_cast<unsigned char>(code));
    stepCount = 0;
    if (records.size() - flushed >= kFlushBytes) {
        Flush();
    }
}

void Replay::Flush() {
    if (fileFd < 0 || writeFailed) {
        return;
    }
    if (!platform::WriteAll(fileFd, records.data() + flushed, records.size() - flushed)) {
        ReportFailure();
        return;
    }
    flushed = records.size();
}

void Replay::FinishFile() {
    if (fileFd < 0) {
        return;
    }
    Flush();
    bool ok = !writeFailed && ::fsync(fileFd) == 0;
    ok = ::close(fileFd) == 0 && ok;
    fileFd = -1;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        ReportFailure();
    }
}

void Replay::ReportFailure() {
    writeFailed = true;
    playFromMemory = true;  // the file holds an older ride, or nothing
    if (!failureSaid) {
        failureSaid = true;
        Warn("cannot save the replay in " + target.string() + "; View replay plays the ride from memory");
    }
}

void Replay::RecordChange(bool now, bool& writtenState, int code) {
    if (now != writtenState) {
        WriteRecord(code);
        writtenState = now;
    }
}

// Past the end of the records every byte reads as EOF (-1): the gap becomes -257 and the code -1, which
// applies nothing, and the countdown never reaches 0 again. A file that could not be read reads the same way.
int Replay::ReadByte() {
    return readAt < records.size() ? records[readAt++] : EOF;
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
