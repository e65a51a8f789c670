/*
 * Turns device paths into host file system paths and lists folders by wildcard. A path is split
 * into components, its dots are settled on the text alone, and then each component is looked up on
 * disk from the root down. Listing resolves the folder part of a pattern the same way, filters the
 * entry names and returns a sorted snapshot, which the first/next search steps through. File
 * system errors in lookups and listings go into error codes, so a folder that cannot be read
 * counts as one without matches.
 */
#include "platform/Paths.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

#include "platform/System.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Empty components are dropped, so leading, doubled and trailing separators vanish: "\a//b\" gives
// "a" and "b".
std::vector<std::wstring> SplitComponents(std::wstring_view path) {
    std::vector<std::wstring> parts;
    std::wstring current;
    for (wchar_t c : path) {
        if (IsSeparator(c)) {
            if (!current.empty()) {
                parts.push_back(std::move(current));
            }
            // The string may have just been moved from; clearing it gives it a known empty state
            // before the next component.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        parts.push_back(std::move(current));
    }
    return parts;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) {
            return false;
        }
    }
    return true;
}

fs::path FromWide(std::wstring_view text) {
    return fs::path(Narrow(text));
}

std::wstring ToWide(const fs::path& name) {
    return Widen(name.native());
}

// The entry of folder whose name equals component ignoring case; the component as written when none.
fs::path LookUp(const fs::path& folder, const std::wstring& component) {
    fs::path exact = folder / FromWide(component);
    std::error_code error;
    // The spelling as given wins over other case variants and saves the scan. The link itself is
    // tested, so a dangling link still counts as present.
    if (fs::exists(fs::symlink_status(exact, error))) {
        return exact;
    }
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (EqualNoCase(ToWide(it->path().filename()), component)) {
            return it->path();
        }
    }
    return exact;
}

}  // namespace

const fs::path& ExecutableFolder() {
    // Worked out once, on the first call; if the link cannot be read, the working directory of
    // that moment stays the root for the whole run.
    static const fs::path folder = [] {
        std::error_code error;
        fs::path exe = fs::read_symlink("/proc/self/exe", error);
        if (error) {
            return fs::current_path();
        }
        return exe.parent_path();
    }();
    return folder;
}

fs::path ResolveDevicePath(std::wstring_view devicePath, const fs::path& root) {
    // Walk the components from the root; ".." stops at the root as it does at a device's top folder.
    std::vector<std::wstring> kept;
    for (auto& part : SplitComponents(devicePath)) {
        if (part == L".") {
            continue;
        }
        // Dropping the previous component needs no disk access, so "x\..\y" resolves to "y" even
        // when "x" does not exist.
        if (part == L"..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
            continue;
        }
        kept.push_back(std::move(part));
    }
    fs::path result = root;
    bool found = true;
    for (const auto& part : kept) {
        if (found) {
            result = LookUp(result, part);
            std::error_code error;
            // Once a component is not a folder, nothing below it can be looked up, so the rest is
            // appended as written.
            found = fs::is_directory(result, error);
        } else {
            result /= FromWide(part);
        }
    }
    return result;
}

fs::path ResolveDevicePath(std::wstring_view devicePath) {
    return ResolveDevicePath(devicePath, ExecutableFolder());
}

fs::path ResolveDevicePath(std::string_view devicePath) {
    return ResolveDevicePath(Widen(devicePath));
}

bool WildcardMatch(std::wstring_view pattern, std::wstring_view name) {
    if (pattern == L"*.*") {
        pattern = L"*";
    }
    // Iterative match with one back-tracking point per '*'.
    std::size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, or a '*' in the name would use it up
        // as an ordinary character.
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == L'?' || std::towlower(static_cast<wint_t>(pattern[p])) ==
                                              std::towlower(static_cast<wint_t>(name[n])))) {
            ++p, ++n;
        } else if (starP != std::wstring_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes after it:
            // "*ab" against "aab" fails at the second 'a', restarts with the star holding the
            // first, and succeeds.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // With the name used up, leftover stars can still match nothing.
    while (p < pattern.size() && pattern[p] == L'*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<FindData> FindFiles(std::wstring_view pattern, const fs::path& root) {
    // The cut falls just after the last separator: "extra_tracks\*.lev" splits at 13. Without a
    // separator the folder part is empty and resolves to the root.
    std::size_t cut = pattern.size();
    while (cut > 0 && !IsSeparator(pattern[cut - 1])) {
        --cut;
    }
    const std::wstring_view folderPart = pattern.substr(0, cut);
    std::wstring_view namePart = pattern.substr(cut);
    if (namePart.empty()) {
        namePart = L"*";
    }

    std::vector<FindData> entries;
    const fs::path folder = ResolveDevicePath(folderPart, root);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        FindData data;
        data.name = ToWide(it->path().filename());
        if (data.name == L"." || data.name == L".." || !WildcardMatch(namePart, data.name)) {
            continue;
        }
        std::error_code statError;
        const auto status = it->symlink_status(statError);
        if (fs::is_directory(status)) {
            data.attributes = FILE_ATTRIBUTE_DIRECTORY;
        } else {
            data.attributes = FILE_ATTRIBUTE_NORMAL;
            const auto size = it->file_size(statError);
            // A size that cannot be read, as for a link to a folder, is reported as 0 and the
            // entry is kept.
            data.size = statError ? 0 : size;
        }
        entries.push_back(std::move(data));
    }
    // Directory order is unspecified, so sorting makes it repeatable; the comparison is
    // case-sensitive, putting "B" before "a".
    std::sort(entries.begin(), entries.end(),
              [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return entries;
}

std::vector<FindData> FindFiles(std::wstring_view pattern) {
    return FindFiles(pattern, ExecutableFolder());
}

bool FileSearch::FindFirst(std::wstring_view pattern, FindData* data) {
    // The listing is taken in full here, so later changes on disk do not affect the steps that
    // follow.
    entries_ = FindFiles(pattern);
    next_ = 0;
    return FindNext(data);
}

bool FileSearch::FindNext(FindData* data) {
    if (next_ >= entries_.size()) {
        return false;
    }
    // A null pointer still advances the search; at the end of the list the caller's data is left
    // untouched.
    if (data) {
        *data = entries_[next_];
    }
    ++next_;
    return true;
}

void FileSearch::Close() {
    entries_.clear();
    next_ = 0;
}

}  // namespace platform
