#pragma once
// Up to 20 lines of text drawn one below the other with a bitmap font. bounds.left and bounds.top
// place the first line; bounds.bottom holds the distance between two lines.

#include <array>
#include <string>

#include "drawkit/CGapiSurface.h"
#include "toolkit/GuiElement.h"

class CGapiBitmapFont;

class GuiTextList : public GuiElement {
  public:
    static constexpr int kLines = 20;
    static constexpr std::size_t kLineLength = 63;

    void Draw(CGapiSurface& target, DWORD flags) override;
    virtual void ClearLines();
    // Lines beyond the twentieth are dropped; a longer text is cut to 63 characters.
    virtual void AddLine(const wchar_t* text);

    void Setup(int left, int top, int right, int lineSpacing, CGapiBitmapFont* newFont);

    CGapiBitmapFont* font = nullptr;  // not owned
    std::array<std::wstring, kLines> lines;
    int count = 0;
};
