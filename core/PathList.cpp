#include "PathList.h"

#include <algorithm>

namespace morvane {

PathList JoinPaths(std::span<const std::string> paths)
{
    std::size_t size = paths.empty() ? 0 : paths.size() - 1;
    for (const std::string& path : paths)
        size += path.size();
    PathList list;
    list.reserve(size);
    for (const std::string& path : paths) {
        if (&path != &paths.front())
            list += PathSeparator;
        list += path;
    }
    return list;
}

void TakeFirstPath(std::string_view& list, std::string_view& path)
{
    const std::size_t bar = list.find(PathSeparator);
    if (bar == std::string_view::npos) {
        path = list;
        return;
    }
    path = list.substr(0, bar);
    list.remove_prefix(bar + 1);
}

PathCount CountPaths(std::string_view list)
{
    if (list.empty())
        return 0;
    return 1 + static_cast<PathCount>(std::count(list.begin(), list.end(), PathSeparator));
}

bool HoldsNul(std::string_view path)
{
    return path.find('\0') != std::string_view::npos;
}

bool PathExists(std::string_view path, FileCalls& files)
{
    return !HoldsNul(path) && files.KindOf(path) != EntryKind::Missing;
}

PathCheck CheckPaths(std::string_view list, FileCalls& files)
{
    PathCheck check;
    if (list.empty())
        return check;
    std::string_view path;
    for (;;) {
        ++check.count;
        const bool last = list.find(PathSeparator) == std::string_view::npos;
        TakeFirstPath(list, path);
        if (!PathExists(path, files))
            return check;
        if (last)
            break;
    }
    check.valid = true;
    return check;
}

std::string StatusText(const PathCheck& check)
{
    if (!check.valid || check.count == 0)
        return std::string(NoFilesText);
    return std::to_string(check.count) + std::string(FileCountSuffix);
}

} // namespace morvane
