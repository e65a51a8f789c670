#pragma once
// A loaded track: the visible layer, the background and the column table made from the collision mask. The
// game screen owns one Track for the whole run and loads a track into it for every ride.

#include "drawkit/CGapiSurface.h"
#include "physics/TrackColumns.h"
#include "physics/TrackFiles.h"

// How the track loads and releases its pictures. The game plugs in its image loader (which can dither); the
// default loads through the kit and sends every result to the error reporter, without dithering.
class TrackImageLoader {
  public:
    virtual ~TrackImageLoader() = default;
    virtual HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed) = 0;
    virtual HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) = 0;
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

    // Loads the mask, builds the column table and markers, releases the mask ("collision_track"), then loads
    // the background (dithered only for built-in tracks) and the visible layer (colour key magenta). Gives
    // the mask's size to the camera. Load failures are reported by the loader; the track carries on with
    // whatever the surfaces hold (a missing mask leaves flat ground without markers).
    void Load(const TrackFiles& record);
    // Drops the column table and releases the two layers ("visible_track", "background_track").
    void Unload();
    // The background at half the camera's speed, then the visible layer with the camera, on 320 x 240.
    void Draw(CGapiSurface& screen);

    CGapiSurface visibleLayer;
    CGapiSurface backgroundLayer;
    CGapiSurface maskLayer;  // holds the mask only while a track is being loaded

  private:
    // The loader's load, unless the picture's header claims more than kMaxWidth x kMaxHeight.
    void LoadLayer(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed);

    TrackImageLoader* loader_;
};
