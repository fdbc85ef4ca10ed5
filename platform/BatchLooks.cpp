#include "BatchLooks.h"

#include <algorithm>
#include <atomic>

namespace morvane {
namespace {

// Paths a thread takes at a time: enough that taking them costs nothing beside the looks,
// few enough that the threads finish together.
constexpr std::size_t PathsPerChunk = 64;

} // namespace

ReadSpread DefaultReadSpread()
{
    return {std::clamp(UsableProcessors(), 1u, MaxReadThreads), ManyReadPaths};
}

void SpreadLooks(WorkerPool& pool, std::span<const std::string_view> paths, std::span<PathLook> looks,
                 const std::function<PathLook(unsigned thread, std::string_view path)>& look)
{
    std::atomic<std::size_t> firstMissing{paths.size()};
    pool.Run(paths.size(), PathsPerChunk, [&](unsigned thread, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i > firstMissing.load(std::memory_order_relaxed))
                return;
            looks[i] = look(thread, paths[i]);
            if (looks[i].kind != EntryKind::Missing)
                continue;
            std::size_t known = firstMissing.load(std::memory_order_relaxed);
            while (i < known && !firstMissing.compare_exchange_weak(known, i, std::memory_order_relaxed)) {
            }
        }
    });
}

} // namespace morvane
