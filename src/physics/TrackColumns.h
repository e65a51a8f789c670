#pragma once
// The track as the physics sees it: one record per pixel column of the collision mask (ground height, surface
// tangent and normal, grip) and the marker columns (start, checkpoints, finish). Built once when a track is
// loaded; during a ride every ground query is an array lookup.

#include <array>
#include <cstdint>
#include <vector>

#include "physics/Vector2.h"

struct TrackColumn {
    std::int32_t groundHeight = 0;  // row of the topmost solid mask pixel; 0 when the column has none
    Vector2 tangent{1.0f, 0.0f};    // unit, along the ground, x always positive
    Vector2 normal{0.0f, -1.0f};    // unit, out of the ground: the tangent turned by three quarters of a turn
    float grip = 1.0f;              // blue of the topmost solid pixel / 255; 1 without a solid pixel
};

class TrackColumns {
  public:
    static constexpr int kMarkerCount = 16;

    TrackColumns();
    virtual ~TrackColumns();

    // Builds the table from a collision mask of 5-6-5 pixels: origin addresses pixel (0, 0), xPitch and
    // yPitch are the byte steps to the right and downward. A pixel is solid when it is not black. The bottom
    // row holds the markers: one non-black pixel per marker column.
    void Build(const std::uint8_t* origin, int width, int height, int xPitch, int yPitch);
    // The same for rows of packed pixels pitchBytes apart.
    void Build(const std::uint16_t* pixels, int width, int height, int pitchBytes) {
        Build(reinterpret_cast<const std::uint8_t*>(pixels), width, height, 2, pitchBytes);
    }
    // The same a row at a time, for a mask decoded row by row and never held whole: BeginRows with its size,
    // AddRow for each row of packed pixels top to bottom, then FinishRows. A size of 0 leaves no table.
    void BeginRows(int width, int height);
    void AddRow(int y, const std::uint16_t* row);
    void FinishRows();
    // Drops the table; the markers stay as they were.
    void ClearColumns();
    bool HasColumns() const { return !columns.empty(); }
    int ColumnCount() const { return static_cast<int>(columns.size()); }

    // Column queries: x truncated toward zero, then clamped to the columns. Without a table (no track loaded,
    // or a mask that failed to load) they answer a flat, full-grip column at height 0.
    std::int32_t GroundHeight(float x) const { return At(x).groundHeight; }
    float Grip(float x) const { return At(x).grip; }
    Vector2 Tangent(float x) const { return At(x).tangent; }
    Vector2 Normal(float x) const { return At(x).normal; }
    const TrackColumn& At(float x) const { return View().At(x); }

    // The table as a bare array, for a run of lookups in one step (nothing may change the table meanwhile).
    struct ColumnView {
        const TrackColumn* data;
        int last;
        float lastX;
        // The same as truncating and clamping, but also safe for x far outside the int range or NaN.
        const TrackColumn& At(float x) const {
            if (!(x >= 0.0f)) {
                return data[0];
            }
            if (x >= lastX) {
                return data[last];
            }
            return data[static_cast<int>(x)];
        }
    };
    // Without a table, one flat column that every x maps onto.
    ColumnView View() const {
        if (columns.empty()) {
            return ColumnView{&FlatColumn(), 0, 0.0f};
        }
        const int last = static_cast<int>(columns.size()) - 1;
        return ColumnView{columns.data(), last, static_cast<float>(last)};
    }

    // Marker queries, on integer columns; a marker of -1 does not exist.
    std::int32_t StartX() const { return markers[0]; }
    std::int32_t FinishX() const { return finishX; }
    // The marker last passed: from markers[0], on to the next while it exists and lies strictly left of x.
    std::int32_t CheckpointBehind(std::int32_t x) const;
    // The restart column only ever moves forward.
    void PassCheckpoints(std::int32_t x);
    std::int32_t RestartX() const { return restartX; }
    void ResetRestart() { restartX = markers[0]; }

    // Sets the markers directly (a test track or a tool); finish and restart follow as after a load.
    void SetMarkers(const std::vector<std::int32_t>& columnsLeftToRight);

    // What the column queries answer without a table.
    static const TrackColumn& FlatColumn();

    std::vector<TrackColumn> columns;
    std::array<std::int32_t, kMarkerCount> markers;
    std::int32_t finishX = -1;
    std::int32_t restartX = -1;

  private:
    // What a build a row at a time keeps between rows.
    struct RowScan {
        std::vector<std::uint8_t> found;  // per column: its ground is found
        int open = 0;                     // columns still without ground
        int height = 0;
        std::vector<std::int32_t> markers;
    };
    RowScan scan_;
};
