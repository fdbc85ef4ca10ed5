#pragma once
// The file calls the tool is built on: read a path's DOS attribute word, change some of
// its bits, the two existence tests that validate a path list, and the look that answers
// both for one path at once. The core sees files only through this interface; platform/
// implements it for Linux and Windows, and tests substitute recording fakes where the
// order of calls matters.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace morvane {

// A path's 32-bit attribute word, as Windows keeps it.
using AttributeWord = std::uint32_t;

inline constexpr AttributeWord FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr AttributeWord FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr AttributeWord FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr AttributeWord FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr AttributeWord FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr AttributeWord FILE_ATTRIBUTE_NORMAL = 0x80;
// What a failed read returns: every bit set, so it must never be folded or written back.
inline constexpr AttributeWord INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
// The mask that makes a change write a whole word.
inline constexpr AttributeWord EVERY_ATTRIBUTE = 0xFFFFFFFF;

// `word` with the bits of `mask` taken from `bits`.
inline constexpr AttributeWord ChangedWord(AttributeWord word, AttributeWord mask, AttributeWord bits)
{
    return (word & ~mask) | (bits & mask);
}

// What a path names, as the existence tests tell it.
enum class EntryKind : std::uint8_t { Missing, File, Directory };

// What one look at a path finds: what it names and, when it names something, its word,
// INVALID_FILE_ATTRIBUTES when that cannot be read.
struct PathLook {
    EntryKind kind = EntryKind::Missing;
    AttributeWord word = INVALID_FILE_ATTRIBUTES;
    bool operator==(const PathLook&) const = default;
};

// What a walk over a list shares with the thread that waits for it: a stop asked for,
// after which no further path is started, and how many paths are done so far.
struct WalkControl {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};
    bool Stopped() const { return stop.load(std::memory_order_relaxed); }
    void Done(std::size_t paths) { done.fetch_add(paths, std::memory_order_relaxed); }
};

class FileCalls {
public:
    virtual ~FileCalls() = default;

    // True when `path` names an existing entry that is not a directory. The name is
    // taken literally: no wildcard matching.
    virtual bool IsFile(std::string_view path) = 0;
    // True when `path` names an existing directory.
    virtual bool IsDirectory(std::string_view path) = 0;
    // The path's attribute word, or INVALID_FILE_ATTRIBUTES when it cannot be read.
    virtual AttributeWord GetAttributes(std::string_view path) = 0;
    // Gives the bits of `mask` in the path's word the values they have in `bits` and keeps
    // every other bit. The word is read from the very entry that is written, so a name that
    // changes hands meanwhile never carries one file's word to another. False when nothing
    // was changed: a word that cannot be read is never written, and a store may refuse.
    virtual bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) = 0;

    // What `path` names: the file test first, and only when it fails the directory test.
    // The system's calls answer it from one look at the entry.
    virtual EntryKind KindOf(std::string_view path)
    {
        if (IsFile(path))
            return EntryKind::File;
        return IsDirectory(path) ? EntryKind::Directory : EntryKind::Missing;
    }
    // KindOf and, for a path that names something, GetAttributes. The system's calls take
    // the kind and the word from the same entry, with one stat (or one attribute read)
    // and one read of the word.
    virtual PathLook Look(std::string_view path)
    {
        const EntryKind kind = KindOf(path);
        return {kind, kind == EntryKind::Missing ? INVALID_FILE_ATTRIBUTES : GetAttributes(path)};
    }
    // The walks over a list. Each honours `walk`: no path is started once a stop is asked
    // for, and `walk.done` counts the paths done. These run in order on the calling
    // thread; the system's calls spread a long list over threads of their own.

    // KindOf for each of `paths` into the same place of `kinds`. Only the kinds up to the
    // first path that names nothing count: those after it may be filled or not.
    virtual void CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk)
    {
        for (std::size_t i = 0; i < paths.size() && !walk.Stopped(); ++i) {
            kinds[i] = KindOf(paths[i]);
            walk.Done(1);
            if (kinds[i] == EntryKind::Missing)
                return;
        }
    }
    // Look for each of `paths` into the same place of `looks`, which is as long; what
    // counts as for CheckAll.
    virtual void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk)
    {
        for (std::size_t i = 0; i < paths.size() && !walk.Stopped(); ++i) {
            looks[i] = Look(paths[i]);
            walk.Done(1);
            if (looks[i].kind == EntryKind::Missing)
                return;
        }
    }
    // ChangeAttributes on each of `paths`; two threads never change one entry at once,
    // however many names the list gives it.
    virtual void ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                           WalkControl& walk)
    {
        for (std::size_t i = 0; i < paths.size() && !walk.Stopped(); ++i) {
            ChangeAttributes(paths[i], mask, bits);
            walk.Done(1);
        }
    }
    // Runs `walk` on a thread that is free and returns at once, so that the caller need
    // not wait for a call that never returns; what the walk uses it must own. These run
    // it on the calling thread.
    virtual void StartWalk(std::function<void()> walk) { walk(); }
};

// The real file calls of the system the program runs on.
FileCalls& SystemFileCalls();

} // namespace morvane
