#pragma once
// How deep the sound device's queue is kept. The mixer runs once per frame, so the queue must hold more
// than one frame period of audio for the device never to run dry between two updates, and every byte queued
// ahead of a new sound delays it: two frame periods is the depth kept, topped up at each update.

#include <cstddef>

// Bytes of one frame period at the given rate and frame rate, in whole sample frames of frameBytes each.
std::size_t FramePeriodBytes(int rate, std::size_t frameBytes, int framesPerSecond);

// The depth the queue is kept at: two frame periods.
std::size_t QueueTargetBytes(int rate, std::size_t frameBytes, int framesPerSecond);

// What an update mixes when queued bytes are still waiting: enough to bring the queue back to target, in
// whole sample frames; nothing when it holds that much already.
std::size_t BytesToMix(std::size_t queued, std::size_t target, std::size_t frameBytes);
