#include "WidePaths.h"

#include <string_view>

namespace morvane {
namespace {

constexpr std::wstring_view LongPrefix = L"\\\\?\\";
constexpr std::wstring_view LongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view DevicePrefix = L"\\\\.\\";
constexpr std::wstring_view NtPrefix = L"\\??\\";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Already in a form that the system takes as it is.
bool IsPrefixed(std::wstring_view path)
{
    return path.starts_with(LongPrefix) || path.starts_with(DevicePrefix) || path.starts_with(NtPrefix);
}

// A drive path from its root (C:\...) or a UNC path (\\server\share...): one that no
// current folder or drive lengthens.
bool IsFullyQualified(std::wstring_view path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    return path.size() >= 3 && path[1] == L':' && IsSeparator(path[2]);
}

} // namespace

// One call when the full path fits in MAX_PATH, as it mostly does; otherwise the answer
// is the size it needs, NUL included.
std::wstring SystemFullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return std::wstring();
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

std::wstring CallablePath(const std::wstring& path, FullPathCall fullPath)
{
    if (path.empty() || IsPrefixed(path) || (path.size() < MAX_PATH && IsFullyQualified(path)))
        return path;
    std::wstring full = fullPath(path);
    if (full.empty() || IsPrefixed(full))
        return path;
    // MAX_PATH counts the final NUL: 259 characters are the most a plain path may hold,
    // given or resolved.
    if (path.size() < MAX_PATH && full.size() < MAX_PATH)
        return path;
    if (IsSeparator(full[0]) && IsSeparator(full[1]))
        return std::wstring(LongUncPrefix) + full.substr(2);
    return std::wstring(LongPrefix) + full;
}

DWORD SystemAttributes(const wchar_t* path)
{
    return GetFileAttributesW(path);
}

DWORD ReadAttributeWord(const std::wstring& path, AttributesCall attributes)
{
    const DWORD word = attributes(path.c_str());
    if (word != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_SHARING_VIOLATION)
        return word;
    std::wstring_view name = path;
    for (std::wstring_view prefix : {LongPrefix, NtPrefix})
        if (name.starts_with(prefix))
            name.remove_prefix(prefix.size());
    if (name.find_first_of(L"*?") != std::wstring_view::npos)
        return INVALID_FILE_ATTRIBUTES;
    // FindFirstFileW, not FindFirstFileExW with FindExInfoBasic: Windows XP has no such level.
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return INVALID_FILE_ATTRIBUTES;
    FindClose(search);
    return entry.dwFileAttributes;
}

} // namespace morvane
