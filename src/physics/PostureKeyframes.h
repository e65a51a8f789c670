#pragma once
// The rider's lean as one number (0 fully back, 0.5 upright, 1 fully forward) and the keyframes that map it
// onto the rest lengths of the springs holding the rider's head and hip to the bike.

#include <array>

#include "physics/Spring.h"

struct PostureKeyframe {
    Spring* spring = nullptr;  // not owned: a spring of the same bike model
    float startValue = 0.0f;
    float endValue = 0.0f;
    float startLength = 0.0f;
    float endLength = 0.0f;
};

class PostureKeyframes {
  public:
    static constexpr int kMaxKeyframes = 10;

    explicit PostureKeyframes(float initialValue = 0.5f) : value(initialValue) {}

    // Appends a keyframe; beyond kMaxKeyframes the keyframe is dropped.
    void Add(Spring& spring, float startValue, float endValue, float startLength, float endLength);
    void SetRange(float minValue_, float maxValue_) {
        minValue = minValue_;
        maxValue = maxValue_;
    }
    // value += delta, then held inside the range.
    void Change(float delta);
    // Writes the rest length of every keyframe whose interval holds the value, in insertion order.
    void Apply() const;

    std::array<PostureKeyframe, kMaxKeyframes> keyframes{};
    int count = 0;
    float value;
    float minValue = 0.0f;
    float maxValue = 1.0f;
};
