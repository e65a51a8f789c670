/*
 * Turns failure codes into two lines of text, keeps the first pair, and paints it over a surface.
 * Report looks the code up in one of two tables, fills in the name and hands both lines to
 * SetError, where an atomic flag lets a single caller write. Drawing reads the lines only after
 * HasError answers true, so one thread may report while another draws. Nothing here clears either
 * flag, so an error stays for the life of the object.
 */
#include "app/ErrorReporter.h"

#include <span>
#include <string>
#include <string_view>

#include "core/FixedText.h"
#include "drawkit/CGapiSurface.h"

namespace {

struct ReportText {
    HRESULT code;
    const wchar_t* firstLine;  // "%s" stands for the name
    const wchar_t* secondLine;
};

constexpr const wchar_t* kReinstall = L"Please reinstall the software";
constexpr const wchar_t* kFreeMemory = L"Please free more memory on your PocketPC";
constexpr const wchar_t* kRestart = L"Please restart the game";

constexpr ReportText kLoadTable[] = {
    {E_OUTOFMEMORY, L"out of menory with %s", kFreeMemory},
    {E_INVALIDARG, L"%s has invalid parameters", kReinstall},
    {GDERR_BITMAPNOTFOUND, L"Bitmap %s not found", kReinstall},
    {GDERR_INVALIDBITMAP, L"%s is an invalid bitmap", kFreeMemory},
    {GDERR_INVALIDSURFACETYPE, L"%s has an invalid surface type", kReinstall},
    {GDERR_INCOMPATIBLEPRIMARY, L"%s has an incompatible primary", kReinstall},
    {GDERR_LOCKEDSURFACES, L"%s has locked surfaces", kRestart},
};

constexpr ReportText kReleaseTable[] = {
    {E_OUTOFMEMORY, L"Cannot free %s: out of menory", kFreeMemory},
    {E_INVALIDARG, L"Cannot free %s: invalid parameters", kReinstall},
    {GDERR_BITMAPNOTFOUND, L"Cannot free %s: not found", kReinstall},
    {GDERR_INVALIDBITMAP, L"Cannot free %s:invalid bitmap", kReinstall},
    {GDERR_INVALIDSURFACETYPE, L"Cannot free %s: invalid surface type", kReinstall},
    {GDERR_INCOMPATIBLEPRIMARY, L"Cannot free %s: incompatible primary", kReinstall},
    {GDERR_LOCKEDSURFACES, L"Cannot free %s: locked surfaces", kRestart},
};

// Puts name in place of the one "%s" of pattern.
std::wstring FillName(std::wstring_view pattern, std::wstring_view name) {
    std::wstring text(pattern);
    const std::size_t at = text.find(L"%s");
    // A pattern without "%s" comes back unchanged. The name is inserted as plain text, so a "%"
    // inside it has no effect.
    if (at != std::wstring::npos) {
        text.replace(at, 2, name);
    }
    return text;
}

void CopyLine(wchar_t (&line)[ErrorReporter::kLineLength], const wchar_t* text) {
    // A null text becomes an empty line.
    CopyCut(line, text ? std::wstring_view(text) : std::wstring_view());
}

}  // namespace

ErrorReporter::ErrorReporter() {
    CopyLine(firstLine, L"Unknown Error");
    secondLine[0] = L'\0';
}

ErrorReporter::~ErrorReporter() = default;

void ErrorReporter::SetError(const wchar_t* first, const wchar_t* second) {
    bool expected = false;
    // Of two threads arriving together, one changes claimed from false to true and goes on. The
    // other leaves without touching the lines, so they are never mixed from two errors.
    if (!claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        return;  // the first error wins
    }
    CopyLine(firstLine, first);
    CopyLine(secondLine, second);
    // Pairs with the acquire load in HasError: a thread that sees true also sees both finished
    // lines.
    hasError.store(true, std::memory_order_release);
}

void ErrorReporter::ReportLoad(HRESULT code, const wchar_t* name) {
    Report(code, name, false);
}

void ErrorReporter::ReportRelease(HRESULT code, const wchar_t* name) {
    Report(code, name, true);
}

void ErrorReporter::Report(HRESULT code, const wchar_t* name, bool release) {
    // The look at claimed only saves building text that would be dropped; the binding decision
    // falls in SetError.
    if (code == S_OK || claimed.load(std::memory_order_acquire)) {
        return;
    }
    const std::wstring_view nameText = name ? std::wstring_view(name) : std::wstring_view();
    for (const ReportText& row :
         release ? std::span<const ReportText>(kReleaseTable) : std::span<const ReportText>(kLoadTable)) {
        if (row.code == code) {
            // The filled string is a temporary that lives until SetError returns, which is enough
            // because SetError copies it.
            SetError(FillName(row.firstLine, nameText).c_str(), row.secondLine);
            return;
        }
    }
    // A code found in neither table is shown as a decimal number.
    const std::wstring first =
        L"unknown error <" + std::to_wstring(code) + L"> with " + std::wstring(nameText);
    SetError(first.c_str(), kSupportLine);
}

void ErrorReporter::DrawErrorBox(CGapiSurface& target) const {
    if (!HasError()) {
        return;
    }
    constexpr COLORREF kBlue = 0xFF0000;  // red sits in the lowest byte
    constexpr COLORREF kWhite = 0xFFFFFF;
    // The x that the lines are centred on: a target 240 wide gives 120.
    const LONG centre = static_cast<LONG>(target.GetWidth()) / 2;
    target.FillRect(nullptr, kBlue, 0, nullptr);
    target.DrawTextW(centre, 20, L"An error occured:", kWhite, TEXT_ALIGN_CENTER);
    target.DrawTextW(centre, 40, firstLine, kWhite, TEXT_ALIGN_CENTER);
    target.DrawTextW(centre, 50, secondLine, kWhite, TEXT_ALIGN_CENTER);
}
