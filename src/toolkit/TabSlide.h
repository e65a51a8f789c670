#pragma once
// The entrance and exit of a menu tab, shared by the menus' tab buttons and the options page's switches.
// After its enter delay the tab slides in from beyond the right or bottom edge, slowing every frame so that
// it comes to rest exactly under its widget, clicks, and the widget fades in over it. On leaving, after the
// exit delay, the widget fades out, the tab whooshes and speeds away beyond the edge.
//
// A widget's Draw calls DrawSlide, which draws what the phase shows and then moves the animation on by one
// frame. The phase is set by the page from either thread and stepped by the frame thread.

#include <atomic>

#include "drawkit/CGapiSurface.h"
#include "toolkit/SpriteFrame.h"

// The phases in the order they follow each other. A slider's fade goes through the same phases but the two
// slides.
enum class TabPhase {
    Hidden,          // nothing is drawn
    WaitingToEnter,  // nothing is drawn while the enter delay runs
    SlidingIn,       // the tab moves in, slower every frame
    FadingIn,        // the widget blended over its resting tab, more opaque every frame
    Shown,           // the widget's own drawing
    WaitingToLeave,  // the widget's own drawing while the exit delay runs
    FadingOut,       // the widget blended over its tab, fainter every frame
    SlidingOut,      // the tab moves away, faster every frame, until it is beyond the edge
};

// What a widget draws in a phase.
enum class TabLook {
    Nothing,
    Tab,           // the tab where it is
    FadingWidget,  // the tab level with the widget, and the widget blended over it at the counter's opacity
    Widget,        // the widget's own drawing
};

// A fade in blends at 0, 20, ... 240 (thirteen frames) and ends once the opacity is past opaque; a fade out
// blends at 255, 215, ... 15 (seven frames) and ends below transparent.
inline constexpr int kFadeInStep = 20;
inline constexpr int kFadeOutStep = 40;
inline constexpr int kOpaque = 255;

TabLook LookOf(TabPhase phase);

class TabSlide {
  public:
    // accelX, accelY: pixels per frame per frame on each axis, 0 for no motion on that axis.
    TabSlide(int startAccelX, int startAccelY) : accelX(startAccelX), accelY(startAccelY) {}

    void SetEnterDelay(int frames) { enterDelay = frames; }
    void BeginEntrance();
    // The exit delay stays what it was.
    void BeginExit();
    void DisappearAfter(int frames);
    // The tab has slid out beyond the edge.
    bool IsExitDone() const;

    std::atomic<TabPhase> phase{TabPhase::Hidden};
    int enterDelay = 0;
    int exitDelay = 0;
    // Frames waited while waiting to enter or leave; the widget's opacity while fading; while sliding out,
    // the width of the widget's picture until the tab is beyond the edge, then 0.
    std::atomic<int> counter{0};
    int accelX;  // the acceleration given to the constructor
    int accelY;
    int stepX = 0;  // the acceleration in force, 0 once the axis has arrived
    int stepY = 0;
    int speedX = 0;
    int speedY = 0;
    int slideX = 0;  // where the tab is drawn
    int slideY = 0;

  protected:
    ~TabSlide() = default;

    // One frame: draws the tab, the widget blended over it or the widget itself, as the phase shows, then
    // moves on. x, y: where the widget rests; width: the width of the widget's picture, held in the counter
    // while the tab slides out.
    void DrawSlide(CGapiSurface& target, DWORD flags, SpriteFrame& tab, int x, int y, int width);
    // The widget's picture at its place, blended at the opacity of fx.
    virtual void DrawBlended(CGapiSurface& target, const GapiBltEffects& fx) = 0;
    // The widget's own drawing.
    virtual void DrawPlain(CGapiSurface& target, DWORD flags) = 0;

  private:
    void Step(TabPhase now, int x, int y, int width);
    void StartBeyondEdges(int x, int y);
    void SlideIn(int x, int y);
    void SlideOut();
};
