#include "PathList.h"

#include <algorithm>
#include <vector>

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

std::vector<std::string_view> PathsToAsk(std::string_view list, PathCount count)
{
    std::vector<std::string_view> paths;
    paths.reserve(count);
    std::string_view path;
    for (PathCount i = 0; i < count; ++i) {
        TakeFirstPath(list, path);
        if (HoldsNul(path))
            break;
        paths.push_back(path);
    }
    return paths;
}

PathCheck CheckOfKinds(std::span<const EntryKind> kinds)
{
    PathCheck check;
    for (const EntryKind kind : kinds) {
        ++check.count;
        if (kind == EntryKind::Missing)
            return check;
    }
    check.valid = !kinds.empty();
    return check;
}

PathCheck CheckPaths(std::string_view list, FileCalls& files)
{
    const PathCount count = CountPaths(list);
    const std::vector<std::string_view> paths = PathsToAsk(list, count);
    std::vector<EntryKind> kinds(count, EntryKind::Missing);
    WalkControl walk;
    files.CheckAll(paths, std::span(kinds).first(paths.size()), walk);
    return CheckOfKinds(kinds);
}

std::string StatusText(const PathCheck& check)
{
    if (!check.valid || check.count == 0)
        return std::string(NoFilesText);
    return std::to_string(check.count) + std::string(FileCountSuffix);
}

} // namespace morvane
