/*
 * Moves Image pixels to and from PNG files through cairo and JPEG files through libjpeg, and
 * averages an image down to a smaller size. The writers leave the Image they are given unchanged,
 * while the readers build a new one whose size comes from the decoder. Pixels are converted row by
 * row, because cairo pads its rows to a stride and libjpeg wants packed three-byte pixels.
 * Failures that the code tests for are thrown as std::runtime_error with the path in front.
 */
#include "TrackImage.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace trackgen {

void WritePng(const Image& image, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    // Cairo wants a flush before its pixel memory is written directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            row[x] = 0xFF000000u | image.At(x, y);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    // The status is a plain value, so the surface can be released before the throw and is freed on
    // both paths.
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(path + ": cannot write PNG: " + cairo_status_to_string(status));
    }
}

Image ReadPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through the status of the surface it returns, and even that
    // surface has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error(path + ": not a readable PNG");
    }
    Image image(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            // The top byte is alpha or unused in cairo's pixel, so it is cleared to keep the
            // 0xRRGGBB form.
            image.At(x, y) = row[x] & 0xFFFFFF;
        }
    }
    cairo_surface_destroy(s);
    return image;
}

void WriteJpeg(const Image& image, const std::string& path, int quality) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw std::runtime_error(path + ": cannot be written");
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = image.width;
    cinfo.image_height = image.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that is set first; the quality follows
    // because the defaults would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.At(x, y);
            row[x * 3] = static_cast<unsigned char>(Red(p));
            row[x * 3 + 1] = static_cast<unsigned char>(Green(p));
            row[x * 3 + 2] = static_cast<unsigned char>(Blue(p));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes out what libjpeg still buffers, so it must happen before the file closes at
    // the end of the scope.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

Image ReadJpeg(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        throw std::runtime_error(path + ": cannot be read");
    }
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file.get());
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        throw std::runtime_error(path + ": not a JPEG");
    }
    // Reading the header picks a default output colour space, so the choice goes after it, and
    // before jpeg_start_decompress, which settles the output format and size.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Image image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The row number is taken before the read, because jpeg_read_scanlines advances
        // output_scanline.
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < image.width; ++x) {
            image.At(x, y) = Rgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

Image Shrink(const Image& image, int width, int height) {
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        // Source rows y0 up to but not including y1 feed output row y. Reducing 10 rows to 4 gives
        // 0-2, 2-5, 5-7 and 7-10, with no gap or overlap. The max keeps at least one row in the
        // box, so n is not zero below.
        int y0 = y * image.height / height, y1 = std::max(y0 + 1, (y + 1) * image.height / height);
        for (int x = 0; x < width; ++x) {
            int x0 = x * image.width / width, x1 = std::max(x0 + 1, (x + 1) * image.width / width);
            long r = 0, g = 0, b = 0, n = 0;
            for (int yy = y0; yy < y1; ++yy) {
                for (int xx = x0; xx < x1; ++xx) {
                    uint32_t p = image.At(xx, yy);
                    r += Red(p);
                    g += Green(p);
                    b += Blue(p);
                    ++n;
                }
            }
            out.At(x, y) = Rgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
        }
    }
    return out;
}

}  // namespace trackgen
