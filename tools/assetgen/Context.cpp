/*
 * Writes generated files and keeps a list of them. Each writer resolves the relative name with
 * path(), writes the file, and only then records the name in written_, so a write that throws is
 * not listed. text() goes through bytes() and is recorded there.
 */
#include "Context.h"

#include <fstream>
#include <stdexcept>

namespace assetgen {

Context::Context(std::filesystem::path assets, std::filesystem::path out, std::filesystem::path thumbs,
                 std::string ffmpeg)
    : assets_(std::move(assets)),
      out_(std::move(out)),
      thumbs_(std::move(thumbs)),
      ffmpeg_(std::move(ffmpeg)),
      theme_(assets_ / "theme.cfg") {}

void Context::png(const std::string& rel, const Image& image, PngKind kind) {
    writePng(path(rel), image, kind);
    written_.push_back(rel);
}

void Context::jpeg(const std::string& rel, const Image& image, int quality) {
    writeJpeg(path(rel), image, quality);
    written_.push_back(rel);
}

void Context::bmp(const std::string& rel, const Image& image) {
    writeBmp(path(rel), image);
    written_.push_back(rel);
}

void Context::bytes(const std::string& rel, const std::vector<uint8_t>& data) {
    // An ofstream does not create missing folders.
    std::filesystem::create_directories(path(rel).parent_path());
    std::ofstream f(path(rel), std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!f)
        throw std::runtime_error("failed writing " + path(rel).string());
    written_.push_back(rel);
}

void Context::text(const std::string& rel, const std::string& data) {
    bytes(rel, std::vector<uint8_t>(data.begin(), data.end()));
}

}  // namespace assetgen
