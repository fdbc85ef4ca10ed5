#include "BatchLooks.h"

#include <algorithm>
#include <atomic>

namespace morvane {
namespace {

// Paths a thread takes at a time: enough that taking them costs nothing beside the calls,
// few enough that the threads finish together and progress moves smoothly.
constexpr std::size_t PathsPerChunk = 64;

} // namespace

ReadSpread DefaultReadSpread()
{
    return {std::clamp(UsableProcessors(), 1u, MaxReadThreads), ManyReadPaths};
}

void SpreadWalk(WorkerPool& pool, bool spread, std::size_t count, WalkControl& walk, bool toFirstMissing,
                const PathStep& step)
{
    if (!spread) {
        for (std::size_t i = 0; i < count && !walk.Stopped(); ++i) {
            const bool names = step(0, i);
            walk.Done(1);
            if (!names && toFirstMissing)
                return;
        }
        return;
    }
    std::atomic<std::size_t> firstMissing{count};
    pool.Run(count, PathsPerChunk, [&](unsigned thread, std::size_t begin, std::size_t end) {
        std::size_t i = begin;
        for (; i < end; ++i) {
            if (walk.Stopped() || (toFirstMissing && i > firstMissing.load(std::memory_order_relaxed)))
                break;
            if (step(thread, i) || !toFirstMissing)
                continue;
            std::size_t known = firstMissing.load(std::memory_order_relaxed);
            while (i < known && !firstMissing.compare_exchange_weak(known, i, std::memory_order_relaxed)) {
            }
        }
        walk.Done(i - begin);
    });
}

} // namespace morvane
