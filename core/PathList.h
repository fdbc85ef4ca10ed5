#pragma once
// The selection: one text of paths joined by '|', exactly as the edit box holds it.
// Nothing is quoted, escaped or trimmed; every byte between two bars belongs to a path.

#include "FileCalls.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

using PathList = std::string;
// Exact for any length of list; it never wraps.
using PathCount = std::size_t;

inline constexpr char PathSeparator = '|';

// Status line texts: success is the count followed by FileCountSuffix.
inline constexpr std::string_view FileCountSuffix = " файл(ов)";
inline constexpr std::string_view NoFilesText = "Файлы не указаны или указаны не верно";

// The first path, then a bar and the next path for every further one.
PathList JoinPaths(std::span<const std::string> paths);

// Detaches the part before the first bar into `path` and drops it and the bar from
// `list`. Without a bar `path` gets all of `list`, which stays as it was. Views only:
// walking a whole list this way is linear in its length.
void TakeFirstPath(std::string_view& list, std::string_view& path);

// The empty text holds no path; any other one path more than it has bars.
PathCount CountPaths(std::string_view list);

// A path holding a NUL names nothing: no file name can hold one, and the system's calls,
// which take a name up to its first NUL, would look at a shorter path instead. Such a
// path is never handed to the file calls.
bool HoldsNul(std::string_view path);

// The paths a walk over the first `count` paths of `list` hands to the file calls, as
// views into it: those before the first that holds a NUL. The walk's verdicts for that
// path and those after it stay Missing.
std::vector<std::string_view> PathsToAsk(std::string_view list, PathCount count);

struct PathCheck {
    bool valid = false;
    // Paths counted up to the first invalid one, or all of them when the list is valid.
    PathCount count = 0;
};

// Tests every path in one batch check, which may stop at the first that fails. Valid
// only when the list holds at least one path and all of them exist.
PathCheck CheckPaths(std::string_view list, FileCalls& files);

// The outcome of a batch check's kinds, in list order: counted up to the first path that
// names nothing.
PathCheck CheckOfKinds(std::span<const EntryKind> kinds);

// The status line for an outcome of CheckPaths.
std::string StatusText(const PathCheck& check);

// Calls visit(path) for each of the first `count` paths of `list`, in order.
template <class Visit>
void ForEachPath(std::string_view list, PathCount count, Visit&& visit)
{
    std::string_view path;
    for (PathCount i = 0; i < count; ++i) {
        TakeFirstPath(list, path);
        visit(path);
    }
}

} // namespace morvane
