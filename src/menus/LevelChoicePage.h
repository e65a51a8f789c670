#pragma once
// The grid of the fifteen built-in tracks: which may be ridden in free ride or in the championship, the
// explanatory text beside it, and the championship's race in progress with its retries.

#include <atomic>

#include "drawkit/CGapiBitmapFont.h"
#include "menus/SlidingHeader.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/GuiTextList.h"
#include "toolkit/QRV_GuiButton.h"

class LevelChoicePage : public GuiMenuScreen {
  public:
    static constexpr int kCells = 15;
    static constexpr int kColumns = 3;
    static constexpr int kCellWidth = 53;
    static constexpr int kCellHeight = 30;
    static constexpr int kFinished = 15;        // stage after the last race of the last stage was won
    static constexpr int kCellFocusIds = 1000;  // cell k takes the highlight as target kCellFocusIds + k

    // Reads the championship progress and scans the device for extra tracks, once for the whole run.
    LevelChoicePage();

    void Load() override;
    void Unload() override;
    void BeginEnter() override;
    void BeginLeave() override;
    void DrawOverlay(CGapiSurface& surface) override;
    void StylusDown(int x, int y) override;
    void StylusUp(int x, int y) override;
    GuiElement* BackTarget() override { return &backButton; }
    // The cells a tap would open (so the highlight starts on the first of them), then the back button.
    void FocusTargets(std::vector<FocusTarget>& targets) override;

    // Chooses free ride or championship; stage is the race to ride next (-1 when the player picks the
    // stage). Writes the info text and applies the progress a completed stage earns.
    virtual void SetMode(bool championshipMode, int newStage);

    // Cell k's rectangle; a point on its edge is inside.
    static RECT CellRect(int k);
    bool IsCellAvailable(int k) const;
    // A tap on cell k opens the level intro: an available cell, or in a championship race only its own.
    bool CellOpens(int k) const;

    // Written by taps on the main thread and by the level end, read by the frame thread's drawing.
    std::atomic<int> stage{-1};
    std::atomic<int> retries{0};
    std::atomic<bool> championship{false};
    CGapiBitmapFont levelFont;  // shared with the level intro and the extra-track browser
    SlidingHeader header{16};
    GuiTextList infoBox;
    std::atomic<int> highlight{-1};
    int pulseOpacity = 128;
    int pulseStep = 20;
    QRV_GuiButton backButton{0, 211, 2};

  private:
    void OnBack();
    static bool InGrid(int x, int y);
    // The cell that contains (x, y), or -1.
    static int CellAt(int x, int y);
};
