/*
 * Sizes a shaded panel to fit centred lines of text and draws them on it; the best time is a
 * one-line use of the same panel at a fixed place.
 */
#include "menus/TimePanel.h"

#include <algorithm>

#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/CGapiSurface.h"
#include "game/RideRecords.h"
#include "game/RideTime.h"

namespace {

constexpr LONG kMargin = 4;
constexpr DWORD kPanelOpacity = 170;
constexpr LONG kBestCentreX = 262;
constexpr LONG kBestTop = 12;

}  // namespace

void DrawTimePanel(CGapiSurface& surface, const CGapiBitmapFont& font, LONG centreX, LONG top,
                   const std::vector<std::wstring>& lines) {
    if (lines.empty()) {
        return;
    }
    LONG width = 0;
    for (const std::wstring& line : lines) {
        width = std::max(width, font.GetTextWidth(line.c_str()));
    }
    // At least 1, so that lines still advance if the font reports no height.
    const LONG lineHeight = std::max<LONG>(font.GetLineHeight(), 1);
    // Halving rounds down on the left and up on the right, so odd widths lose no pixel: width 51
    // around 262 spans 233 to 292, which is 51 plus two margins of 4.
    const RECT panel{centreX - width / 2 - kMargin, top - kMargin + 1, centreX + (width + 1) / 2 + kMargin,
                     top + lineHeight * static_cast<LONG>(lines.size()) + kMargin - 1};
    GapiBltEffects shade;
    shade.opacity = kPanelOpacity;
    surface.FillRect(&panel, 0, FILLRECT_OPACITY, &shade);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        surface.DrawTextW(centreX, top + lineHeight * static_cast<LONG>(i), lines[i].c_str(), &font,
                          TEXT_ALIGN_CENTER);
    }
}

// Draws nothing without records or when the track has no best yet.
void DrawBestTime(CGapiSurface& surface, const CGapiBitmapFont& font, RideRecords* records,
                  const TrackRecord& track) {
    if (records == nullptr) {
        return;
    }
    const std::int32_t best = records->BestSteps(track);
    if (best != RideRecords::kNoBest) {
        DrawTimePanel(surface, font, kBestCentreX, kBestTop, {L"Best " + FormatRideTime(best)});
    }
}
