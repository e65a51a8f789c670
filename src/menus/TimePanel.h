#pragma once
// Ride times on the menu pages: one or two lines of the level font on a dark translucent panel, drawn over
// whatever the page shows there.

#include <string>
#include <vector>

#include "drawkit/GapiTypes.h"

class CGapiBitmapFont;
class CGapiSurface;
class RideRecords;
class TrackRecord;

// The lines centred on centreX, the first one's top at top.
void DrawTimePanel(CGapiSurface& surface, const CGapiBitmapFont& font, LONG centreX, LONG top,
                   const std::vector<std::wstring>& lines);

// "Best m:ss.cc" in the top right corner of a page showing the track, when the track has a best.
void DrawBestTime(CGapiSurface& surface, const CGapiBitmapFont& font, RideRecords* records,
                  const TrackRecord& track);
