/*
 * Draws a grid of track cells, three to a row, and turns a tap on one into a ride set up on
 * LevelIntroPage. Cell k stands for row k / 3 (the stage) and column k % 3 (the race in it), and
 * the intro receives it as track k + 1. Mode, stage and retries are kept here between races:
 * StylusUp fills them in on the first championship pick, and LevelEndPage stores the retries and
 * calls SetMode with the next stage after a won race. LevelList supplies the progress that decides
 * which cells are available.
 */
#include "menus/LevelChoicePage.h"

#include <cwchar>

#include "game/LevelList.h"
#include "menus/LevelIntroPage.h"
#include "menus/PlayMenuPage.h"
#include "menus/SiblingPage.h"
#include "toolkit/ImageLoader.h"

namespace {

// Right and bottom follow from the other numbers: the last column starts at 139 + 2 * 56 = 251 and
// ends at 251 + 53 = 304, the last row starts at 61 + 4 * 33 = 193 and ends at 223. A new step or
// cell size must be carried over to both, or InGrid no longer fits the cells.
constexpr int kGridLeft = 139;
constexpr int kGridTop = 61;
constexpr int kGridRight = 304;
constexpr int kGridBottom = 223;
constexpr int kCellStepX = 56;
constexpr int kCellStepY = 33;

}  // namespace

LevelChoicePage::LevelChoicePage() {
    AddChild(&infoBox);
    AddChild(&header);
    AddAnimated(&backButton);
    backButton.clicked.Bind(this, &LevelChoicePage::OnBack);
    levelList.Load();
}

void LevelChoicePage::Load() {
    // The extra tracks' previews are decoded when the browser first shows each.
    LoadBackground(L"gui/levelchoice.png", true);
    header.LoadHeader(L"gui/levelchoice_header.png");
    // The font goes through the kit directly: without it the texts are simply not drawn, no error box.
    levelFont.CreateSurface(L"gui/level_font.png");
    levelFont.SetColorKey(GAPI_COLORKEY);
    const GapiFontEffects spacing{-2};
    levelFont.CreateFont(0, &spacing);
    infoBox.Setup(14, 65, 100, 10, &levelFont);
    backButton.LoadImage(L"gui/backbutton.png");
    BeginEnter();
}

void LevelChoicePage::Unload() {
    levelList.FreePreviews();
    // LevelIntroPage and LevelEndPage draw their overlay texts with this font too, so they depend
    // on this page being loaded.
    imageLoader.FreeImage(levelFont, L"alpha");
    header.UnloadHeader();
    GuiMenuScreen::Unload();
}

void LevelChoicePage::BeginEnter() {
    header.BeginSlideIn();
    GuiMenuScreen::BeginEnter();
}

void LevelChoicePage::BeginLeave() {
    header.BeginSlideOut();
    GuiMenuScreen::BeginLeave();
}

// Cell 7 is column 1, row 2: left 139 + 56 = 195, top 61 + 66 = 127, right 248, bottom 157.
RECT LevelChoicePage::CellRect(int k) {
    const int left = kGridLeft + kCellStepX * (k % kColumns);
    const int top = kGridTop + kCellStepY * (k / kColumns);
    return RECT{left, top, left + kCellWidth, top + kCellHeight};
}

bool LevelChoicePage::IsCellAvailable(int k) const {
    return levelList.IsAvailable(k / kColumns, k % kColumns, championship, stage);
}

// Follows the same cases as StylusUp, so that the highlight offers just the cells a tap would act
// on. A change to one needs the same change in the other.
bool LevelChoicePage::CellOpens(int k) const {
    if (stage == kFinished) {
        return false;
    }
    if (championship && stage != -1) {
        return k == stage;
    }
    return IsCellAvailable(k);
}

void LevelChoicePage::FocusTargets(std::vector<FocusTarget>& targets) {
    for (int k = 0; k < kCells; ++k) {
        if (CellOpens(k)) {
            const RECT cell = CellRect(k);
            targets.push_back(FocusTarget{kCellFocusIds + k, cell, MiddleOf(cell), nullptr});
        }
    }
    GuiMenuScreen::FocusTargets(targets);
}

bool LevelChoicePage::InGrid(int x, int y) {
    return x >= kGridLeft && x <= kGridRight && y >= kGridTop && y <= kGridBottom;
}

// Cells lie 3 pixels apart both ways (steps 56 and 33, sizes 53 and 30), so even with both edges
// counted in no point belongs to two cells. A point in a gap, such as x = 193, gives -1 although
// InGrid accepts it.
int LevelChoicePage::CellAt(int x, int y) {
    for (int k = 0; k < kCells; ++k) {
        const RECT r = CellRect(k);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
            return k;
        }
    }
    return -1;
}

void LevelChoicePage::DrawOverlay(CGapiSurface& surface) {
    // The race to ride next glows without being pressed. It is set again on each draw because
    // StylusUp clears the highlight; at kFinished no cell has that number and none glows.
    if (championship && stage != -1) {
        highlight = stage.load();
    }
    // Locked cells darken along with the page's fade and stay half dark once it is shown.
    const DWORD dimOpacity = static_cast<DWORD>(static_cast<double>(opacity) * 128.0 / 255.0);
    const RECT cellSize{0, 0, kCellWidth, kCellHeight};
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kCells / kColumns; ++r) {
            const int k = c + kColumns * r;
            const RECT cell = CellRect(k);
            if (!IsCellAvailable(k)) {
                const GapiBltEffects dim{0x000000, dimOpacity};
                surface.BltFast(cell.left, cell.top, nullptr, &cellSize, BLTFAST_COLORFILL | BLTFAST_OPACITY,
                                &dim);
            } else if (k == highlight) {
                const GapiBltEffects glow{0xffffff, static_cast<DWORD>(pulseOpacity)};
                surface.FillRect(&cell, 0xffffff, FILLRECT_OPACITY, &glow);
                // One step per draw: 128, 148, 168, where the step turns to -20, then down to 48,
                // where it turns back. The limits are tested after the step, so the value swings
                // between 48 and 168.
                pulseOpacity += pulseStep;
                if (pulseOpacity < 50 || pulseOpacity >= 157) {
                    pulseStep = -pulseStep;
                }
            }
        }
    }
}

void LevelChoicePage::StylusDown(int x, int y) {
    // While a championship race is in progress the grid shows it and nothing here is pressed.
    if (stage != -1) {
        return;
    }
    highlight = -1;
    if (InGrid(x, y)) {
        const int k = CellAt(x, y);
        if (k >= 0 && IsCellAvailable(k)) {
            highlight = k;
        }
    }
    GuiMenuScreen::StylusDown(x, y);
}

void LevelChoicePage::StylusUp(int x, int y) {
    highlight = -1;
    LevelIntroPage* intro = SiblingPage<LevelIntroPage>(*this);
    if (intro != nullptr && InGrid(x, y) && stage != kFinished) {
        if (!championship || stage == -1) {
            const int k = CellAt(x, y);
            if (k >= 0 && IsCellAvailable(k)) {
                if (championship) {
                    // The first pick of a championship: the row gives the retries, and storing k
                    // as the stage ties the grid to this cell, so that later taps take the branch
                    // below.
                    retries = LevelList::StageRetries(k / kColumns);
                    intro->Setup(k + 1, retries);
                    stage = k;
                } else {
                    intro->Setup(k + 1, -1);
                }
            }
        } else if (CellAt(x, y) == stage) {
            // Back to a race already under way: retries is what is left, not the stage's full
            // number. A tap in a gap gives -1, which cannot match, as stage is not -1 in this
            // branch.
            intro->Setup(stage + 1, retries);
        }
    }
    GuiMenuScreen::StylusUp(x, y);
}

void LevelChoicePage::SetMode(bool championshipMode, int newStage) {
    championship = championshipMode;
    stage = newStage;
    highlight = -1;
    infoBox.ClearLines();
    auto lines = [this](std::initializer_list<const wchar_t*> texts) {
        for (const wchar_t* text : texts) {
            infoBox.AddLine(text);
        }
    };
    if (!championshipMode) {
        lines({L"* Free Ride *", L"", L"Choose a track", L"to practice.", L"", L"you can unlock",
               L"stages in the", L"championship", L"mode."});
        return;
    }
    if (newStage == -1) {
        lines(
            {L"* Championship *", L"", L"Please choose in", L"which stage", L"you would like to", L"race."});
        if (levelList.level < LevelList::kLastStage) {
            lines({L"", L"Complete the last", L"available stage", L"to unlock the", L"next.", L"",
                   L"        Good luck!"});
        }
        return;
    }
    // A remainder means the stage still has races to ride: winning race 9 gives newStage 10, and
    // 10 % 3 = 1. Winning race 8 gives 9, which has no remainder and goes on to the end of the
    // stage below.
    if (newStage % kColumns != 0) {
        wchar_t retriesLine[32];
        // LevelEndPage::OnOk stores the new retries before it calls SetMode; the other way round
        // this line would show the old number.
        std::swprintf(retriesLine, 32, retries == 1 ? L"%d retry left" : L"%d retries left", retries.load());
        lines({L"* Championship *", L"", L"Congratulations!", L"Tap one of the", L"screens for the",
               L"next race.", L"", retriesLine});
        return;
    }
    // A stage has just been completed.
    const int completedNext = newStage / kColumns;
    // completedNext is the row after the finished one, 9 / 3 = 3. If level already reaches it,
    // that row was open before and no unlocking is announced.
    if (completedNext <= levelList.level) {
        levelList.AdvanceProgress();
        lines({L"* Championship *", L"", L"Congratulations!"});
    } else if (levelList.level >= LevelList::kLastStage) {
        lines({L"* Championship *", L"", L"Magnificent!", L"You have unlocked", L"the secret track.",
               L"Go back to", L"\"extra tracks\" to", L"play it."});
        levelList.UnlockSecret();
    } else {
        // The next stage starts with its own number of retries in place of what was left from the
        // finished one.
        retries = LevelList::StageRetries(completedNext);
        levelList.AdvanceProgress();
        lines({L"* Championship *", L"", L"Congratulations!", L"you have unlocked", L"the next stage!", L"",
               L"Continue the", L"championship now", L"or go and practice", L"in \"free ride\"."});
    }
}

void LevelChoicePage::OnBack() {
    GoToSibling<PlayMenuPage>(*this);
}
