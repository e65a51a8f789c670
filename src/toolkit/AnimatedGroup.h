#pragma once
// An element that also remembers which of its children take part in the page animations.

#include <vector>

#include "toolkit/GuiElement.h"

class AnimatedGroup : public GuiElement {
  public:
    // Appends to the animated list and then adds the element as an ordinary child.
    virtual void AddAnimated(GuiElement* element);

    std::vector<GuiElement*> animated;  // not owned
};
