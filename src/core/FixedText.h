#pragma once
// Fixed-size text fields: a text longer than the field is cut, and the field always ends in a terminator.

#include <algorithm>
#include <cstddef>
#include <string_view>

template <std::size_t N>
void CopyCut(wchar_t (&field)[N], std::wstring_view text) {
    static_assert(N > 0);
    const std::size_t count = std::min(text.size(), N - 1);
    text.copy(field, count);
    field[count] = L'\0';
}
