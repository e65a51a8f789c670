#include "toolkit/TabSlide.h"

#include "platform/LogicalScreen.h"
#include "toolkit/MenuSounds.h"

namespace {

// Runs the slide backwards from where the tab rests to just beyond the edge, so that a tab slowing by the
// same amount every frame comes to rest exactly on its place.
void StartBeyondEdge(int rest, int accel, int edge, int& step, int& speed, int& slide) {
    step = accel;
    speed = 0;
    slide = rest;
    while (slide > 0 && slide < edge) {
        speed += accel;
        slide += speed;
    }
    speed = -speed;
}

// Moves, then slows; an axis stops once the tab has reached its place.
void SlideInAxis(int rest, int& step, int& speed, int& slide) {
    slide += speed;
    speed += step;
    if (slide <= rest) {
        step = 0;
        speed = 0;
    }
}

// Speeds up, then moves; an axis stops once the tab is beyond either edge.
void SlideOutAxis(int edge, int& step, int& speed, int& slide) {
    speed += step;
    slide += speed;
    if (slide > edge || slide < 0) {
        step = 0;
        speed = 0;
    }
}

}  // namespace

TabLook LookOf(TabPhase phase) {
    switch (phase) {
        case TabPhase::SlidingIn:
        case TabPhase::SlidingOut:
            return TabLook::Tab;
        case TabPhase::FadingIn:
        case TabPhase::FadingOut:
            return TabLook::FadingWidget;
        case TabPhase::Shown:
        case TabPhase::WaitingToLeave:
            return TabLook::Widget;
        case TabPhase::Hidden:
        case TabPhase::WaitingToEnter:
            break;
    }
    return TabLook::Nothing;
}

void TabSlide::BeginEntrance() {
    counter = 0;
    phase = TabPhase::WaitingToEnter;
}

void TabSlide::BeginExit() {
    counter = 0;
    phase = TabPhase::WaitingToLeave;
}

void TabSlide::DisappearAfter(int frames) {
    exitDelay = frames;
    BeginExit();
}

bool TabSlide::IsExitDone() const {
    return phase == TabPhase::SlidingOut && counter == 0;
}

// An axis without acceleration keeps the tab level with the widget.
void TabSlide::StartBeyondEdges(int x, int y) {
    slideX = x;
    slideY = y;
    if (accelX != 0) {
        StartBeyondEdge(x, accelX, platform::kScreenWidth, stepX, speedX, slideX);
    }
    if (accelY != 0) {
        StartBeyondEdge(y, accelY, platform::kScreenHeight, stepY, speedY, slideY);
    }
}

void TabSlide::SlideIn(int x, int y) {
    SlideInAxis(x, stepX, speedX, slideX);
    SlideInAxis(y, stepY, speedY, slideY);
    if (stepX == 0 && stepY == 0) {
        // Both axes have arrived: the acceleration is back for the way out.
        stepX = accelX;
        stepY = accelY;
        menuClickSound.Play(0);
        phase = TabPhase::FadingIn;
        counter = 0;
    }
}

void TabSlide::SlideOut() {
    SlideOutAxis(platform::kScreenWidth, stepX, speedX, slideX);
    SlideOutAxis(platform::kScreenHeight, stepY, speedY, slideY);
    if (stepX == 0 && stepY == 0) {
        counter = 0;
    }
}

void TabSlide::DrawSlide(CGapiSurface& target, DWORD flags, SpriteFrame& tab, int x, int y, int width) {
    const TabPhase now = phase;
    switch (LookOf(now)) {
        case TabLook::Nothing:
            break;
        case TabLook::Tab:
            tab.Draw(target, slideX, slideY);
            break;
        case TabLook::FadingWidget: {
            tab.Draw(target, slideX, y);
            GapiBltEffects fx{};
            fx.opacity = static_cast<DWORD>(static_cast<int>(counter));
            DrawBlended(target, fx);
            break;
        }
        case TabLook::Widget:
            DrawPlain(target, flags);
            break;
    }
    Step(now, x, y, width);
}

// `now` is the phase read once for the frame, which the page may change from the other thread meanwhile.
void TabSlide::Step(TabPhase now, int x, int y, int width) {
    switch (now) {
        case TabPhase::WaitingToEnter:
            if (++counter > enterDelay) {
                StartBeyondEdges(x, y);
                phase = TabPhase::SlidingIn;
                counter = 0;
            }
            break;
        case TabPhase::SlidingIn:
            SlideIn(x, y);
            break;
        case TabPhase::FadingIn:
            if ((counter += kFadeInStep) > kOpaque) {
                phase = TabPhase::Shown;
            }
            break;
        case TabPhase::WaitingToLeave:
            if (++counter > exitDelay) {
                phase = TabPhase::FadingOut;
                counter = kOpaque;
            }
            break;
        case TabPhase::FadingOut:
            if ((counter -= kFadeOutStep) < 0) {
                menuWhooshSound.Play(0);
                phase = TabPhase::SlidingOut;
                counter = width;
            }
            break;
        case TabPhase::SlidingOut:
            SlideOut();
            break;
        case TabPhase::Hidden:
        case TabPhase::Shown:
            break;
    }
}
