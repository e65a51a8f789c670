/*
 * Walks the element tree depth first, handing each call to the children in list order, so later
 * children draw over earlier ones. Hidden children are skipped when drawing and disabled ones for
 * input, which also cuts off what lies below them; loading ignores both flags. Effects are
 * attached with SetEffect, set off through the whole tree by StartAppearing and StartDisappearing,
 * and polled by IsLeaveDone.
 */
#include "toolkit/GuiElement.h"

void GuiEffect::Draw(CGapiSurface&, DWORD) {}

void GuiEffect::DrawOwner(CGapiSurface& target) {
    GuiElement* shown = owner;
    // Detached for this one call: an owner whose Draw asks DrawnByEffect would otherwise come
    // straight back to this effect and recurse.
    shown->SetEffect(nullptr);
    shown->Draw(target, 0);
    shown->SetEffect(this);
}

void GuiElement::Load() {
    for (GuiElement* child : children) {
        child->Load();
    }
}

void GuiElement::Unload() {
    for (GuiElement* child : children) {
        child->Unload();
    }
}

void GuiElement::Draw(CGapiSurface& target, DWORD flags) {
    for (GuiElement* child : children) {
        if (child->visible) {
            child->Draw(target, flags);
        }
    }
}

void GuiElement::AddChild(GuiElement* child) {
    children.push_back(child);
}

void GuiElement::StylusDown(int x, int y) {
    for (GuiElement* child : children) {
        if (child->enabled) {
            child->StylusDown(x, y);
        }
    }
}

void GuiElement::StylusUp(int x, int y) {
    for (GuiElement* child : children) {
        if (child->enabled) {
            child->StylusUp(x, y);
        }
    }
}

void GuiElement::KeyDown(int key) {
    for (GuiElement* child : children) {
        if (child->enabled) {
            child->KeyDown(key);
        }
    }
}

void GuiElement::KeyUp(int key) {
    for (GuiElement* child : children) {
        if (child->enabled) {
            child->KeyUp(key);
        }
    }
}

void GuiElement::SetEnabled(bool flag) {
    enabled = flag;
}

void GuiElement::SetVisible(bool flag) {
    visible = flag;
}

// Changes the descendants only; the element's own flag stays as it is.
void GuiElement::SetChildrenEnabled(bool flag) {
    for (GuiElement* child : children) {
        child->SetEnabled(flag);
        child->SetChildrenEnabled(flag);
    }
}

void GuiElement::SetChildrenVisible(bool flag) {
    for (GuiElement* child : children) {
        child->SetVisible(flag);
        child->SetChildrenVisible(flag);
    }
}

void GuiElement::SetEffect(GuiEffect* newEffect) {
    // Null only detaches: the old effect is not deleted and keeps its owner pointer.
    effect = newEffect;
    if (newEffect != nullptr) {
        newEffect->owner = this;
    }
}

void GuiElement::StartAppearing() {
    if (GuiEffect* current = effect) {
        current->Appear();
    }
    for (GuiElement* child : children) {
        child->StartAppearing();
    }
}

void GuiElement::StartDisappearing() {
    if (GuiEffect* current = effect) {
        current->Disappear();
    }
    for (GuiElement* child : children) {
        child->StartDisappearing();
    }
}

bool GuiElement::DrawnByEffect(CGapiSurface& target, DWORD flags) {
    // Loaded once, so the null test and the call use the same pointer even if the other thread
    // swaps the effect in between.
    GuiEffect* current = effect;
    if (current == nullptr) {
        return false;
    }
    current->Draw(target, flags);
    return true;
}

bool GuiElement::IsLeaveDone() {
    GuiEffect* current = effect;
    // An element without an effect counts as done and never holds up a leave by itself.
    bool done = current == nullptr || current->IsDone();
    for (GuiElement* child : children) {
        // Every child is asked, even after one answered no.
        done = child->IsLeaveDone() && done;
    }
    return done;
}
