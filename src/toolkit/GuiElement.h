#pragma once
// The base of every element of the interface toolkit: a tree of children that passes loading, drawing
// and input down, with enable and visibility flags and an optional effect that draws it while it animates.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/EventListener.h"
#include "platform/Types.h"

class CGapiSurface;
class GuiElement;

// Draws its owner while an entrance or exit animation runs. The base draws nothing and is always done.
class GuiEffect {
  public:
    virtual ~GuiEffect() = default;
    virtual void Draw(CGapiSurface& target, DWORD flags);
    virtual void Appear() {}
    virtual void Disappear() {}
    virtual bool IsDone() { return true; }

    GuiElement* owner = nullptr;  // set by the owner's SetEffect

  protected:
    // The owner's ordinary picture, which it draws only while no effect is attached.
    void DrawOwner(CGapiSurface& target);
};

class GuiElement : public EventListener {
  public:
    GuiElement() = default;
    GuiElement(const GuiElement&) = delete;
    GuiElement& operator=(const GuiElement&) = delete;
    ~GuiElement() override = default;

    virtual void Load();
    virtual void Unload();
    virtual void Draw(CGapiSurface& target, DWORD flags);
    virtual void AddChild(GuiElement* child);
    virtual void StylusDown(int x, int y);
    virtual void StylusUp(int x, int y);
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void SetEnabled(bool flag);
    virtual void SetVisible(bool flag);
    virtual void SetChildrenEnabled(bool flag);
    virtual void SetChildrenVisible(bool flag);
    virtual void SetEffect(GuiEffect* newEffect);
    virtual void StartAppearing();
    virtual void StartDisappearing();
    virtual bool IsLeaveDone();

    // Inclusive on all four sides, as every widget hit test is.
    bool Contains(int x, int y) const {
        return x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom;
    }

    RECT bounds{};
    std::vector<GuiElement*> children;  // not owned: children are members of the same page or widget
    // Input arrives on the main thread, drawing runs on the frame thread: flags and the effect pointer
    // are shared without a lock.
    std::atomic<bool> enabled{true};
    std::atomic<bool> visible{true};
    std::atomic<GuiEffect*> effect{nullptr};  // not owned

  protected:
    // While an effect is set it draws the element in its place: true when it did.
    bool DrawnByEffect(CGapiSurface& target, DWORD flags);
};
