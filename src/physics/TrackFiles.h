#pragma once
// What a track is loaded from: a built-in track by its number, or the three image paths of a track described
// by a file. The menus' track record carries these fields with its texts and preview.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TrackFiles {
    static constexpr std::size_t kTextLength = 128;  // characters per text field, the terminator included

    wchar_t forePath[kTextLength] = {};   // visible layer ("fore")
    wchar_t alphaPath[kTextLength] = {};  // collision mask ("alpha")
    wchar_t backPath[kTextLength] = {};   // background ("back")
    std::int32_t trackNumber = -1;        // 1 to 15 built in; -1 described by a file

    // Copies text into a field, cut to 127 characters.
    static void CopyText(wchar_t (&field)[kTextLength], std::wstring_view text) {
        const std::size_t n = text.size() < kTextLength - 1 ? text.size() : kTextLength - 1;
        for (std::size_t i = 0; i < n; ++i) {
            field[i] = text[i];
        }
        field[n] = L'\0';
    }
};
