#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ImageFiles.h"
#include "Theme.h"

namespace assetgen {

// What every generation step needs: where the sources are, where the game folder is, the look.
class Context {
  public:
    Context(std::filesystem::path assets, std::filesystem::path out, std::filesystem::path thumbs,
            std::string ffmpeg);

    const std::filesystem::path& assets() const { return assets_; }
    const std::filesystem::path& out() const { return out_; }
    const std::filesystem::path& thumbs() const { return thumbs_; }
    const std::string& ffmpeg() const { return ffmpeg_; }
    const Theme& theme() const { return theme_; }

    void png(const std::string& rel, const Image& image, PngKind kind = PngKind::Rgb);
    void jpeg(const std::string& rel, const Image& image, int quality = 92);
    void bmp(const std::string& rel, const Image& image);
    void bytes(const std::string& rel, const std::vector<uint8_t>& data);
    void text(const std::string& rel, const std::string& data);
    void record(const std::string& rel) { written_.push_back(rel); }  // a file another program wrote

    std::filesystem::path path(const std::string& rel) const { return out_ / rel; }
    const std::vector<std::string>& written() const { return written_; }

  private:
    std::filesystem::path assets_, out_, thumbs_;
    std::string ffmpeg_;
    Theme theme_;
    std::vector<std::string> written_;
};

// The generation steps, one per kind of data.
void generateFonts(Context& ctx);
void generateGui(Context& ctx);
void generateGameParts(Context& ctx);
void generateHelp(Context& ctx);
void generateSounds(Context& ctx);
void generateMusic(Context& ctx);
void generateMovie(Context& ctx);
void generateGameFiles(Context& ctx);
void generateContactSheets(Context& ctx, const std::filesystem::path& folder);

// One picture of the intro movie (0 .. its last), for the movie and for looking at it.
Image introMovieFrame(const Theme& theme, int frame);
constexpr int kIntroMovieFrames = 96;

}  // namespace assetgen
