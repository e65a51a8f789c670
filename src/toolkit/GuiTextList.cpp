/*
 * Fills a fixed set of line slots in order and draws them at a constant pitch.
 */
#include "toolkit/GuiTextList.h"

#include "drawkit/CGapiBitmapFont.h"

void GuiTextList::Setup(int left, int top, int right, int lineSpacing, CGapiBitmapFont* newFont) {
    bounds = RECT{left, top, right, lineSpacing};
    font = newFont;
}

void GuiTextList::ClearLines() {
    for (std::wstring& line : lines) {
        line.clear();
    }
    count = 0;
}

void GuiTextList::AddLine(const wchar_t* text) {
    if (count >= kLines) {
        return;
    }
    std::wstring line(text);
    if (line.size() > kLineLength) {
        line.resize(kLineLength);
    }
    lines[static_cast<std::size_t>(count)] = std::move(line);
    ++count;
}

void GuiTextList::Draw(CGapiSurface& target, DWORD) {
    if (font == nullptr) {
        return;
    }
    // Draws the slots past count too, so ClearLines has to empty the strings; resetting count
    // alone would leave old text showing.
    for (int i = 0; i < kLines; ++i) {
        // With top 40 and spacing 12, slot 2 is drawn at 64.
        target.DrawTextW(bounds.left, bounds.top + i * bounds.bottom,
                         lines[static_cast<std::size_t>(i)].c_str(), font, 0);
    }
}
