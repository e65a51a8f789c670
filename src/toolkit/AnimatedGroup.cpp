/*
 * Lists an element as animated, then adds it through the virtual AddChild.
 */
#include "toolkit/AnimatedGroup.h"

void AnimatedGroup::AddAnimated(GuiElement* element) {
    animated.push_back(element);
    AddChild(element);
}
