/*
 * Keeps a picture as a grid of tiles, each either one colour or a string of deflated bytes, and
 * works on single pixels through a few inflated slots. Begin lays out grid, slots and codec; the
 * loaders then feed PackBand a band of rows at a time, and it passes full squares to Pack. Reads,
 * writes and blits answer from a plain tile directly where they can and otherwise go through
 * Cached, which may push another tile out, packing it first if it was changed. A Slot pointer is
 * therefore good only until another tile is asked for.
 */
#include "drawkit/TiledSurface.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "drawkit/PictureRows.h"

namespace {

constexpr int kTile = TiledSurface::kTileSize;
constexpr std::size_t kTilePixels = static_cast<std::size_t>(kTile) * kTile;
// 64 x 64 pixels of 2 bytes each make 8192 bytes.
constexpr std::size_t kTileBytes = kTilePixels * 2;
// Deflate's fastest level: a track's tiles pack at load time, and the ground's texture leaves little for
// the slower levels to find.
constexpr int kDeflateLevel = 1;

}  // namespace

// While slot is 0 or more, the pixels in that slot are the truth: after a SetPixel, colour and
// packed are out of date until Pack runs. A new tile is plain black, so a fresh grid needs no
// pixels.
struct TiledSurface::Tile {
    std::uint16_t colour = 0;          // the one colour of a plain tile
    bool plain = true;                 // a single colour, nothing deflated
    int slot = -1;                     // the cache slot holding the tile, or -1
    std::vector<std::uint8_t> packed;  // the deflated pixels of a tile that is not plain
};

// Slot::tile and Tile::slot point at each other, and Cached changes both together. A slot not yet
// used has lastUse 0, so it is taken before one that holds a tile.
struct TiledSurface::Slot {
    int tile = -1;
    std::uint32_t lastUse = 0;
    bool changed = false;  // a pixel was set: the tile is packed again when the slot is reused
    CGapiSurface pixels;   // kTileSize x kTileSize; an edge tile uses its top-left part
};

// Owns the two libdeflate handles, hence no copying: a second owner would free them twice. Either
// is null when its allocation failed, which Begin checks.
struct TiledSurface::Codec {
    libdeflate_compressor* deflater = libdeflate_alloc_compressor(kDeflateLevel);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    std::vector<std::uint8_t> scratch;  // one tile's deflated bytes, before they are kept
    Codec() = default;
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    ~Codec() {
        libdeflate_free_compressor(deflater);
        libdeflate_free_decompressor(inflater);
    }
};

// Defined here, where Tile, Slot and Codec are complete types, as destroying the vectors and the
// unique_ptr requires.
TiledSurface::TiledSurface() = default;
TiledSurface::~TiledSurface() = default;

// clear alone would keep the vectors' capacity, so shrink_to_fit asks for the memory back. The
// colour key and clock_ stay as they were.
void TiledSurface::Reset() {
    tiles_.clear();
    tiles_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
    codec_.reset();
    tilesX_ = tilesY_ = 0;
    width_ = height_ = 0;
    inflations_ = 0;
}

// The size is stored last, so IsEmpty stays true until tiles, slots and codec are all in place.
HRESULT TiledSurface::Begin(int width, int height) {
    Reset();
    if (width <= 0 || height <= 0) {
        return GDERR_INVALIDBITMAP;
    }
    try {
        codec_ = std::make_unique<Codec>();
        if (!codec_->deflater || !codec_->inflater) {
            return E_OUTOFMEMORY;
        }
        // Room for the worst case of one tile, so Pack never has to grow it.
        codec_->scratch.resize(libdeflate_deflate_compress_bound(codec_->deflater, kTileBytes));
        // Rounded up: a width of 320 gives (320 + 63) / 64 = 5 tiles, 321 gives 6.
        tilesX_ = (width + kTile - 1) / kTile;
        tilesY_ = (height + kTile - 1) / kTile;
        tiles_.resize(static_cast<std::size_t>(tilesX_) * tilesY_);
        // A small picture gets one slot per tile: 100 x 100 pixels make 2 x 2 tiles and 4 slots.
        slots_.resize(static_cast<std::size_t>(std::min(kCachedTiles, tilesX_ * tilesY_)));
    } catch (const std::bad_alloc&) {
        Reset();
        return E_OUTOFMEMORY;
    }
    for (Slot& slot : slots_) {
        if (FAILED(slot.pixels.CreateSurface(0, kTile, kTile))) {
            Reset();
            return E_OUTOFMEMORY;
        }
    }
    width_ = static_cast<DWORD>(width);
    height_ = static_cast<DWORD>(height);
    return S_OK;
}

// Chooses the stored form anew each time, so a changed tile that is one colour again turns plain.
// After a false return packed is empty, and a caller with the only copy of the pixels must hold on
// to it, as Cached does.
bool TiledSurface::Pack(Tile& tile, const std::uint16_t* pixels) {
    const std::uint16_t first = pixels[0];
    tile.plain = std::all_of(pixels, pixels + kTilePixels, [first](std::uint16_t p) { return p == first; });
    tile.colour = first;
    tile.packed.clear();
    if (tile.plain) {
        tile.packed.shrink_to_fit();
        return true;
    }
    const std::size_t size = libdeflate_deflate_compress(codec_->deflater, pixels, kTileBytes,
                                                         codec_->scratch.data(), codec_->scratch.size());
    if (size == 0) {
        return false;
    }
    try {
        tile.packed.assign(codec_->scratch.begin(),
                           codec_->scratch.begin() + static_cast<std::ptrdiff_t>(size));
        tile.packed.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Needs width_ set and at least one row; pitch counts pixels, not bytes.
HRESULT TiledSurface::PackBand(int band, const std::uint16_t* rows, int rowCount, std::ptrdiff_t pitch) {
    // Each tile is gathered into a full square; an edge tile repeats its last column and row, which deflate
    // packs to almost nothing and which is never drawn.
    alignas(16) std::uint16_t square[kTilePixels];
    for (int tx = 0; tx < tilesX_; ++tx) {
        const int left = tx * kTile;
        // In a picture 100 wide, tile 1 starts at 64 with w = 36, and its columns 36 to 63 repeat
        // column 35.
        const int w = std::min(kTile, static_cast<int>(width_) - left);
        for (int y = 0; y < kTile; ++y) {
            const std::uint16_t* from = rows + std::min(y, rowCount - 1) * pitch + left;
            std::uint16_t* to = square + static_cast<std::size_t>(y) * kTile;
            std::memcpy(to, from, static_cast<std::size_t>(w) * 2);
            std::fill(to + w, to + kTile, from[w - 1]);
        }
        if (!Pack(tiles_[static_cast<std::size_t>(band) * tilesX_ + tx], square)) {
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// Relies on the rows coming in order from the top, since bandRows merely counts them. packed
// carries a failure out of the callbacks, as row returns nothing; once it is set, later rows are
// ignored.
HRESULT TiledSurface::CreateSurface(const wchar_t* path) {
    Reset();
    std::vector<std::uint16_t> band;  // kTileSize rows of the picture, packed once complete
    int bandRows = 0;
    HRESULT packed = S_OK;
    platform::RowsFor565 rows;
    rows.begin = [&](int width, int height) {
        packed = Begin(width, height);
        if (SUCCEEDED(packed)) {
            try {
                band.resize(static_cast<std::size_t>(width) * kTile);
            } catch (const std::bad_alloc&) {
                packed = E_OUTOFMEMORY;
            }
        }
        return SUCCEEDED(packed) ? platform::DecodeResult::Ok : platform::DecodeResult::OutOfMemory;
    };
    rows.row = [&](int y, const std::uint16_t* row) {
        if (FAILED(packed)) {
            return;
        }
        std::memcpy(band.data() + static_cast<std::size_t>(bandRows) * width_, row,
                    static_cast<std::size_t>(width_) * 2);
        // With 100 rows, y = 63 completes band 0, and y = 99 ends the picture with 36 rows for
        // band 1.
        if (++bandRows == kTile || y + 1 == static_cast<int>(height_)) {
            packed = PackBand(y / kTile, band.data(), bandRows, static_cast<std::ptrdiff_t>(width_));
            bandRows = 0;
        }
    };
    HRESULT result = ReadPictureRows(path, rows);
    if (SUCCEEDED(result) && FAILED(packed)) {
        result = packed;
    }
    if (FAILED(result)) {
        Reset();
        // A failure in the callbacks outranks the reader's own code, except for a bad size, where
        // the reader's result stands.
        return FAILED(packed) && packed != GDERR_INVALIDBITMAP ? packed : result;
    }
    return S_OK;
}

// Reads through PixelAt one pixel at a time, so it assumes nothing about how the source lays out
// its memory.
HRESULT TiledSurface::CreateSurface(const CGapiSurface& source) {
    if (source.IsEmpty()) {
        return CreateSurface(0, 0, 0);
    }
    const int width = static_cast<int>(source.GetWidth());
    const int height = static_cast<int>(source.GetHeight());
    if (const HRESULT begun = Begin(width, height); FAILED(begun)) {
        return begun;
    }
    std::vector<std::uint16_t> band;
    try {
        band.resize(static_cast<std::size_t>(width) * kTile);
    } catch (const std::bad_alloc&) {
        Reset();
        return E_OUTOFMEMORY;
    }
    for (int top = 0; top < height; top += kTile) {
        const int count = std::min(kTile, height - top);
        for (int y = 0; y < count; ++y) {
            for (int x = 0; x < width; ++x) {
                band[static_cast<std::size_t>(y) * width + x] = *source.PixelAt(x, top + y);
            }
        }
        if (FAILED(PackBand(top / kTile, band.data(), count, width))) {
            Reset();
            return E_OUTOFMEMORY;
        }
    }
    // Done after Begin, because the key has to reach the slots made there. A source without a key
    // also removes one left from an earlier picture.
    if (source.HasColorKey()) {
        SetColorKey(source.GetColorKey());
    } else {
        ClearColorKey();
    }
    return S_OK;
}

HRESULT TiledSurface::CreateSurface(DWORD /*flags*/, DWORD width, DWORD height) {
    if (width == 0 || height == 0) {
        Reset();
        return S_OK;
    }
    // Every tile plain black.
    return Begin(static_cast<int>(width), static_cast<int>(height));
}

// The key is kept as a COLORREF for callers and slots, and in 565 form for comparing with plain
// tiles in BltTo. It reaches only the slots that exist now, so call this after the picture is
// created.
HRESULT TiledSurface::SetColorKey(COLORREF color) {
    hasColorKey_ = true;
    colorKey_ = color & 0xFFFFFF;
    colorKey565_ = GapiRgbTo565(color);
    for (Slot& slot : slots_) {
        slot.pixels.SetColorKey(colorKey_);
    }
    return S_OK;
}

// colorKey565_ can keep its old value, as BltTo looks at it only when hasColorKey_ is set.
HRESULT TiledSurface::ClearColorKey() {
    hasColorKey_ = false;
    colorKey_ = 0;
    for (Slot& slot : slots_) {
        slot.pixels.ClearColorKey();
    }
    return S_OK;
}

// With slots last used at 7, 3 and 9, a tile not in the cache takes the second one. Null means
// that the tile in that slot could not be packed; it then keeps its slot, which holds its only
// copy.
TiledSurface::Slot* TiledSurface::Cached(int tileIndex) {
    Tile& tile = tiles_[static_cast<std::size_t>(tileIndex)];
    ++clock_;
    if (tile.slot >= 0) {
        Slot& slot = slots_[static_cast<std::size_t>(tile.slot)];
        slot.lastUse = clock_;
        return &slot;
    }
    // The least recently used slot makes room; a tile changed while it was there is packed again first.
    const auto oldest = std::min_element(slots_.begin(), slots_.end(),
                                         [](const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
    Slot& slot = *oldest;
    auto* pixels = slot.pixels.PixelAt(0, 0);  // the slot's rows lie kTileSize pixels apart
    if (slot.tile >= 0) {
        Tile& leaving = tiles_[static_cast<std::size_t>(slot.tile)];
        // An unchanged tile leaves without packing, since its colour or packed bytes stayed valid
        // while it was cached.
        if (slot.changed && !Pack(leaving, pixels)) {
            return nullptr;  // no memory to keep the change: the tile stays where it is
        }
        leaving.slot = -1;
    }
    if (tile.plain) {
        std::fill(pixels, pixels + kTilePixels, tile.colour);
    } else {
        std::size_t produced = 0;
        if (libdeflate_deflate_decompress(codec_->inflater, tile.packed.data(), tile.packed.size(), pixels,
                                          kTileBytes, &produced) != LIBDEFLATE_SUCCESS ||
            produced != kTileBytes) {
            std::fill(pixels, pixels + kTilePixels, tile.colour);  // not reachable: the bytes are our own
        }
        ++inflations_;
    }
    slot.tile = tileIndex;
    slot.changed = false;
    slot.lastUse = clock_;
    tile.slot = static_cast<int>(oldest - slots_.begin());
    return &slot;
}

// The bounds come before the division, as -1 / 64 is 0 and would pick a tile at the edge. With 5
// tiles across, (130, 70) lies in tile 1 * 5 + 2 = 7.
TiledSurface::Tile* TiledSurface::TileAt(LONG x, LONG y) {
    if (x < 0 || y < 0 || x >= static_cast<LONG>(width_) || y >= static_cast<LONG>(height_)) {
        return nullptr;
    }
    return &tiles_[static_cast<std::size_t>(y / kTile) * tilesX_ + x / kTile];
}

HRESULT TiledSurface::GetPixel(LONG x, LONG y, COLORREF* color) {
    Tile* tile = TileAt(x, y);
    if (!tile || !color) {
        return E_INVALIDARG;
    }
    if (tile->plain && tile->slot < 0) {
        *color = Gapi565ToRgb(tile->colour);
        return S_OK;
    }
    // The distance from the start of tiles_ is the index Cached takes. Pixel (130, 70) is then (2,
    // 6) within the slot.
    Slot* slot = Cached(static_cast<int>(tile - tiles_.data()));
    if (!slot) {
        return E_OUTOFMEMORY;
    }
    *color = Gapi565ToRgb(*slot->pixels.PixelAt(x % kTile, y % kTile));
    return S_OK;
}

HRESULT TiledSurface::SetPixel(LONG x, LONG y, COLORREF color) {
    Tile* tile = TileAt(x, y);
    if (!tile) {
        return S_OK;
    }
    const std::uint16_t pixel = GapiRgbTo565(color);
    // Painting a plain tile in its own colour changes nothing, so it takes no slot.
    if (tile->plain && tile->slot < 0 && tile->colour == pixel) {
        return S_OK;
    }
    Slot* slot = Cached(static_cast<int>(tile - tiles_.data()));
    if (!slot) {
        return E_OUTOFMEMORY;
    }
    *slot->pixels.PixelAt(x % kTile, y % kTile) = pixel;
    // Set after Cached, which clears the flag on a slot it fills. Without it the new pixel would
    // be lost when the slot is reused.
    slot->changed = true;
    tile->plain = false;  // until it is packed again
    return S_OK;
}

// Draws tile by tile, so when Cached fails the earlier tiles are already on the target.
HRESULT TiledSurface::BltTo(CGapiSurface& target, LONG x, LONG y, const RECT* sourceRect, DWORD flags) {
    const RECT src =
        sourceRect ? *sourceRect : RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    if (src.right < src.left || src.bottom < src.top) {
        return E_INVALIDARG;
    }
    if (IsEmpty() || target.IsEmpty()) {
        return S_OK;
    }
    const bool keyed = (flags & BLTFAST_KEYSRC) && hasColorKey_;
    // Only the tiles under both the rectangle and the picture; pixel (i, j) of the rectangle lands on
    // (x + i, y + j), as a surface's blit places it.
    const LONG left = std::max<LONG>(src.left, 0), top = std::max<LONG>(src.top, 0);
    const LONG right = std::min<LONG>(src.right, static_cast<LONG>(width_));
    const LONG bottom = std::min<LONG>(src.bottom, static_cast<LONG>(height_));
    for (LONG ty = top / kTile; ty * kTile < bottom; ++ty) {
        for (LONG tx = left / kTile; tx * kTile < right; ++tx) {
            const LONG tileLeft = tx * kTile, tileTop = ty * kTile;
            const RECT part{std::max(left, tileLeft) - tileLeft, std::max(top, tileTop) - tileTop,
                            std::min(right, tileLeft + kTile) - tileLeft,
                            std::min(bottom, tileTop + kTile) - tileTop};
            // For a rectangle from 50 to 150 drawn at x = 0, the parts 50-64, 0-64 and 0-22 of
            // three tiles land at 0, 14 and 78.
            const LONG dx = x + tileLeft + part.left - src.left, dy = y + tileTop + part.top - src.top;
            const int index = static_cast<int>(ty * tilesX_ + tx);
            const Tile& tile = tiles_[static_cast<std::size_t>(index)];
            // Drawn as a fill, a plain tile pushes no other tile out of the cache.
            if (tile.plain && tile.slot < 0) {
                if (keyed && tile.colour == colorKey565_) {
                    continue;  // all sky
                }
                const RECT fill{dx, dy, dx + part.right - part.left, dy + part.bottom - part.top};
                target.FillRect(&fill, Gapi565ToRgb(tile.colour), 0, nullptr);
                continue;
            }
            Slot* slot = Cached(index);
            if (!slot) {
                return E_OUTOFMEMORY;
            }
            target.BltFast(dx, dy, &slot->pixels, &part, keyed ? BLTFAST_KEYSRC : 0, nullptr);
        }
    }
    return S_OK;
}

// Counts capacity, which is what is really held. The codec and its scratch bytes are left out.
std::size_t TiledSurface::MemoryBytes() const {
    std::size_t bytes = tiles_.capacity() * sizeof(Tile) + slots_.size() * (sizeof(Slot) + kTileBytes);
    for (const Tile& tile : tiles_) {
        bytes += tile.packed.capacity();
    }
    return bytes;
}
