#pragma once
// How deep the sound device's queue is kept. The mixer runs once per frame, so the queue must hold more
// than one frame period of audio for the device never to run dry between two updates, and every byte queued
// ahead of a new sound delays it: two frame periods is the depth kept, topped up at each update.

#include <cstddef>

// Bytes of one frame period at the given rate and frame rate, in whole sample frames of frameBytes each.
std::size_t FramePeriodBytes(int rate, std::size_t frameBytes, int framesPerSecond);

// The depth the queue is kept at: two frame periods.
std::size_t QueueTargetBytes(int rate, std::size_t frameBytes, int framesPerSecond);

// Extra depth on a machine that keeps the frames late: each update that finds the queue empty adds half a
// frame period, up to one more period (three in all), and ten seconds of updates that all found audio still
// queued take half a period off again.
class DepthMargin {
  public:
    // After each update: whether it found the queue empty.
    void Update(bool dry, std::size_t periodBytes, int framesPerSecond);
    std::size_t Bytes() const { return bytes_; }
    void Reset() { *this = DepthMargin(); }

  private:
    std::size_t bytes_ = 0;
    int calmUpdates_ = 0;
};

// What an update mixes when queued bytes are still waiting: enough to bring the queue back to target, in
// whole sample frames; nothing when it holds that much already.
std::size_t BytesToMix(std::size_t queued, std::size_t target, std::size_t frameBytes);
