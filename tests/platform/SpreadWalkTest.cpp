// A walk over a list, on the calling thread and spread over a pool: every path up to the
// first that names nothing is walked once, a stop keeps further paths from starting, and
// the count of paths done is the number walked, however the walk ended.
#include "BatchLooks.h"
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <limits>
#include <vector>

namespace morvane::test {
namespace {

constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

struct WalkCase {
    const char* name;
    unsigned threads; // 1: on the calling thread
    std::size_t count;
    bool toFirstMissing;
    std::size_t missing = None; // the first path that names nothing (and every tenth after it)
    std::size_t stopAt = None;  // the path whose step asks the walk to stop
};

TEST(SpreadWalk, WalksWhatCountsAndCountsWhatItWalked)
{
    const WalkCase cases[] = {
        {"whole list on the caller", 1, 1000, true},
        {"whole list spread", 8, 5000, true},
        {"to the first missing on the caller", 1, 1000, true, 300},
        {"to the first missing spread", 8, 5000, true, 3000},
        {"missing first, spread", 8, 5000, true, 0},
        {"past the missing on the caller", 1, 1000, false, 10},
        {"past the missing spread", 8, 5000, false, 10},
        {"stopped on the caller", 1, 1000, false, None, 400},
        {"stopped spread", 8, 20000, false, None, 100},
        {"stopped spread before the first missing", 8, 20000, true, 15000, 100},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerPool pool(c.threads);
        const bool spread = c.threads > 1;
        WalkControl walk;
        std::vector<std::atomic<int>> steps(c.count);
        std::atomic<std::size_t> walked{0}, startedAfterStop{0};
        std::atomic<bool> threadOutOfRange{false};
        SpreadWalk(pool, spread, c.count, walk, c.toFirstMissing, [&](unsigned thread, std::size_t i) {
            if (walk.stop.load())
                ++startedAfterStop;
            if (thread >= pool.Threads() || (!spread && thread != 0))
                threadOutOfRange = true;
            ++steps[i];
            ++walked;
            if (i == c.stopAt)
                walk.stop = true;
            return !(i >= c.missing && (i - c.missing) % 10 == 0);
        });

        EXPECT_FALSE(threadOutOfRange);
        EXPECT_EQ(walk.done.load(), walked.load()) << "done does not count the paths walked";
        std::size_t twice = 0;
        for (const std::atomic<int>& n : steps)
            twice += n > 1;
        EXPECT_EQ(twice, 0u) << "paths walked more than once";

        // Each thread of the pool may have passed its check just before the stop, so it
        // starts at most one path after it; the thread that stopped starts none.
        EXPECT_LE(startedAfterStop.load(), std::size_t{c.threads - 1}) << "paths started after the stop";
        const std::size_t lastCounted = c.toFirstMissing && c.missing != None ? c.missing : c.count - 1;
        // Up to what every walk reaches: the stop cuts a spread walk anywhere.
        const std::size_t mustReach = c.stopAt == None ? lastCounted : spread ? None : std::min(lastCounted, c.stopAt);
        if (mustReach != None) {
            for (std::size_t i = 0; i <= mustReach; ++i)
                ASSERT_EQ(steps[i].load(), 1) << "path " << i << " was not walked";
        }
        if (!spread) {
            const std::size_t last = std::min(lastCounted, c.stopAt);
            EXPECT_EQ(walked.load(), last + 1) << "the walk on the caller went on past where it ends";
        }
    }
}

} // namespace
} // namespace morvane::test
