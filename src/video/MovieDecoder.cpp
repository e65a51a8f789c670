/*
 * Decodes an MPEG video file into 16-bit pictures with libmpeg2. Open parses up to the first
 * sequence header, accepts only the one supported size and allocates the converter and output
 * buffer. NextFrame carries on with the same parser from there and delivers one converted picture
 * per call. Both supply bytes through Feed when the parser asks for them, and Close brings the
 * object back to its empty state.
 */
#include "video/MovieDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" {
#include <mpeg2.h>
}

#include "platform/MessageBox.h"
#include "video/Rgb565Converter.h"

namespace {

constexpr std::size_t kChunkBytes = 16384;

// Without its tables the movie cannot play at all, and nothing else would run in that little memory.
[[noreturn]] void NoMemoryForMovie() {
    platform::MessageBox(nullptr, L"Not enough memory for movie playback.", L"Error", MB_OK | MB_ICONERROR);
    // Ends the process at once, without running destructors or exit handlers.
    std::_Exit(1);
}

}  // namespace

void MovieDecoder::Mpeg2Closer::operator()(mpeg2dec_s* decoder) const {
    mpeg2_close(decoder);
}

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() {
    Close();
}

bool MovieDecoder::Open(std::FILE* movieFile, MovieInfo& movieInfo, const FrameLayout& frameLayout) {
    // Any earlier movie is dropped first, even if the new arguments are then rejected.
    Close();
    if (movieFile == nullptr || !frameLayout.Fits()) {
        return false;
    }
    mpeg2.reset(mpeg2_init());
    if (!mpeg2) {
        return false;
    }
    chunk.resize(kChunkBytes);
    file = movieFile;
    layout = frameLayout;
    endFed = false;
    ended = false;

    // The stream must begin with a sequence header of pictures we can show.
    for (;;) {
        const mpeg2_state_t state = mpeg2_parse(mpeg2.get());
        if (state == STATE_BUFFER) {
            // A request for data after the end code means the whole file held no sequence header.
            if (endFed || !Feed()) {
                break;
            }
        } else if (state == STATE_SEQUENCE) {
            if (!Playable()) {
                break;
            }
            const mpeg2_sequence_t* sequence = mpeg2_info(mpeg2.get())->sequence;
            movieInfo.width = static_cast<int>(sequence->width);
            movieInfo.height = static_cast<int>(sequence->height);
            movieInfo.framePeriod = sequence->frame_period;
            movieInfo.mpeg2 = (sequence->flags & SEQ_FLAG_MPEG2) != 0;

            converter.reset(new (std::nothrow) Rgb565Converter);
            // The size is in bytes and the elements are 16 bits wide, so 153600 bytes make 76800
            // pixels; the trailing parentheses zero them.
            output.reset(new (std::nothrow) std::uint16_t[layout.frameBytes / 2]());
            if (!converter || !output) {
                NoMemoryForMovie();
            }
            return true;
        } else if (state == STATE_END || state == STATE_INVALID_END) {
            // Pictures before any sequence header: not a stream we can play.
            break;
        }
    }
    Close();
    return false;
}

// The picture returned points into output: the next converted picture overwrites it and Close
// releases it. On false the pointer is left as it was.
bool MovieDecoder::NextFrame(const std::uint16_t*& picture) {
    if (ended || !mpeg2) {
        return false;
    }
    for (;;) {
        const mpeg2_state_t state = mpeg2_parse(mpeg2.get());
        const mpeg2_info_t* info = mpeg2_info(mpeg2.get());
        switch (state) {
            case STATE_BUFFER:
                if (!Feed()) {
                    ended = true;
                    return false;
                }
                break;
            case STATE_SEQUENCE:
            case STATE_SEQUENCE_MODIFIED:
                // A new sequence inside the stream must keep the picture size.
                if (!Playable()) {
                    ended = true;
                    return false;
                }
                break;
            case STATE_SLICE:
            case STATE_END:
            case STATE_INVALID_END:
                // Pictures are decoded in a different order from the one they are shown in, so
                // there may be none to display yet; parsing then goes on.
                if (info->display_fbuf != nullptr && info->sequence != nullptr) {
                    const std::uint8_t* const* planes = info->display_fbuf->buf;
                    converter->ConvertPicture(
                        planes[0], planes[1], planes[2], static_cast<int>(info->sequence->width),
                        static_cast<int>(info->sequence->chroma_width), output.get(), layout);
                    picture = output.get();
                    return true;
                }
                break;
            default:
                break;
        }
    }
}

void MovieDecoder::Close() {
    mpeg2.reset();
    converter.reset();
    output.reset();
    chunk.clear();
    chunk.shrink_to_fit();
    // The file is only forgotten here, not closed; that remains with the caller.
    file = nullptr;
    endFed = false;
    ended = true;
}

// Called only on STATE_BUFFER, because libmpeg2 keeps pointers into chunk and must be finished
// with it before it is refilled. When nothing more can be read, endCode is fed once so that the
// last picture held back can come out; the request after that returns false.
bool MovieDecoder::Feed() {
    if (!endFed) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got > 0) {
            mpeg2_buffer(mpeg2.get(), chunk.data(), chunk.data() + got);
            return true;
        }
        endFed = true;
        mpeg2_buffer(mpeg2.get(), endCode, endCode + sizeof endCode);
        return true;
    }
    return false;
}

bool MovieDecoder::Playable() const {
    const mpeg2_sequence_t* sequence = mpeg2_info(mpeg2.get())->sequence;
    // The chroma planes must be half the size both ways, 160 x 120 for a 320 x 240 picture.
    // NextFrame checks this again on a new sequence, since the output buffer and layout stay as
    // Open set them.
    return sequence != nullptr && sequence->width == FrameLayout::kWidth &&
           sequence->height == FrameLayout::kHeight && sequence->chroma_width == FrameLayout::kWidth / 2 &&
           sequence->chroma_height == FrameLayout::kHeight / 2;
}
