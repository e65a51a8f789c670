#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A FastTracker 2 extended module, version 1.04, written with unpacked pattern cells.
struct XmCell {
    uint8_t note = 0;  // 1..96 (C-0 ..), 97 key off, 0 none
    uint8_t instrument = 0;
    uint8_t volume = 0;  // volume column: 0x10..0x50 set volume 0..64
    uint8_t effect = 0, param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows x channels
};

struct XmEnvelopePoint {
    uint16_t tick, value;  // value 0..64
};

struct XmSample {
    std::string name;
    std::vector<int16_t> data;
    uint32_t loopStart = 0, loopLength = 0;  // in samples; loopLength 0: no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    std::vector<XmEnvelopePoint> volumeEnvelope;  // empty: no envelope
    int sustainPoint = -1;
    uint16_t fadeout = 0;
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6, bpm = 125;
    int restart = 0;
    std::vector<uint8_t> order;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

std::vector<uint8_t> encodeXm(const XmModule& module);

// Note number of a name such as "C-4", "F#3", "A4" (XM numbering: C-0 is 1).
int xmNote(const std::string& name);

}  // namespace assetgen
