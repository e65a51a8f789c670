#pragma once
// MikMod's output into memory, one frame period per update: at 20 frames a second each update mixes exactly
// 2205 sample frames, so the sound stays in step with the frames however fast they are made. The ride
// simulator's video takes the mix from here, frame by frame, as the game would have played it.

#include <cstdint>
#include <vector>

struct MDRIVER;

MDRIVER* CaptureDriver();

// The frame rate the mix is cut into periods for (20 until told otherwise).
void SetCaptureFramesPerSecond(int framesPerSecond);

// 16-bit samples, interleaved by channel, mixed since the last call; the buffer is emptied.
std::vector<std::int16_t> TakeCapturedAudio();
