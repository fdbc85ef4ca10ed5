#pragma once
// What the Windows file tests share: names as the path list writes them, a fresh test
// folder, and a folder tree removed whatever attributes its entries were left with.

#include <windows.h>

#include <string>

namespace morvane::test {

// A wide name as UTF-8, the form the path list holds.
inline std::string Utf8(const std::wstring& wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
    return text;
}

// Makes a fresh, empty folder under the temporary directory, named from `prefix`, and
// returns its path; empty when it could not be made.
inline std::wstring MakeTestFolder(const wchar_t* prefix)
{
    wchar_t temp[MAX_PATH], unique[MAX_PATH];
    if (GetTempPathW(MAX_PATH, temp) == 0 || GetTempFileNameW(temp, prefix, 0, unique) == 0)
        return {};
    DeleteFileW(unique);
    return CreateDirectoryW(unique, nullptr) ? std::wstring(unique) : std::wstring();
}

// Removes `dir` and all below it; Read-only, Hidden and System are cleared first, as a
// read-only entry cannot be deleted.
inline void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = dir + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(dir.c_str());
}

} // namespace morvane::test
