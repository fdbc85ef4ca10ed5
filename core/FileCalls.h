#pragma once
// The file calls the tool is built on, in the shape the window uses them: walks over a
// whole list, each spread as the system's calls spread it, with a stop and a count of
// the paths done: the check that validates a list, the look that also reads each
// path's DOS attribute word, and the change of some bits of every path's word. The
// core sees files only through this interface; platform/ implements it for Linux and
// Windows over one-path calls of its own, and tests substitute recording fakes where
// the order of calls matters.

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

    // Each walk honours `walk`: no path is started once a stop is asked for, and
    // `walk.done` counts the paths done. Names are taken literally: no wildcards.

    // What each of `paths` names, into the same place of `kinds`, which is as long. Only
    // the kinds up to the first path that names nothing count: those after it may be
    // filled or left as they were.
    virtual void CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk) = 0;
    // The kind and, for a path that names something, the word of each of `paths`, both
    // from one look at the entry, into the same place of `looks`; what counts as for
    // CheckAll.
    virtual void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk) = 0;
    // Gives the bits of `mask` in each path's word the values they have in `bits` and
    // keeps every other bit. Each word is read from the very entry that is written, so a
    // name that changes hands meanwhile never carries one file's word to another; a word
    // that cannot be read is never written, and a store may refuse. Two threads never
    // change one entry at once, however many names the list gives it.
    virtual void ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                           WalkControl& walk) = 0;
    // Runs `walk` on a thread that is free and returns at once, so that the caller need
    // not wait for a call that never returns; what the walk uses it must own. By default
    // on the calling thread.
    virtual void StartWalk(std::function<void()> walk) { walk(); }
};

} // namespace morvane
