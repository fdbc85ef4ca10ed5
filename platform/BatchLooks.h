#pragma once
// How the system's file calls walk a long list: its paths spread over a pool of threads,
// each path's verdict written to its own place. One implementation for both platforms;
// each gives only its one-path calls.

#include "FileCalls.h"
#include "PathCalls.h"
#include "WorkerPool.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace morvane {

// How a walk is spread over threads.
struct ReadSpread {
    unsigned threads = 1;      // in all, the calling thread's included
    std::size_t fromPaths = 0; // a shorter walk stays on the calling thread
    bool Spreads(std::size_t paths) const { return threads > 1 && paths >= fromPaths; }
};

// More threads than this gain nothing on a local disk and crowd a shared machine.
inline constexpr unsigned MaxReadThreads = 16;
// Below this a walk takes less time than waking the threads is worth.
inline constexpr std::size_t ManyReadPaths = 256;

// One thread per processor this process may run on, at most MaxReadThreads, from
// ManyReadPaths paths on.
ReadSpread DefaultReadSpread();

// The system's file calls with a pool of their own, spread as given.
std::unique_ptr<PathCalls> MakeSystemFileCalls(ReadSpread spread);

// What a walk does at one path, on the thread numbered `thread`: false when the path
// names nothing.
using PathStep = std::function<bool(unsigned thread, std::size_t index)>;

// Calls step for each of `count` paths: on the pool's threads when `spread`, else in
// order on the calling thread. No path is started once `walk` is asked to stop, and
// walk.done counts the paths done. With `toFirstMissing`, the paths after one that names
// nothing need not be walked: a chunk that starts past it is skipped.
void SpreadWalk(WorkerPool& pool, bool spread, std::size_t count, WalkControl& walk, bool toFirstMissing,
                const PathStep& step);

} // namespace morvane
