// The file calls on Windows. Paths arrive as UTF-8 (the path list's own text) and go to
// the wide calls as UTF-16, so any name the file system holds can be listed, whatever
// the system's ANSI code page; a long one in the form that lifts MAX_PATH (WidePaths.h).
#include "FileCalls.h"
#include "WidePaths.h"

#include <windows.h>

#include <optional>
#include <string>

namespace morvane {
namespace {

// The path as UTF-16, or nothing when it cannot name a file: bytes that are not UTF-8,
// or a NUL, which the wide calls would take as the end of a shorter name.
std::optional<std::wstring> WidePath(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (path.empty())
        return std::wstring();
    const int size = static_cast<int>(path.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    return wide;
}

// The path as the wide calls take it, or nothing when it cannot name a file.
std::optional<std::wstring> CallPath(std::string_view path)
{
    auto wide = WidePath(path);
    if (wide)
        *wide = CallablePath(*wide);
    return wide;
}

// The path's attribute word; a path that cannot name a file reads as missing.
DWORD ReadWord(std::string_view path)
{
    const auto wide = CallPath(path);
    return wide ? ReadAttributeWord(*wide) : INVALID_FILE_ATTRIBUTES;
}

class WindowsFileCalls final : public FileCalls {
public:
    // Reads the entry's own word rather than searching a directory: a search would match
    // '*' and '?' against other names, while GetFileAttributesW takes the name literally
    // (a name with them names no file), and no file is refused for a date before 1980.
    bool IsFile(std::string_view path) override
    {
        const DWORD word = ReadWord(path);
        return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool IsDirectory(std::string_view path) override
    {
        const DWORD word = ReadWord(path);
        return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    AttributeWord GetAttributes(std::string_view path) override { return ReadWord(path); }

    bool SetAttributes(std::string_view path, AttributeWord word) override
    {
        const auto wide = CallPath(path);
        return wide && SetFileAttributesW(wide->c_str(), word) != 0;
    }
};

} // namespace

FileCalls& SystemFileCalls()
{
    static WindowsFileCalls calls;
    return calls;
}

} // namespace morvane
