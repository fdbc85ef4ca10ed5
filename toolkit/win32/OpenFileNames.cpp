#include "OpenFileNames.h"

#include "WideText.h"

namespace win32 {

std::wstring PackFilters(const std::vector<FileFilter>& filters)
{
    std::wstring packed;
    for (const FileFilter& filter : filters) {
        packed += Wide(filter.name);
        packed += L'\0';
        packed += Wide(filter.pattern);
        packed += L'\0';
    }
    packed += L'\0';
    return packed;
}

std::vector<std::wstring> UnpackFileNames(const wchar_t* buffer, std::size_t capacity)
{
    // The strings, up to the empty one that ends the list (or the buffer's end).
    std::vector<std::wstring> parts;
    std::size_t at = 0;
    while (at < capacity && buffer[at] != L'\0') {
        std::size_t end = at;
        while (end < capacity && buffer[end] != L'\0')
            ++end;
        parts.emplace_back(buffer + at, end - at);
        at = end + 1;
    }
    if (parts.size() <= 1)
        return parts;
    std::wstring folder = parts.front();
    if (folder.back() != L'\\')
        folder += L'\\';
    std::vector<std::wstring> paths;
    for (std::size_t i = 1; i < parts.size(); ++i)
        paths.push_back(folder + parts[i]);
    return paths;
}

} // namespace win32
