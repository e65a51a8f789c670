#pragma once
// The intro movie decoder: reads an MPEG-1 video elementary stream from an open file, decodes it with
// libmpeg2 and hands out one 320 x 240 picture of 5-6-5 pixels per call, laid out in the frame layout given
// to Open.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "video/FrameLayout.h"

class Rgb565Converter;
struct mpeg2dec_s;

// What the decoder learnt from the stream's sequence header.
struct MovieInfo {
    int width = 0;
    int height = 0;
    unsigned int framePeriod = 0;  // in ticks of the 27 MHz clock; 0 when the stream gives no known rate
    bool mpeg2 = false;
};

class MovieDecoder {
  public:
    MovieDecoder();
    ~MovieDecoder();

    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // True when the file holds a video elementary stream of 320 x 240 pictures in 4:2:0 that can be played.
    // The file stays the caller's; the decoder reads it from its current position until Close.
    bool Open(std::FILE* file, MovieInfo& movieInfo, const FrameLayout& layout);

    // True and the next complete picture (frameBytes bytes in the layout, in the decoder's own buffer, valid
    // until the next call), or false at the end of the stream. Decodes as much as one picture needs.
    bool NextFrame(const std::uint16_t*& picture);

    // Releases everything the decoder holds. Safe to call more than once.
    void Close();

  private:
    struct Mpeg2Closer {
        void operator()(mpeg2dec_s* decoder) const;
    };

    // Hands libmpeg2 the next piece of the file, then, once, a sequence end code so that the last picture
    // comes out even when the stream was cut short. False when there is nothing more to give.
    bool Feed();
    // True when the pictures of the sequence are the size and sampling the output stage expects.
    bool Playable() const;

    std::unique_ptr<mpeg2dec_s, Mpeg2Closer> mpeg2;
    std::unique_ptr<Rgb565Converter> converter;
    std::unique_ptr<std::uint16_t[]> output;
    std::vector<std::uint8_t> chunk;
    std::uint8_t endCode[4] = {0x00, 0x00, 0x01, 0xB7};
    std::FILE* file = nullptr;
    FrameLayout layout;
    bool endFed = false;
    bool ended = true;
};
