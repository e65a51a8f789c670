#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trackgen {

// What the top of the ground is made of. The collision mask carries the grip of each column in the blue
// channel of its topmost solid pixel; the game reads the mask as 5-6-5 pixels, so every blue value here is a
// multiple of 8 and survives the loss of the low bits unchanged.
enum class Surface { Ground, Rock, Sand, Mud, Ice, Oil };

struct SurfaceInfo {
    Surface surface;
    const char* name;
    int blue;  // grip = blue / 255 in the game
};

const std::vector<SurfaceInfo>& Surfaces();
const SurfaceInfo& InfoOf(Surface surface);

enum class MarkerKind { Start, Checkpoint, Finish };

struct Marker {
    int x = 0;
    MarkerKind kind = MarkerKind::Start;
    int line = 0;
};

// Scenery that the bike passes through: it is drawn into the visible layer only.
struct Decoration {
    int x = 0;
    std::string kind;
    std::string text;
    int line = 0;
};

// A track source turned into columns: everything the generator draws and the tests check.
struct TrackLayout {
    std::string name;
    std::string theme = "meadow";
    std::string tip1;
    std::string tip2;
    int width = 0;
    int height = 600;
    int previewX = -1;
    int scenery = 4;  // density of the theme's own trees and plants, 0 to 10
    uint32_t seed = 1;
    std::vector<int> ground;  // row of the topmost solid pixel of each column
    std::vector<Surface> surface;
    std::vector<bool> pit;  // column lies on the floor of a gap
    std::vector<Marker> markers;
    std::vector<Decoration> decorations;

    int MarkerCount() const { return static_cast<int>(markers.size()); }
};

// A fault in a track source, with the file and line it comes from.
class TrackError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a track source (the format is described in docs/tracks.md) and checks that the track can be
// loaded and ridden: markers in order and on level ground, ground inside the picture, slopes and steps
// within what the bike climbs.
TrackLayout ParseTrack(std::string_view text, const std::string& fileName);
TrackLayout LoadTrack(const std::string& path);

// Limits the sources are held to (documented in docs/tracks.md).
inline constexpr int kMaxMarkers = 16;
inline constexpr int kTopMargin = 90;      // room above the ground for the rider's head
inline constexpr int kBottomMargin = 24;   // solid rows kept under the lowest ground
inline constexpr int kMarkerFlat = 40;     // level ground needed on each side of a marker
inline constexpr int kMaxStepUp = 24;      // highest vertical step up
inline constexpr double kMaxSlope = 1.25;  // steepest climb, rise per column over 12 columns
inline constexpr int kFinishRunout = 480;  // ground after the finish line for the fade-out
inline constexpr int kMaxWidth = 16000;    // picture tools commonly refuse wider pictures

}  // namespace trackgen
