#include "platform/PngReader.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/PixelPack.h"

namespace platform::detail {

namespace {

struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    if (count > cursor->size - cursor->at) {
        png_error(png, "truncated");
    }
    std::memcpy(out, cursor->data + cursor->at, count);
    cursor->at += count;
}

// Broken files are expected: no messages, and the error jumps back to the stage that was reading.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void Quiet(png_structp, png_const_charp) {}

// Everything libpng may jump out of is in here, with only plain locals, so the jump skips no destructor.
// The rows are read through the plain function pointers the caller prepared.
struct Job {
    Cursor cursor;
    // Filled by the header stage.
    png_uint_32 width = 0, height = 0;
    int passes = 1;
    int rowLimit = 0;  // from the sink
    // Set by the caller between the stages.
    std::uint8_t* (*row)(void* context, int y) = nullptr;
    void (*done)(void* context, int y, const std::uint8_t* rgba) = nullptr;
    void* context = nullptr;
};

// Stage 1: the header, and transformations to 8-bit RGBA. false on a broken file.
bool ReadHeader(png_structp png, png_infop info, Job* job) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &job->cursor, ReadFromMemory);
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &job->width, &job->height, &depth, &colour, &interlace, nullptr, nullptr);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (depth == 16) {
        png_set_strip_16(png);  // the upper byte, as the surfaces keep the upper bits
    }
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect when the file has alpha
    job->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(job->width) * 4;
}

// Stage 2: the rows. Interlaced files pass over every row several times, into the memory the caller keeps.
bool ReadRows(png_structp png, png_infop info, Job* job) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Only a picture read in one pass can stop early.
    const png_uint_32 rows =
        job->passes == 1 && job->rowLimit > 0 && static_cast<png_uint_32>(job->rowLimit) < job->height
            ? static_cast<png_uint_32>(job->rowLimit)
            : job->height;
    for (int pass = 0; pass < job->passes; ++pass) {
        for (png_uint_32 y = 0; y < rows; ++y) {
            std::uint8_t* row = job->row(job->context, static_cast<int>(y));
            png_read_row(png, row, nullptr);
            if (pass == job->passes - 1) {
                job->done(job->context, static_cast<int>(y), row);
            }
        }
    }
    if (rows == job->height) {
        png_read_end(png, nullptr);
    }
    (void)info;
    return true;
}

struct Rows {
    const PngRowSink* sink;
    std::size_t rowBytes;
    bool whole;                        // interlaced: every row kept until the last pass
    std::vector<std::uint8_t> memory;  // one row, or the whole picture for interlaced files
};

std::uint8_t* RowOf(void* context, int y) {
    auto* rows = static_cast<Rows*>(context);
    if (!rows->whole && rows->sink->rowMemory) {
        if (std::uint8_t* given = rows->sink->rowMemory(y)) {
            return given;
        }
    }
    return rows->memory.data() + (rows->whole ? static_cast<std::size_t>(y) * rows->rowBytes : 0);
}

void RowDone(void* context, int y, const std::uint8_t* rgba) {
    static_cast<Rows*>(context)->sink->rowDone(y, rgba);
}

// The fast path. Returns false when the file is not one it takes (or is damaged): libpng then decides.
std::uint32_t Big32At(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The row loops are built twice, with and without AVX2, and the machine picks at load time. ThreadSanitizer
// cannot run that choice (it happens before the sanitizer has started), so sanitized builds take one build.
#if defined(__SANITIZE_THREAD__)
#define KAVROK_PNG_CLONES
#else
#define KAVROK_PNG_CLONES __attribute__((target_clones("avx2", "default")))
#endif

struct Inflater {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Inflater() { libdeflate_free_decompressor(d); }
};

KAVROK_PNG_CLONES void AddUp(std::uint8_t* __restrict row, const std::uint8_t* __restrict prior,
                             std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
    }
}

template <int Bpp>
void Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes) {
    switch (filter) {
        case 1:  // Sub
            for (std::size_t i = Bpp; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - Bpp]);
            }
            break;
        case 2:  // Up
            if (prior) {
                AddUp(row, prior, bytes);
            }
            break;
        case 3:  // Average
            for (std::size_t i = 0; i < bytes; ++i) {
                const unsigned left = i >= Bpp ? row[i - Bpp] : 0u, up = prior ? prior[i] : 0u;
                row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
            }
            break;
        case 4:  // Paeth
            for (std::size_t i = 0; i < bytes; ++i) {
                const int a = i >= Bpp ? row[i - Bpp] : 0, b = prior ? prior[i] : 0,
                          c = i >= Bpp && prior ? prior[i - Bpp] : 0;
                const int p = a + b - c;
                const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
                const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                row[i] = static_cast<std::uint8_t>(row[i] + predicted);
            }
            break;
        default:  // None
            break;
    }
}

KAVROK_PNG_CLONES void Rgb3ToRgba(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                                  int width) {
    for (int x = 0; x < width; ++x) {
        out[4 * x] = in[3 * x];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x + 2];
        out[4 * x + 3] = 0xFF;
    }
}

template <int Bpp>
void Deliver(const PngRowSink& sink, int y, const std::uint8_t* row, int width, std::uint8_t* scratch) {
    if (sink.row565) {
        std::uint16_t* out = sink.row565(y);
        (Bpp == 3 ? Rgb3To565 : Rgb4To565)(row, out, width);
        if (sink.row565Done) {
            sink.row565Done(y, out);
        }
        return;
    }
    std::uint8_t* out = sink.rowMemory ? sink.rowMemory(y) : nullptr;
    if (!out) {
        out = scratch;
    }
    if (Bpp == 4) {
        std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
    } else {
        Rgb3ToRgba(row, out, width);
    }
    sink.rowDone(y, out);
}

template <int Bpp>
bool UnfilterAll(const PngRowSink& sink, std::uint8_t* raw, int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * Bpp;
    std::vector<std::uint8_t> scratch(sink.row565 ? 0 : static_cast<std::size_t>(width) * 4);
    const std::uint8_t* prior = nullptr;
    const int rows = sink.rowLimit > 0 && sink.rowLimit < height ? sink.rowLimit : height;
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* line = raw + static_cast<std::size_t>(y) * (bytes + 1);
        if (line[0] > 4) {
            return false;
        }
        Unfilter<Bpp>(line[0], line + 1, prior, bytes);
        Deliver<Bpp>(sink, y, line + 1, width, scratch.data());
        prior = line + 1;
    }
    return true;
}

// A picture whose filtered rows take more than this is inflated a row at a time (zlib) instead of at once
// (libdeflate, about three times as fast): a track layer would otherwise need a second, larger copy of
// itself while it loads.
constexpr std::size_t kWholeInflateLimit = std::size_t{4} << 20;

template <int Bpp>
DecodeResult InflateRows(const PngRowSink& sink, const std::uint8_t* stream, std::size_t streamSize,
                         int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * Bpp;
    std::vector<std::uint8_t> lines, scratch;
    try {
        lines.resize(2 * (bytes + 1));
        scratch.resize(sink.row565 ? 0 : static_cast<std::size_t>(width) * 4);
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return DecodeResult::OutOfMemory;
    }
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    if (const DecodeResult begun = sink.begin(width, height); begun != DecodeResult::Ok) {
        return begun;
    }
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(streamSize);
    const std::uint8_t* prior = nullptr;
    const int rows = sink.rowLimit > 0 && sink.rowLimit < height ? sink.rowLimit : height;
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* line = lines.data() + static_cast<std::size_t>(y & 1) * (bytes + 1);
        z.next_out = line;
        z.avail_out = static_cast<uInt>(bytes + 1);
        while (z.avail_out > 0) {
            const int status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_STREAM_END && z.avail_out > 0) {
                return DecodeResult::Invalid;  // the stream ends inside the picture
            }
            if (status != Z_OK && status != Z_STREAM_END) {
                return DecodeResult::Invalid;  // damaged, or cut short
            }
        }
        if (line[0] > 4) {
            return DecodeResult::Invalid;
        }
        Unfilter<Bpp>(line[0], line + 1, prior, bytes);
        Deliver<Bpp>(sink, y, line + 1, width, scratch.data());
        prior = line + 1;
    }
    if (rows < height) {
        return DecodeResult::Ok;
    }
    // The stream must end here, its check value right: nothing may follow the last row.
    std::uint8_t extra = 0;
    z.next_out = &extra;
    z.avail_out = 1;
    return inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_out == 1 ? DecodeResult::Ok
                                                                     : DecodeResult::Invalid;
}

enum class Fast { Done, NotTaken };

Fast ReadPngFast(const std::uint8_t* data, std::size_t size, const PngRowSink& sink, DecodeResult* result) {
    std::size_t at = 8;
    std::uint32_t width = 0, height = 0;
    int bpp = 0;
    std::vector<std::uint8_t> joined;  // IDAT chunks after the first, when there are several
    const std::uint8_t* stream = nullptr;
    std::size_t streamSize = 0;
    bool ended = false;
    while (!ended) {
        if (size - at < 12) {
            return Fast::NotTaken;
        }
        const std::uint32_t length = Big32At(data + at);
        if (length > size - at - 12) {
            return Fast::NotTaken;
        }
        const std::uint8_t* type = data + at + 4;
        const std::uint8_t* body = type + 4;
        // Chunk checksums cover type and data, as libpng checks them.
        if (libdeflate_crc32(0, type, length + 4) != Big32At(body + length)) {
            return Fast::NotTaken;
        }
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        if (!header && width == 0) {
            return Fast::NotTaken;  // IHDR comes first
        }
        if (header) {
            if (at != 8 || length != 13) {
                return Fast::NotTaken;
            }
            width = Big32At(body);
            height = Big32At(body + 4);
            const int depth = body[8], colour = body[9];
            if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 ||
                body[12] != 0) {
                return Fast::NotTaken;
            }
            bpp = colour == 2 ? 3 : 4;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!stream) {
                stream = body;
                streamSize = length;
            } else {
                if (joined.empty()) {
                    joined.assign(stream, stream + streamSize);
                }
                joined.insert(joined.end(), body, body + length);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || !(type[0] & 0x20)) {
            return Fast::NotTaken;  // transparency keys, and critical chunks libpng knows about
        }
        at += 12 + length;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu / 8 || height > 0x7FFFFFFFu || !stream) {
        return Fast::NotTaken;
    }
    if (!joined.empty()) {
        stream = joined.data();
        streamSize = joined.size();
    }
    const std::size_t rawSize =
        static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * bpp);
    if (rawSize > kWholeInflateLimit) {
        *result =
            bpp == 3
                ? InflateRows<3>(sink, stream, streamSize, static_cast<int>(width), static_cast<int>(height))
                : InflateRows<4>(sink, stream, streamSize, static_cast<int>(width), static_cast<int>(height));
        return Fast::Done;
    }
    std::unique_ptr<std::uint8_t[]> raw(new (std::nothrow)
                                            std::uint8_t[rawSize]);  // not cleared: all written
    Inflater inflater;
    if (!raw || !inflater.d) {
        *result = DecodeResult::OutOfMemory;
        return Fast::Done;
    }
    std::size_t produced = 0;
    if (libdeflate_zlib_decompress(inflater.d, stream, streamSize, raw.get(), rawSize, &produced) !=
            LIBDEFLATE_SUCCESS ||
        produced != rawSize) {
        return Fast::NotTaken;
    }
    if (const DecodeResult begun = sink.begin(static_cast<int>(width), static_cast<int>(height));
        begun != DecodeResult::Ok) {
        *result = begun;
        return Fast::Done;
    }
    const bool ok = bpp == 3
                        ? UnfilterAll<3>(sink, raw.get(), static_cast<int>(width), static_cast<int>(height))
                        : UnfilterAll<4>(sink, raw.get(), static_cast<int>(width), static_cast<int>(height));
    *result = ok ? DecodeResult::Ok : DecodeResult::Invalid;
    return Fast::Done;
}

}  // namespace

bool IsPng(const std::uint8_t* data, std::size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

DecodeResult ReadPng(const std::uint8_t* data, std::size_t size, const PngRowSink& sink) {
    if (!IsPng(data, size)) {
        return DecodeResult::Invalid;
    }
    DecodeResult fast = DecodeResult::Invalid;
    if (ReadPngFast(data, size, sink, &fast) == Fast::Done) {
        return fast;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) {
        return DecodeResult::OutOfMemory;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return DecodeResult::OutOfMemory;
    }
    struct Guard {
        png_structp* png;
        png_infop* info;
        ~Guard() { png_destroy_read_struct(png, info, nullptr); }
    } guard{&png, &info};

    Job job;
    job.cursor = Cursor{data, size, 0};
    job.rowLimit = sink.rowLimit;
    if (!ReadHeader(png, info, &job) || job.width == 0 || job.height == 0) {
        return DecodeResult::Invalid;
    }
    if (const DecodeResult begun = sink.begin(static_cast<int>(job.width), static_cast<int>(job.height));
        begun != DecodeResult::Ok) {
        return begun;
    }
    Rows rows{&sink, static_cast<std::size_t>(job.width) * 4, job.passes > 1, {}};
    try {
        rows.memory.resize(rows.whole ? rows.rowBytes * job.height : rows.rowBytes);
    } catch (const std::bad_alloc&) {
        return DecodeResult::OutOfMemory;
    }
    job.row = RowOf;
    job.done = RowDone;
    job.context = &rows;
    return ReadRows(png, info, &job) ? DecodeResult::Ok : DecodeResult::Invalid;
}

}  // namespace platform::detail
