#pragma once
// A loaded track: the visible layer, the background and the column table made from the collision mask. The
// game screen owns one Track for the whole run and loads a track into it for every ride.

#include "drawkit/CGapiSurface.h"
#include "drawkit/TiledSurface.h"
#include "physics/TrackColumns.h"
#include "physics/TrackFiles.h"
#include "platform/ImageCodec.h"

// How the track loads and releases its pictures. The game plugs in its image loader (which can dither); the
// default loads through the kit and sends every result to the error reporter, without dithering.
class TrackImageLoader {
  public:
    virtual ~TrackImageLoader() = default;
    // The top-left width x height pixels of a picture (the whole of a smaller one), or at least those: a
    // loader that dithers may keep more, so that the part comes out as in the dithered whole picture.
    virtual HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed, DWORD width,
                              DWORD height) = 0;
    virtual HRESULT LoadImage(TiledSurface& layer, const wchar_t* path) = 0;
    // A picture a row at a time, never held whole.
    virtual HRESULT ReadRows(const wchar_t* path, const platform::RowsFor565& rows) = 0;
    virtual HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) = 0;
    virtual HRESULT FreeImage(TiledSurface& layer, const wchar_t* label) = 0;
};

class Track : public TrackColumns {
  public:
    // The largest track picture (each of the three layers) the game takes; its header is read first, and a
    // picture claiming more is reported as out of memory, as the kit reports larger ones, without being
    // decoded.
    static constexpr int kMaxWidth = 16384;
    static constexpr int kMaxHeight = 4096;

    Track();
    ~Track() override;
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // nullptr restores the default loader. The loader must outlive the track's loads and unloads.
    void SetImageLoader(TrackImageLoader* loader);

    // Reads the mask a row at a time into the column table and markers (it is never held whole), then loads
    // the part of the background a ride can show (dithered only for built-in tracks) and the visible layer
    // in tiles (colour key magenta). Gives the mask's size to the camera. Load failures are reported by the
    // loader; the track carries on with whatever the layers hold (a missing mask leaves flat ground without
    // markers).
    void Load(const TrackFiles& record);
    // Drops the column table and releases the two layers ("visible_track", "background_track").
    void Unload();
    // The background at half the camera's speed, then the visible layer with the camera, on 320 x 240.
    void Draw(CGapiSurface& screen);

    // The part of the background a camera kept inside a track of this size can show: at half its speed, the
    // left half and a screen, the top half and a screen.
    static DWORD BackgroundWidthShown(int trackWidth);
    static DWORD BackgroundHeightShown(int trackHeight);

    TiledSurface visibleLayer;
    CGapiSurface backgroundLayer;

  private:
    // A picture whose header claims more than kMaxWidth x kMaxHeight is reported and not decoded.
    bool RefusedForItsSize(const wchar_t* path);

    TrackImageLoader* loader_;
};
