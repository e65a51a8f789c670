#pragma once
// A page finds another page of its switcher by its kind, so that a page needs nothing but the switcher that
// holds it (a menu system, or a test's own switcher) to lead the player on.

#include "toolkit/GuiMenuScreen.h"
#include "toolkit/PageSwitcher.h"

// The first page of kind Page held by the same switcher as page; none when the switcher holds no such page.
template <typename Page>
Page* SiblingPage(const GuiMenuScreen& page) {
    if (page.switcher == nullptr) {
        return nullptr;
    }
    for (GuiElement* child : page.switcher->children) {
        if (Page* found = dynamic_cast<Page*>(child)) {
            return found;
        }
    }
    return nullptr;
}

// The hand-over to the sibling of kind Page; nothing when there is none.
template <typename Page>
void GoToSibling(GuiMenuScreen& page) {
    if (Page* target = SiblingPage<Page>(page)) {
        page.GoTo(target);
    }
}
