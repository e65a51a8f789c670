/*
 * Builds small trees of GUI elements and checks what one call on the root does further down. Probe
 * elements write the calls they get into one shared log, so order and omissions show in a single
 * comparison, while probe effects count how often they are started and asked. An element's flags
 * decide which calls reach it, and the effects are reached by walking the same tree.
 */
#include "toolkit/GuiElement.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

#include <string>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "toolkit/AnimatedGroup.h"

namespace {

// Records every call that reaches it, so that a test can see what the tree passed down.
class ProbeElement : public GuiElement {
  public:
    // The log is borrowed and shared, so it must outlive the probes. The overrides do not call the
    // base class, so a probe would pass nothing on to children of its own.
    explicit ProbeElement(std::vector<std::string>* log_, std::string name_)
        : log(log_), name(std::move(name_)) {}
    void Load() override { log->push_back(name + ".Load"); }
    void Draw(CGapiSurface&, DWORD) override { log->push_back(name + ".Draw"); }
    void StylusDown(int, int) override { log->push_back(name + ".StylusDown"); }
    void StylusUp(int, int) override { log->push_back(name + ".StylusUp"); }
    void KeyDown(int) override { log->push_back(name + ".KeyDown"); }
    void KeyUp(int) override { log->push_back(name + ".KeyUp"); }

    std::vector<std::string>* log;
    std::string name;
};

class ProbeEffect : public GuiEffect {
  public:
    void Appear() override { ++appeared; }
    void Disappear() override { ++disappeared; }
    bool IsDone() override {
        ++asked;
        return done;
    }
    int appeared = 0;
    int disappeared = 0;
    int asked = 0;
    // Starts as done, so an effect holds nothing back until a test clears this.
    bool done = true;
};

TEST(GuiElementTest, PassesCallsToChildrenInOrderSkippingDisabledAndHidden) {
    std::vector<std::string> log;
    GuiElement root;
    ProbeElement a(&log, "a"), b(&log, "b"), c(&log, "c");
    root.AddChild(&a);
    root.AddChild(&b);
    root.AddChild(&c);
    // One flag each keeps the two apart: disabled b still gets Load and Draw but no input, hidden
    // c still gets Load and input but no Draw.
    b.SetEnabled(false);
    c.SetVisible(false);
    CGapiSurface target;

    root.Load();
    root.Draw(target, 0);
    root.StylusDown(1, 2);
    root.StylusUp(1, 2);
    root.KeyDown(0x26);
    root.KeyUp(0x26);

    const std::vector<std::string> expected = {
        "a.Load",     "b.Load",     "c.Load",    "a.Draw",    "b.Draw",  "a.StylusDown", "c.StylusDown",
        "a.StylusUp", "c.StylusUp", "a.KeyDown", "c.KeyDown", "a.KeyUp", "c.KeyUp",
    };
    EXPECT_EQ(log, expected);
}

TEST(GuiElementTest, ChildrenFlagsReachEveryDescendantButNotTheElementItself) {
    GuiElement root, child, grandchild;
    root.AddChild(&child);
    child.AddChild(&grandchild);

    root.SetChildrenVisible(false);
    EXPECT_TRUE(root.visible);
    EXPECT_FALSE(child.visible);
    EXPECT_FALSE(grandchild.visible);

    root.SetChildrenEnabled(false);
    EXPECT_TRUE(root.enabled);
    EXPECT_FALSE(child.enabled);
    EXPECT_FALSE(grandchild.enabled);

    root.SetChildrenVisible(true);
    EXPECT_TRUE(grandchild.visible);
}

TEST(GuiElementTest, LeaveIsDoneOnlyWhenEveryEffectInTheTreeIsDone) {
    GuiElement alone;
    EXPECT_TRUE(alone.IsLeaveDone());

    GuiElement root, first, second;
    ProbeEffect rootEffect, firstEffect, secondEffect;
    root.AddChild(&first);
    root.AddChild(&second);
    root.SetEffect(&rootEffect);
    first.SetEffect(&firstEffect);
    second.SetEffect(&secondEffect);
    EXPECT_EQ(rootEffect.owner, &root);
    EXPECT_TRUE(root.IsLeaveDone());

    // The query above has already asked each effect once, so the second effect's count reaches 2
    // with the next one.
    firstEffect.done = false;
    EXPECT_FALSE(root.IsLeaveDone());
    // Every child is asked even once one has answered no.
    EXPECT_EQ(secondEffect.asked, 2);

    firstEffect.done = true;
    // The refusal moves to the last child, so an answer taken from the first child alone would
    // fail here.
    secondEffect.done = false;
    EXPECT_FALSE(root.IsLeaveDone());
}

TEST(GuiElementTest, AppearingAndDisappearingStartEveryEffectOfTheTree) {
    GuiElement root, child, plain;
    ProbeEffect rootEffect, childEffect;
    root.SetEffect(&rootEffect);
    child.SetEffect(&childEffect);
    // An element without an effect comes first among the children; the walk has to step over it
    // and go on.
    root.AddChild(&plain);
    root.AddChild(&child);

    root.StartAppearing();
    root.StartDisappearing();
    // Nothing guards against a repeated start: the second call starts the effects again, hence the
    // counts of 2.
    root.StartDisappearing();
    EXPECT_EQ(rootEffect.appeared, 1);
    EXPECT_EQ(childEffect.appeared, 1);
    EXPECT_EQ(rootEffect.disappeared, 2);
    EXPECT_EQ(childEffect.disappeared, 2);

    // Taking the root's effect away does not stop the walk: the child's effect goes to 2 while the
    // detached one stays at 1.
    root.SetEffect(nullptr);
    root.StartAppearing();
    EXPECT_EQ(rootEffect.appeared, 1);
    EXPECT_EQ(childEffect.appeared, 2);
}

TEST(GuiElementTest, AnimatedGroupAddsAnimatedElementsAsChildrenToo) {
    AnimatedGroup group;
    GuiElement child, animated;
    group.AddChild(&child);
    group.AddAnimated(&animated);
    // AddAnimated appends to both lists, so children keeps everything in the order it was added.
    EXPECT_EQ(group.animated, (std::vector<GuiElement*>{&animated}));
    EXPECT_EQ(group.children, (std::vector<GuiElement*>{&child, &animated}));
}

}  // namespace
