#include "physics/TrackColumns.h"

#include <algorithm>
#include <cstring>

#include "physics/Matrix3.h"

namespace {

// 1 / (255 * 4096): the blue value shifted into bits 12-19, scaled to 0..1.
constexpr float kGripScale = 9.574143e-7f;

// Half-width of the window over which the surface direction is averaged.
constexpr int kTangentReach = 5;

const TrackColumn kFlatColumn{};

}  // namespace

TrackColumns::TrackColumns() {
    markers.fill(-1);
}

TrackColumns::~TrackColumns() = default;

const TrackColumn& TrackColumns::FlatColumn() {
    return kFlatColumn;
}

void TrackColumns::Build(const std::uint8_t* origin, int width, int height, int xPitch, int yPitch) {
    if (width <= 0 || height <= 0 || origin == nullptr) {
        BeginRows(0, 0);
        FinishRows();
        return;
    }
    BeginRows(width, height);
    std::vector<std::uint16_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::memcpy(
                &row[static_cast<std::size_t>(x)],
                origin + static_cast<std::ptrdiff_t>(x) * xPitch + static_cast<std::ptrdiff_t>(y) * yPitch,
                sizeof(std::uint16_t));
        }
        AddRow(y, row.data());
    }
    FinishRows();
}

void TrackColumns::BeginRows(int width, int height) {
    columns.assign(static_cast<std::size_t>(std::max(width, 0)), TrackColumn{});
    markers.fill(-1);
    finishX = -1;
    restartX = -1;
    scan_.found.assign(columns.size(), 0);
    scan_.open = static_cast<int>(columns.size());
    scan_.height = width > 0 ? height : 0;
    scan_.markers.clear();
    if (scan_.height <= 0) {
        columns.clear();
    }
}

void TrackColumns::AddRow(int y, const std::uint16_t* row) {
    const int width = static_cast<int>(columns.size());
    if (y < 0 || y >= scan_.height) {
        return;
    }
    // Heights and grip: the first solid pixel from the top of each column. A column is settled once found;
    // the pixels below it cannot change its values.
    for (int x = 0; x < width && scan_.open > 0; ++x) {
        if (scan_.found[static_cast<std::size_t>(x)] || row[x] == 0) {
            continue;
        }
        scan_.found[static_cast<std::size_t>(x)] = 1;
        --scan_.open;
        TrackColumn& c = columns[static_cast<std::size_t>(x)];
        c.groundHeight = y;
        // The blue channel as the kit reads it back: 5 bits, low bits zero (a full channel reads 248).
        const std::int32_t blue = static_cast<std::int32_t>(row[x] & 0x1F) << 3;
        c.grip = static_cast<float>(blue << 12) * kGripScale;
    }
    // Markers: every non-black pixel of the bottom row, left to right.
    if (y == scan_.height - 1) {
        for (int x = 0; x < width; ++x) {
            if (row[x] != 0) {
                scan_.markers.push_back(x);
            }
        }
    }
}

void TrackColumns::FinishRows() {
    const int width = static_cast<int>(columns.size());
    // Tangents from the heights of the columns around each one, normals turned from the tangents.
    const RotationMatrix& turn = ThreeQuarterTurn();
    for (int i = 0; i < width; ++i) {
        const int lo = std::max(i - kTangentReach, 0);
        const int hi = std::min(i + kTangentReach, width - 1);
        const std::int32_t baseHeight = columns[static_cast<std::size_t>(lo)].groundHeight;
        Vector2 r(0.0f, 0.0f);
        for (int j = lo + 1; j < hi; ++j) {
            const int c = j - lo;
            r.x = static_cast<float>(c) + r.x;
            r.y = static_cast<float>(columns[static_cast<std::size_t>(j)].groundHeight - baseHeight) + r.y;
        }
        TrackColumn& column = columns[static_cast<std::size_t>(i)];
        // A mask narrower than three columns leaves its columns without a window: they keep a flat surface.
        if (r.x != 0.0f) {
            column.tangent = normalised(r);
        }
        column.normal = transform(turn, column.tangent);
    }
    if (width > 0) {
        SetMarkers(scan_.markers);
    }
    scan_ = RowScan{};
}

void TrackColumns::ClearColumns() {
    columns.clear();
    columns.shrink_to_fit();
}

void TrackColumns::SetMarkers(const std::vector<std::int32_t>& columnsLeftToRight) {
    markers.fill(-1);
    const std::size_t n = columnsLeftToRight.size();
    const std::size_t kept = std::min<std::size_t>(n, kMarkerCount);
    for (std::size_t i = 0; i < kept; ++i) {
        markers[i] = columnsLeftToRight[i];
    }
    // More markers than the table holds: the last slot takes the rightmost one, so the finish stays the
    // finish.
    if (n > kMarkerCount) {
        markers[kMarkerCount - 1] = columnsLeftToRight.back();
    }
    finishX = n > 0 ? columnsLeftToRight.back() : -1;
    restartX = markers[0];
}

std::int32_t TrackColumns::CheckpointBehind(std::int32_t x) const {
    int i = 0;
    while (i + 1 < kMarkerCount && markers[static_cast<std::size_t>(i) + 1] != -1 &&
           markers[static_cast<std::size_t>(i) + 1] < x) {
        ++i;
    }
    return markers[static_cast<std::size_t>(i)];
}

void TrackColumns::PassCheckpoints(std::int32_t x) {
    restartX = std::max(restartX, CheckpointBehind(x));
}
