#pragma once
// How the system's file calls look at a long list: its paths spread over a pool of
// threads that only read metadata, each path's look written to its own place.

#include "FileCalls.h"
#include "WorkerPool.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace morvane {

// How a batch look is spread over threads.
struct ReadSpread {
    unsigned threads = 1;      // in all, the calling thread's included
    std::size_t fromPaths = 0; // a shorter batch stays on the calling thread
    bool Spreads(std::size_t paths) const { return threads > 1 && paths >= fromPaths; }
};

// More threads than this gain nothing on a local disk and crowd a shared machine.
inline constexpr unsigned MaxReadThreads = 16;
// Below this a batch takes less time than waking the threads is worth.
inline constexpr std::size_t ManyReadPaths = 256;

// One thread per processor this process may run on, at most MaxReadThreads, from
// ManyReadPaths paths on.
ReadSpread DefaultReadSpread();

// The system's file calls with a pool of their own, spread as given.
std::unique_ptr<FileCalls> MakeSystemFileCalls(ReadSpread spread);

// Looks at `paths` on the pool's threads, look(thread, path) into the same place of
// `looks`. A chunk that starts past a path already found missing is skipped.
void SpreadLooks(WorkerPool& pool, std::span<const std::string_view> paths, std::span<PathLook> looks,
                 const std::function<PathLook(unsigned thread, std::string_view path)>& look);

} // namespace morvane
