/*
 * Converts between the in-memory Image, which holds four bytes per pixel, and PNG, JPEG and BMP
 * files. The writers create the target folder, then copy the picture row by row through a small
 * buffer in the byte layout the format wants. The readers ask the library for a fixed layout
 * before decoding, so callers get RGBA whatever the file held. A file that cannot be opened raises
 * std::runtime_error. The libraries borrow the FILE, so its owner has to outlive the encoding or
 * decoding calls.
 */
#include "ImageFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace assetgen {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Only the PNG and JPEG writers come through here, because of the folder creation; the readers
// open their file directly, so a wrong path leaves no empty folders behind.
File openFile(const std::filesystem::path& path, const char* mode) {
    std::filesystem::create_directories(path.parent_path());
    File f(std::fopen(path.c_str(), mode));
    if (!f)
        throw std::runtime_error("cannot open " + path.string());
    return f;
}

}  // namespace

void writePng(const std::filesystem::path& path, const Image& image, PngKind kind) {
    File f = openFile(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero result. The jump target
    // has to be set before the first call that can fail, and it turns the failure into an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + path.string());
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, 9);
    int channels = kind == PngKind::Rgba ? 4 : 3;
    png_set_IHDR(png, info, image.width, image.height, 8,
                 kind == PngKind::Rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(image.width) * channels);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            // For Rgb the fourth byte is skipped, not blended: a half-transparent red pixel is
            // stored as full red.
            for (int c = 0; c < channels; ++c) row[size_t(x) * channels + c] = p[c];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

Image readPng(const std::filesystem::path& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        throw std::runtime_error("cannot open " + path.string());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng failed reading " + path.string());
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // These transforms bring each kind of PNG to four 8-bit channels: palettes and low bit depths
    // are expanded, 16-bit samples cut to 8, grey tripled to RGB, and an opaque alpha added where
    // the file has none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Has to follow the transforms, since it makes libpng work out the row layout they produce.
    png_read_update_info(png, info);
    Image out(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
    // Rows are decoded straight into the image, which relies on each row being width * 4
    // contiguous bytes.
    for (int y = 0; y < out.height; ++y) png_read_row(png, out.at(0, y), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

void writeJpeg(const std::filesystem::path& path, const Image& image, int quality) {
    File f = openFile(path, "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before the compressor is created, as creation itself can
    // report errors.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and fill comp_info, so this call belongs after the
    // colour space and before the sampling factors, which it would otherwise overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution colour: the pictures hold small coloured text.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(image.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline is advanced by jpeg_write_scanlines, so it serves as the loop counter and
        // needs no increment here.
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            row[size_t(x) * 3] = p[0], row[size_t(x) * 3 + 1] = p[1], row[size_t(x) * 3 + 2] = p[2];
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

Image readJpeg(const std::filesystem::path& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        throw std::runtime_error("cannot open " + path.string());
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f.get());
    jpeg_read_header(&cinfo, TRUE);
    // Takes effect only between reading the header and starting decompression. The row buffer
    // below counts on the three bytes per pixel this gives.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Image out(int(cinfo.output_width), int(cinfo.output_height));
    std::vector<uint8_t> row(size_t(out.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        int y = int(cinfo.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (int x = 0; x < out.width; ++x) {
            uint8_t* o = out.at(x, y);
            o[0] = row[size_t(x) * 3], o[1] = row[size_t(x) * 3 + 1], o[2] = row[size_t(x) * 3 + 2],
            o[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

void writeBmp(const std::filesystem::path& path, const Image& image) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot open " + path.string());
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while a width of 4 needs 12 and stays at 12.
    int rowBytes = (image.width * 3 + 3) & ~3;
    uint32_t dataSize = uint32_t(rowBytes) * uint32_t(image.height);
    // Writing byte by byte gives the little-endian order BMP requires on any host.
    auto u16 = [&](uint32_t v) { out.put(char(v & 255)).put(char((v >> 8) & 255)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    out.put('B').put('M');
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header.
    u32(54 + dataSize), u32(0), u32(54);
    u32(40), u32(uint32_t(image.width)), u32(uint32_t(image.height)), u16(1), u16(24), u32(0), u32(dataSize);
    u32(2835), u32(2835), u32(0), u32(0);
    // Zeroed once; the loop touches only the first width * 3 bytes, so the padding stays zero in
    // each row.
    std::vector<char> row(size_t(rowBytes), 0);
    // A positive height in the header means bottom-up, so the last row goes first. Pixels are
    // stored blue, green, red.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            row[size_t(x) * 3] = char(p[2]), row[size_t(x) * 3 + 1] = char(p[1]),
                            row[size_t(x) * 3 + 2] = char(p[0]);
        }
        out.write(row.data(), rowBytes);
    }
    if (!out)
        throw std::runtime_error("failed writing " + path.string());
}

}  // namespace assetgen
