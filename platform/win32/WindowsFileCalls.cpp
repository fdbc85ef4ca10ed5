// The file calls on Windows. Paths arrive as WTF-8 (the path list's own text) and go to
// the wide calls as UTF-16, so any name the file system holds can be listed, whatever
// the system's ANSI code page.
#include "FileCalls.h"
#include "Utf16Names.h"

#include <windows.h>

#include <optional>
#include <string>

namespace morvane {
namespace {

// The path as UTF-16, unpaired surrogates included, or nothing when it cannot name a
// file: bytes that are not WTF-8, or a NUL, which the wide calls would take as the end
// of a shorter name.
std::optional<std::wstring> WidePath(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::u16string> units = Utf16FromWtf8(path);
    if (!units)
        return std::nullopt;
    return std::wstring(units->begin(), units->end());
}

// GetFileAttributesW on the path; a path that cannot name a file reads as missing.
DWORD ReadWord(std::string_view path)
{
    const auto wide = WidePath(path);
    return wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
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
        const auto wide = WidePath(path);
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
