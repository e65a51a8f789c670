#pragma once
// The highlight that keyboard and gamepad players move over a menu page: the places it can rest on, the way
// the arrows move it from one to the next, and the frame it draws.

#include <vector>

#include "platform/Types.h"
#include "toolkit/MenuKeys.h"

class CGapiSurface;
class GuiElement;

struct FocusTarget {
    int id = -1;                    // stable for the page's life (see GuiMenuScreen::FocusTargets)
    RECT rect{};                    // framed by the highlight; the arrows measure from its middle
    POINT tap{};                    // where choosing it taps
    GuiElement* element = nullptr;  // the widget, or none for a part of the page's own (a grid cell)
};

// The middle of a rectangle, where a key taps a widget.
POINT MiddleOf(const RECT& rect);

// The target of id, or none.
const FocusTarget* FindTarget(const std::vector<FocusTarget>& targets, int id);

// The target an arrow leads to from the target from: of those whose middle lies that way, one in line
// first, then the nearest, a step across the arrow counting twice a step along it. from itself when there
// is none that way.
int NextFocus(const std::vector<FocusTarget>& targets, int from, MenuKey arrow);

// A white frame with a dark edge just outside rect, clipped to the surface.
void DrawFocusFrame(CGapiSurface& target, const RECT& rect);
