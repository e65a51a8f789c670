#pragma once
// MikMod's output to the platform's sound device, registered with the library like its own drivers. The
// library's software mixer mixes music and effects at each update, on the thread that calls the update, just
// as many bytes as bring the device's queue back to two frame periods: the device then plays exactly real
// time whatever the frame rate, and a frame that comes late (a busy machine) only empties the queue, which
// the next update fills again. A machine that keeps the frames late gets up to one period more.

#include <cstddef>
#include <string>

struct MDRIVER;

MDRIVER* AudioDeviceDriver();

// The frame rate the updates come at; the queue is kept two of its periods deep. 20 until told otherwise.
void SetAudioDeviceFramesPerSecond(int framesPerSecond);

// The frame after the next update will take long (a screen switch loads pictures): that update fills the
// queue deep enough to last through it, and the update after the long frame drops what is left over.
void CoverLongAudioDeviceFrame();

// What the open device holds, for tests and diagnostics; all zero while no device is open.
struct AudioDeviceQueue {
    std::size_t queuedBytes = 0;  // waiting in the queue, not yet taken by the device
    std::size_t targetBytes = 0;  // what an update fills the queue up to: two periods and any margin
    std::size_t periodBytes = 0;  // one frame period
    std::size_t bufferBytes = 0;  // what the device takes at once
    std::size_t bytesPerSecond = 0;
    std::size_t dryUpdates = 0;  // updates after the first that found the queue empty
};
AudioDeviceQueue AudioDeviceState();

// The sound system behind the open device ("pulseaudio", ...), or "" when none is open.
std::string AudioDeviceSystem();
// Why the last attempt to open the device failed ("" when it did not).
std::string AudioDeviceAbsence();
