#pragma once
// File calls for tests, built on one-path calls the way the tests' reference is: each walk
// goes through its paths in order on the calling thread, the check and the look stopping
// at the first path that names nothing. A fake gives the one-path calls; what a walk makes
// of them is then the same whatever the fake, so a test of the core sees the order of
// every call.

#include "FileCalls.h"
#include "PathList.h"
#include "AttributeStates.h"

#include <string_view>

namespace morvane::test {

class InOrderFileCalls : public FileCalls {
public:
    virtual bool IsFile(std::string_view path) = 0;
    virtual bool IsDirectory(std::string_view path) = 0;
    virtual AttributeWord GetAttributes(std::string_view path) = 0;
    virtual bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) = 0;

    // The file test first, and only when it fails the directory test.
    virtual EntryKind KindOf(std::string_view path)
    {
        if (IsFile(path))
            return EntryKind::File;
        return IsDirectory(path) ? EntryKind::Directory : EntryKind::Missing;
    }
    // KindOf and, for a path that names something, GetAttributes.
    virtual PathLook Look(std::string_view path)
    {
        const EntryKind kind = KindOf(path);
        return {kind, kind == EntryKind::Missing ? INVALID_FILE_ATTRIBUTES : GetAttributes(path)};
    }

    void CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk) override
    {
        for (std::size_t i = 0; i < paths.size() && !walk.Stopped(); ++i) {
            kinds[i] = KindOf(paths[i]);
            walk.Done(1);
            if (kinds[i] == EntryKind::Missing)
                return;
        }
    }
    void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk) override
    {
        for (std::size_t i = 0; i < paths.size() && !walk.Stopped(); ++i) {
            looks[i] = Look(paths[i]);
            walk.Done(1);
            if (looks[i].kind == EntryKind::Missing)
                return;
        }
    }
    void ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                   WalkControl& walk) override
    {
        for (std::size_t i = 0; i < paths.size() && !walk.Stopped(); ++i) {
            ChangeAttributes(paths[i], mask, bits);
            walk.Done(1);
        }
    }
};

// The reference merge: the words of the first `count` paths of `list` read one by one
// and folded over `shown`. A path whose word cannot be read is left out; the first
// readable one counts as the first path. When none is readable the result is `shown`.
template <class OnePath>
RowStates MergeStates(std::string_view list, PathCount count, OnePath& files, RowStates shown)
{
    RowStates states = shown;
    bool first = true;
    ForEachPath(list, count, [&](std::string_view path) {
        const AttributeWord word = files.GetAttributes(path);
        if (word == INVALID_FILE_ATTRIBUTES)
            return;
        for (std::size_t row = 0; row < AttributeTable.size(); ++row)
            states[row] = MergeState(states[row], (word & AttributeTable[row].bit) != 0, first);
        first = false;
    });
    return states;
}

} // namespace morvane::test
