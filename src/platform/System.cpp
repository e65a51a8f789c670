/*
 * Provides sleeping, a process-wide pseudo-random sequence, and conversion between UTF-8 and wide
 * text. Random and SeedRandom share one state under randomMutex; NextRandom advances it without
 * locking, so its caller must hold the mutex. Widen and Narrow keep no state and substitute
 * characters for bad input instead of failing. Both treat a wide character as a whole code point,
 * as with the 32-bit wchar_t of Linux.
 */
#include "platform/System.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex randomMutex;
bool randomSeeded = false;
std::uint64_t randomState = 0;

// splitmix64: small, fast and good enough for sprays of blood and a choice of groans.
std::uint64_t NextRandom() {
    std::uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD Random() {
    std::lock_guard lock(randomMutex);
    // The clock is read on first use only. SeedRandom sets the same flag, so a pinned seed is not
    // overwritten here.
    if (!randomSeeded) {
        randomState = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        randomSeeded = true;
    }
    return static_cast<DWORD>(NextRandom() >> 32);
}

void SeedRandom(std::uint64_t seed) {
    std::lock_guard lock(randomMutex);
    randomState = seed;
    randomSeeded = true;
}

std::wstring Widen(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = b0;
        // C0, C1 and F5 upwards cannot begin a UTF-8 sequence, so they leave extra at 0, as ASCII
        // and stray continuation bytes do.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1, code = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2, code = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3, code = b0 & 0x07;
        }
        // The last continuation byte must lie inside the text. ASCII also counts as not valid here
        // and passes unchanged through the single-byte branch below.
        bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) |
                // 0x29 = 0xE9.
                code = (code << 6) | (b & 0x3F);
            }
        }
        // Refuses overlong forms, surrogates and values past U+10FFFF. E0 80 80 decodes to 0,
        // below 0x800, so its three bytes come out as three separate characters.
        if (valid && ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
                      (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out.push_back(static_cast<wchar_t>(code));
            i += static_cast<std::size_t>(extra) + 1;
        } else {
            out.push_back(static_cast<wchar_t>(b0));  // not UTF-8: take the byte as Latin-1
            ++i;
        }
    }
    return out;
}

std::string Narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        // Surrogates and values past U+10FFFF have no UTF-8 form, so each becomes a question mark.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = U'?';
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // For example, U+20AC gives E2, then 82, then AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace platform
