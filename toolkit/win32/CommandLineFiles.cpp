#include "CommandLineFiles.h"

#include "WideText.h"

#include <windows.h>

#include <algorithm>

namespace win32 {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Where the program's own name ends: its closing quote, or the first blank.
std::size_t AfterProgramName(std::wstring_view line)
{
    if (!line.empty() && line.front() == L'"') {
        const std::size_t quote = line.find(L'"', 1);
        return quote == std::wstring_view::npos ? line.size() : quote + 1;
    }
    std::size_t at = 0;
    while (at < line.size() && !IsBlank(line[at]))
        ++at;
    return at;
}

std::wstring Joined(std::wstring_view folder, std::wstring_view name)
{
    std::wstring joined(folder);
    if (!joined.empty() && !name.empty() && !IsSeparator(joined.back()))
        joined += L'\\';
    joined += name;
    return joined;
}

// "X:" of a drive's folder, "\\server\share" of a share's; empty for anything else.
std::wstring_view RootOf(std::wstring_view folder)
{
    if (folder.size() >= 2 && folder[1] == L':' && IsDriveLetter(folder[0]))
        return folder.substr(0, 2);
    if (folder.size() < 2 || !IsSeparator(folder[0]) || !IsSeparator(folder[1]))
        return {};
    // The server's name and the share's: two more parts.
    std::size_t at = 2;
    for (int part = 0; part < 2 && at <= folder.size(); ++part) {
        while (at < folder.size() && !IsSeparator(folder[at]))
            ++at;
        if (part == 0)
            ++at;
    }
    return folder.substr(0, std::min(at, folder.size()));
}

} // namespace

std::vector<std::wstring> CommandLineArguments(std::wstring_view line)
{
    std::vector<std::wstring> arguments;
    std::size_t at = AfterProgramName(line);
    while (true) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            return arguments;
        std::wstring argument;
        int quotes = 0; // odd while inside a quoted stretch
        while (at < line.size() && (quotes % 2 == 1 || !IsBlank(line[at]))) {
            if (line[at] == L'\\') {
                std::size_t backslashes = 0;
                while (at < line.size() && line[at] == L'\\') {
                    ++backslashes;
                    ++at;
                }
                if (at < line.size() && line[at] == L'"') {
                    argument.append(backslashes / 2, L'\\');
                    if (backslashes % 2 == 1) {
                        argument += L'"';
                        ++at;
                    }
                } else {
                    argument.append(backslashes, L'\\');
                }
            } else if (line[at] == L'"') {
                // A run of quotes: every third one counted from an opening quote is
                // literal, and the stretch stays open only when one is left over.
                ++quotes;
                ++at;
                while (at < line.size() && line[at] == L'"') {
                    if (++quotes == 3) {
                        argument += L'"';
                        quotes = 0;
                    }
                    ++at;
                }
                if (quotes == 2)
                    quotes = 0;
            } else {
                argument += line[at++];
            }
        }
        arguments.push_back(std::move(argument));
    }
}

std::wstring SystemDriveFolder(wchar_t letter)
{
    const wchar_t drive[] = {letter, L':', L'\0'};
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(drive, static_cast<DWORD>(folder.size()), folder.data(), nullptr);
    if (length >= folder.size()) {
        folder.resize(length);
        length = GetFullPathNameW(drive, static_cast<DWORD>(folder.size()), folder.data(), nullptr);
    }
    folder.resize(length < folder.size() ? length : 0);
    return folder.empty() ? std::wstring{letter, L':', L'\\'} : folder;
}

std::wstring FullName(std::wstring_view name, std::wstring_view currentFolder, DriveFolderCall driveFolder)
{
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))
        return std::wstring(name); // a share, or a long or device form
    if (name.size() >= 2 && name[1] == L':' && IsDriveLetter(name[0])) {
        if (name.size() >= 3 && IsSeparator(name[2]))
            return std::wstring(name);
        return Joined(driveFolder(name[0]), name.substr(2));
    }
    if (!name.empty() && IsSeparator(name[0]))
        return std::wstring(RootOf(currentFolder)) + std::wstring(name);
    if (name.empty() || currentFolder.empty())
        return std::wstring(name);
    return Joined(currentFolder, name);
}

std::vector<std::string> CommandLineFiles()
{
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length >= folder.size()) {
        folder.resize(length);
        length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    }
    folder.resize(length < folder.size() ? length : 0);

    std::vector<std::string> files;
    for (const std::wstring& argument : CommandLineArguments(GetCommandLineW()))
        if (!argument.empty())
            files.push_back(Utf8(FullName(argument, folder)));
    return files;
}

} // namespace win32
