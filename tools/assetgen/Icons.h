#pragma once

#include <string>

#include "Theme.h"

namespace assetgen {

// Small pictograms drawn into a square of side s with its top-left at (x, y).
void drawIcon(cairo_t* cr, const std::string& name, double x, double y, double s, const Colour& fill,
              const Colour& edge);

}  // namespace assetgen
