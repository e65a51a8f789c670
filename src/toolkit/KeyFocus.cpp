#include "toolkit/KeyFocus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "drawkit/CGapiSurface.h"

namespace {

constexpr COLORREF kFrameColour = 0xffffff;
constexpr COLORREF kEdgeColour = 0x000000;
constexpr int kFrameWidth = 2;  // then one pixel of edge

void Outline(CGapiSurface& target, const RECT& r, int width, COLORREF colour) {
    const RECT sides[4] = {
        {r.left, r.top, r.right, r.top + width},
        {r.left, r.bottom - width, r.right, r.bottom},
        {r.left, r.top + width, r.left + width, r.bottom - width},
        {r.right - width, r.top + width, r.right, r.bottom - width},
    };
    const RECT screen{0, 0, static_cast<LONG>(target.GetWidth()), static_cast<LONG>(target.GetHeight())};
    for (RECT side : sides) {
        side.left = side.left < screen.left ? screen.left : side.left;
        side.top = side.top < screen.top ? screen.top : side.top;
        side.right = side.right > screen.right ? screen.right : side.right;
        side.bottom = side.bottom > screen.bottom ? screen.bottom : side.bottom;
        if (side.left < side.right && side.top < side.bottom) {
            target.FillRect(&side, colour, 0, nullptr);
        }
    }
}

}  // namespace

POINT MiddleOf(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

const FocusTarget* FindTarget(const std::vector<FocusTarget>& targets, int id) {
    for (const FocusTarget& target : targets) {
        if (target.id == id) {
            return &target;
        }
    }
    return nullptr;
}

namespace {

// How a candidate lies from the target the highlight leaves, measured along the arrow and across it.
struct Way {
    long along;      // between the middles, positive in the arrow's direction
    long across;     // between the middles, either side
    long alongGap;   // between the facing edges, 0 where the two overlap
    long acrossGap;  // between the two spans across the arrow, 0 where they overlap
};

long Gap(long lowA, long highA, long lowB, long highB) {
    const long gap = std::max(lowA, lowB) - std::min(highA, highB);
    return gap > 0 ? gap : 0;
}

Way WayOf(const RECT& from, const RECT& to, MenuKey arrow) {
    const POINT a = MiddleOf(from);
    const POINT b = MiddleOf(to);
    const bool vertical = arrow == MenuKey::kUp || arrow == MenuKey::kDown;
    const bool backwards = arrow == MenuKey::kUp || arrow == MenuKey::kLeft;
    const long along = vertical ? b.y - a.y : b.x - a.x;
    const long across = vertical ? b.x - a.x : b.y - a.y;
    const long edges = vertical ? (backwards ? from.top - to.bottom : to.top - from.bottom)
                                : (backwards ? from.left - to.right : to.left - from.right);
    const long acrossGap = vertical ? Gap(from.left, from.right, to.left, to.right)
                                    : Gap(from.top, from.bottom, to.top, to.bottom);
    return Way{backwards ? -along : along, across, edges > 0 ? edges : 0, acrossGap};
}

}  // namespace

int NextFocus(const std::vector<FocusTarget>& targets, int from, MenuKey arrow) {
    const FocusTarget* current = FindTarget(targets, from);
    const bool isArrow = arrow == MenuKey::kUp || arrow == MenuKey::kDown || arrow == MenuKey::kLeft ||
                         arrow == MenuKey::kRight;
    if (current == nullptr || !isArrow) {
        return from;
    }
    // Best first: a target in line with this one (overlapping across the arrow), then one within about 60
    // degrees of the arrow, then any that lies that way; among them the nearest, a step across counting
    // twice.
    int best = from;
    long bestRank[3] = {std::numeric_limits<long>::max(), 0, 0};
    for (const FocusTarget& candidate : targets) {
        if (candidate.id == from) {
            continue;
        }
        const Way way = WayOf(current->rect, candidate.rect, arrow);
        if (way.along <= 0) {
            continue;
        }
        const long tier = way.acrossGap == 0 ? 0 : std::labs(way.across) <= 2 * way.along ? 1 : 2;
        const long rank[3] = {tier, way.alongGap + 2 * way.acrossGap, way.along + std::labs(way.across)};
        if (std::lexicographical_compare(rank, rank + 3, bestRank, bestRank + 3)) {
            std::copy(rank, rank + 3, bestRank);
            best = candidate.id;
        }
    }
    return best;
}

void DrawFocusFrame(CGapiSurface& target, const RECT& rect) {
    const RECT frame{rect.left - kFrameWidth, rect.top - kFrameWidth, rect.right + kFrameWidth,
                     rect.bottom + kFrameWidth};
    const RECT edge{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
    Outline(target, edge, 1, kEdgeColour);
    Outline(target, frame, kFrameWidth, kFrameColour);
}
