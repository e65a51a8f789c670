#pragma once
// A large picture that costs memory by what it shows, for a track's visible layer: it is kept in tiles of
// 64 x 64 pixels, where a tile of a single colour (the colour key of the sky, most of a track) is that one
// colour and every other tile is kept deflated, to be inflated into a small cache of tiles when it is drawn
// or read. A blit draws exactly the pixels that a surface of the same picture draws. Pixels can be changed
// (blood on the track): a changed tile stays in the cache and is deflated again when it leaves it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiTypes.h"

class TiledSurface {
  public:
    static constexpr int kTileSize = 64;
    // Enough for every tile a 320 x 240 screen shows (6 x 5), with room for the next column and row.
    static constexpr int kCachedTiles = 48;

    TiledSurface();
    ~TiledSurface();
    TiledSurface(const TiledSurface&) = delete;
    TiledSurface& operator=(const TiledSurface&) = delete;

    // Loads a picture file, a row at a time; results as CGapiSurface::CreateSurface gives them. On failure
    // the picture is left empty.
    HRESULT CreateSurface(const wchar_t* path);
    // A copy of a surface's picture (colour key included).
    HRESULT CreateSurface(const CGapiSurface& source);
    // width x height black pixels; 0 x 0 releases everything.
    HRESULT CreateSurface(DWORD flags, DWORD width, DWORD height);

    HRESULT SetColorKey(COLORREF color);
    HRESULT ClearColorKey();
    bool HasColorKey() const { return hasColorKey_; }
    COLORREF GetColorKey() const { return colorKey_; }
    DWORD GetWidth() const { return width_; }
    DWORD GetHeight() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    // As on a surface: the pixel's colour, E_INVALIDARG outside; setting a pixel outside does nothing.
    HRESULT GetPixel(LONG x, LONG y, COLORREF* color);
    HRESULT SetPixel(LONG x, LONG y, COLORREF color);

    // target.BltFast(x, y, picture, sourceRect, flags, nullptr) for flags 0 or BLTFAST_KEYSRC.
    HRESULT BltTo(CGapiSurface& target, LONG x, LONG y, const RECT* sourceRect, DWORD flags);

    // Bytes held for the pixels: the deflated tiles, the tile index and the cache.
    std::size_t MemoryBytes() const;
    // Tiles inflated since the picture was made (a measure of the cache's work).
    std::uint64_t Inflations() const { return inflations_; }

  private:
    struct Tile;
    struct Slot;
    struct Codec;

    void Reset();
    HRESULT Begin(int width, int height);
    // Packs the tiles of one band of kTileSize rows (or fewer, at the bottom) from rows of pixels.
    HRESULT PackBand(int band, const std::uint16_t* rows, int rowCount, std::ptrdiff_t pitch);
    bool Pack(Tile& tile,
              const std::uint16_t* pixels);  // pixels: kTileSize x kTileSize, rows kTileSize apart
    // The cache slot holding the tile's pixels, inflated when it is not there.
    Slot* Cached(int tileIndex);
    Tile* TileAt(LONG x, LONG y);

    std::vector<Tile> tiles_;
    std::vector<Slot> slots_;
    std::unique_ptr<Codec> codec_;
    int tilesX_ = 0;
    int tilesY_ = 0;
    DWORD width_ = 0;
    DWORD height_ = 0;
    bool hasColorKey_ = false;
    COLORREF colorKey_ = 0;
    std::uint16_t colorKey565_ = 0;
    std::uint32_t clock_ = 0;  // advances with every cache use, for the least recently used slot
    std::uint64_t inflations_ = 0;
};
