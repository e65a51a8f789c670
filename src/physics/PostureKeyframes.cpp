/*
 * Interpolates spring rest lengths from intervals of one lean value; Change only moves the value,
 * and the springs see it once Apply runs.
 */
#include "physics/PostureKeyframes.h"

void PostureKeyframes::Add(Spring& spring, float startValue, float endValue, float startLength,
                           float endLength) {
    if (count >= kMaxKeyframes) {
        return;
    }
    keyframes[static_cast<std::size_t>(count)] =
        PostureKeyframe{&spring, startValue, endValue, startLength, endLength};
    ++count;
}

void PostureKeyframes::Change(float delta) {
    value = value + delta;
    if (value < minValue) {
        value = minValue;
    } else if (value > maxValue) {
        value = maxValue;
    }
}

void PostureKeyframes::Apply() const {
    const float v = value;
    for (int i = 0; i < count; ++i) {
        const PostureKeyframe& k = keyframes[static_cast<std::size_t>(i)];
        // Both ends are inclusive: where two intervals of one spring meet, the later keyframe
        // wins.
        if (v >= k.startValue && v <= k.endValue) {
            // u runs from 0 down to -1 across the interval; this exact form is what the replays were made
            // with.
            const float u = (v - k.startValue) / (k.startValue - k.endValue);
            // From 0.5 to 1 with lengths 40 to 30, value 0.75 gives u = -0.5 and length 35.
            k.spring->restLength = (u * (k.startLength - k.endLength)) + k.startLength;
        }
    }
}
