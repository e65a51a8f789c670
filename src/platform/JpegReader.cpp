#include "platform/JpegReader.h"

// jpeglib.h expects FILE and size_t to be declared before it.
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace platform::detail {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back into ReadJpeg.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr) {}  // damaged data is the caller's to report, not libjpeg's to print

// Everything the decode touches after the jump point lives here, behind a pointer that never changes, so
// that nothing the jump skips over is left half-updated in a register.
struct Decode {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    std::vector<std::uint8_t> samples;  // one row as libjpeg delivers it
    std::vector<std::uint8_t> rgb;      // the same row in RGB, for CMYK pictures
    bool created = false;
    ~Decode() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

std::uint8_t Ink(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

DecodeResult ReadJpeg(const std::uint8_t* data, std::size_t size, const JpegRowSink& sink,
                      const DecodePart& part) {
    if (!IsJpeg(data, size) || size > 0x7FFFFFFF) {
        return DecodeResult::Invalid;
    }
    std::unique_ptr<Decode> decode;
    try {
        decode = std::make_unique<Decode>();
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    Decode* const d = decode.get();
    d->info.err = jpeg_std_error(&d->error.base);
    d->error.base.error_exit = JumpBack;
    d->error.base.output_message = Quiet;
    if (setjmp(d->error.jump)) {
        return DecodeResult::Invalid;
    }
    jpeg_create_decompress(&d->info);
    d->created = true;
    jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) {
        return DecodeResult::Invalid;
    }
    const bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
    const bool grey = d->info.jpeg_color_space == JCS_GRAYSCALE;
    d->info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&d->info);
    const int fullWidth = static_cast<int>(d->info.output_width);
    const int fullHeight = static_cast<int>(d->info.output_height);
    if (fullWidth <= 0 || fullHeight <= 0) {
        return DecodeResult::Invalid;
    }
    const int width = part.maxWidth > 0 && part.maxWidth < fullWidth ? part.maxWidth : fullWidth;
    const int height = part.maxHeight > 0 && part.maxHeight < fullHeight ? part.maxHeight : fullHeight;
    if (const DecodeResult begun = sink.begin(width, height); begun != DecodeResult::Ok) {
        return begun;
    }
    jpeg_start_decompress(&d->info);
    if (width < fullWidth) {
        // The columns right of the part are not decoded at all. libjpeg widens the cut to its next block and
        // treats the cut as the picture's edge when it smooths the colours, which changes the last column:
        // one column more keeps every column of the part as in the whole picture.
        JDIMENSION left = 0, cut = static_cast<JDIMENSION>(width + 1);
        jpeg_crop_scanline(&d->info, &left, &cut);
    }
    const int decodedWidth = static_cast<int>(d->info.output_width);
    try {
        d->samples.resize(static_cast<std::size_t>(decodedWidth) *
                          static_cast<std::size_t>(d->info.output_components));
        d->rgb.resize(static_cast<std::size_t>(width) * 3);
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    // Print software writes CMYK inverted (0 is full ink) and says so in an Adobe marker.
    const bool inverted = d->info.saw_Adobe_marker;
    while (static_cast<int>(d->info.output_scanline) < height) {
        const int y = static_cast<int>(d->info.output_scanline);
        JSAMPROW row = d->samples.data();
        if (jpeg_read_scanlines(&d->info, &row, 1) != 1) {
            return DecodeResult::Invalid;
        }
        const std::uint8_t* in = d->samples.data();
        std::uint8_t* out = d->rgb.data();
        if (cmyk) {
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                const unsigned k = inverted ? in[3] : 255u - in[3];
                for (int c = 0; c < 3; ++c) {
                    out[c] = Ink(inverted ? in[c] : 255u - in[c], k);
                }
            }
        } else if (grey) {
            for (int x = 0; x < width; ++x, out += 3) {
                out[0] = out[1] = out[2] = in[x];
            }
        } else {
            out = d->samples.data();
        }
        sink.rowDone(y, cmyk || grey ? d->rgb.data() : out);
    }
    // A part that ends above the bottom leaves the rest of the file unread.
    if (height < fullHeight) {
        jpeg_abort_decompress(&d->info);
    } else {
        jpeg_finish_decompress(&d->info);
    }
    return DecodeResult::Ok;
}

}  // namespace platform::detail
