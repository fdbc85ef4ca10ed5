// The pool behind the batch look, on the platform's own threads (the Windows build runs
// this file too): every item of a job once, thread numbers in range, more than one
// thread at work, and an exception that ends one thread's share without ending the pool.
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace morvane::test {
namespace {

struct PoolCase {
    unsigned threads;
    std::size_t count, chunk;
};

TEST(WorkerPool, EveryItemOnceOnThreadsInRange)
{
    const PoolCase cases[] = {
        {1, 1000, 16}, {4, 1000, 16}, {8, 1, 64}, {8, 63, 64}, {8, 65, 64}, {8, 10007, 7}, {3, 0, 8}, {16, 5000, 1},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " items by " << c.chunk);
        WorkerPool pool(c.threads);
        for (int job = 0; job < 3; ++job) { // the same threads take each next job
            std::vector<std::atomic<int>> seen(c.count);
            std::atomic<bool> outOfRange{false}, tooLong{false};
            pool.Run(c.count, c.chunk, [&](unsigned thread, std::size_t begin, std::size_t end) {
                if (thread >= pool.Threads() || end > c.count || begin >= end)
                    outOfRange = true;
                if (end - begin > c.chunk)
                    tooLong = true;
                for (std::size_t i = begin; i < end && i < c.count; ++i)
                    ++seen[i];
            });
            EXPECT_FALSE(outOfRange);
            EXPECT_FALSE(tooLong);
            std::size_t once = 0;
            for (const std::atomic<int>& n : seen)
                once += n == 1;
            EXPECT_EQ(once, c.count);
        }
    }
}

// Each thread of the pool has a number of its own: the batch look gives every number a
// store chooser, which no two threads may share. Every thread holds its chunk until all
// have one, so each number is seen running on one thread at a time, and on every thread.
TEST(WorkerPool, EachThreadHasANumberOfItsOwn)
{
    for (unsigned threads : {2u, 4u, 8u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        WorkerPool pool(threads);
        std::mutex lock;
        std::map<unsigned, std::set<std::thread::id>> ranOn;
        std::atomic<unsigned> arrived{0};
        std::atomic<bool> allArrived{true};
        pool.Run(threads, 1, [&](unsigned thread, std::size_t, std::size_t) {
            {
                std::lock_guard<std::mutex> hold(lock);
                ranOn[thread].insert(std::this_thread::get_id());
            }
            ++arrived;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (arrived < threads && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            if (arrived < threads)
                allArrived = false;
        });
        ASSERT_TRUE(allArrived) << "the threads did not all take a chunk at once";
        EXPECT_EQ(ranOn.size(), threads) << "two threads ran under one number";
        std::set<std::thread::id> distinct;
        for (const auto& [number, ids] : ranOn) {
            EXPECT_EQ(ids.size(), 1u) << "number " << number << " ran on more than one thread";
            distinct.insert(ids.begin(), ids.end());
        }
        EXPECT_EQ(distinct.size(), threads);
    }
}

// The calling thread's first chunk waits until some other thread has done one, within a
// bound far past any scheduler's delay: the workers must take part while it waits.
TEST(WorkerPool, TheWorkersTakePart)
{
    WorkerPool pool(4);
    std::atomic<bool> workerDone{false};
    pool.Run(4000, 10, [&](unsigned thread, std::size_t, std::size_t) {
        if (thread != 0) {
            workerDone = true;
            return;
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!workerDone && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    });
    EXPECT_TRUE(workerDone) << "no worker ran a chunk while the calling thread waited";
}

TEST(WorkerPool, AnExceptionEndsOneShareAndReachesTheCaller)
{
    WorkerPool pool(6);
    std::atomic<int> done{0};
    EXPECT_THROW(pool.Run(3000, 10,
                          [&](unsigned, std::size_t begin, std::size_t end) {
                              if (begin == 500)
                                  throw std::runtime_error("vanished");
                              done += static_cast<int>(end - begin);
                          }),
                 std::runtime_error);
    EXPECT_EQ(done, 2990) << "every other chunk was still done";
    done = 0;
    pool.Run(3000, 10, [&](unsigned, std::size_t begin, std::size_t end) { done += static_cast<int>(end - begin); });
    EXPECT_EQ(done, 3000) << "the pool goes on after a failed job";
}

} // namespace
} // namespace morvane::test
