/*
 * Runs the menu's slide and turns choices into events. Open computes a start beyond the left edge,
 * DrawMenu draws the slide and moves it one frame per call, and the entries appear once it rests.
 * Taps and highlighted choices both end in StylusUp, which fires the matching event. The slide is
 * shared under a lock, the highlight through an atomic.
 */
#include "game/InGameMenu.h"

#include "toolkit/ImageLoader.h"

namespace {

// The kit's own load: a font picture that is missing shows no text but reports nothing.
void LoadFont(CGapiBitmapFont& font, const wchar_t* path) {
    font.CreateSurface(path);
    font.SetColorKey(GAPI_COLORKEY);
    GapiFontEffects fx{};
    fx.spacing = 0;
    font.CreateFont(FONT_FROMIMAGE, &fx);
}

}  // namespace

void InGameMenu::Load() {
    background.Load(L"gui/ingamemenu.png", true, false);
    LoadFont(font, L"gui/ingame_font.png");
    LoadFont(highlightFont, L"gui/ingame_font_highlight.png");
}

void InGameMenu::Unload() {
    background.Free();
    imageLoader.FreeImage(font, L"ingame_font");
    imageLoader.FreeImage(highlightFont, L"ingame_font_hightlight");
}

// Runs the slide backwards from rest at x = 0 until the picture is out of view, then reverses the
// velocity. For a width of 100, x goes -10, -30, -60, -100 and the velocity becomes 40; DrawMenu
// then retraces -60, -30, -10, 0.
void InGameMenu::Open() {
    Slide opening;
    const int width = static_cast<int>(background.Surface().GetWidth());
    while (opening.x + width >= 1) {
        opening.velocity += opening.acceleration;
        opening.x += opening.velocity;
    }
    opening.velocity = -opening.velocity;
    std::lock_guard hold(slideLock);
    slide = opening;
}

InGameMenu::Slide InGameMenu::CurrentSlide() const {
    std::lock_guard hold(slideLock);
    return slide;
}

void InGameMenu::SlideOut() {
    std::lock_guard hold(slideLock);
    slide.state = 2;
}

void InGameMenu::DrawMenu(CGapiSurface& target) {
    Slide now;
    {
        std::lock_guard hold(slideLock);
        // Copied before the move, so the entries first appear in the frame after the one that
        // brings x to 0.
        now = slide;
        switch (slide.state) {
            case 0:
                // Moves before slowing, the reverse of the order in Open; slowing first would turn
                // the picture back short of 0.
                slide.x += slide.velocity;
                slide.velocity += slide.acceleration;
                if (slide.x >= 0) {
                    slide.x = 0;
                    slide.velocity = 0;
                    slide.state = 1;
                }
                break;
            case 2:
                slide.velocity += slide.acceleration;
                slide.x += slide.velocity;
                break;
            default:
                break;
        }
    }
    background.Draw(target, now.x, kMenuY, nullptr);
    if (now.state == 1) {
        target.DrawTextW(kTextX, EntryY(kContinue), L"Continue", &font, 0);
        target.DrawTextW(kTextX, EntryY(kRestart), L"Restart", &font, 0);
        target.DrawTextW(kTextX, EntryY(kQuit), L"Quit", &font, 0);
        const int entry = highlight;
        const wchar_t* text = entry == kContinue  ? L"Continue"
                              : entry == kRestart ? L"Restart"
                              : entry == kQuit    ? L"Quit"
                                                  : nullptr;
        if (text != nullptr) {
            target.DrawTextW(kTextX, EntryY(entry), text, &highlightFont, 0);
        }
    }
}

void InGameMenu::MoveHighlight(int step) {
    constexpr int kEntries[] = {kContinue, kRestart, kQuit};
    constexpr int kCount = 3;
    int at = -1;
    for (int i = 0; i < kCount; ++i) {
        if (kEntries[i] == highlight) {
            at = i;
        }
    }
    // Adding kCount keeps the remainder from going negative: from Continue, step -1 gives (0 - 1 +
    // 3) % 3 = 2, which is Quit.
    at = at < 0 ? 0 : (at + step + kCount) % kCount;
    highlight = kEntries[at];
}

void InGameMenu::ChooseHighlighted() {
    const int entry = highlight;
    if (entry != kNone) {
        // The row's middle falls inside the ranges StylusUp tests: Quit gives 110 + 10 = 120,
        // within 111 to 129.
        StylusUp(kTextX, EntryY(entry) + kRowMiddle);
    }
}

void InGameMenu::StylusDown(int, int y) {
    if (y >= 51 && y <= 69) {
        highlight = kContinue;
    } else if (y >= 71 && y <= 89) {
        highlight = kRestart;
    } else if (y >= 111 && y <= 129) {
        highlight = kQuit;
    } else {
        highlight = kNone;
    }
}

void InGameMenu::StylusUp(int, int y) {
    highlight = kNone;
    if (y >= 71 && y <= 89) {
        restartEvent.Fire();
    } else if (y >= 91 && y <= 109) {
        // the empty row between Restart and Quit
    } else if (y >= 111 && y <= 129) {
        quitEvent.Fire();
        SlideOut();
    } else {
        // Any other y continues, not just the Continue row.
        continueEvent.Fire();
    }
}
