// The pool behind the walks, on the platform's own threads (the Windows build runs this
// file too): every item of a job once, thread numbers in range, more than one thread at
// work, an exception that ends one thread's share without ending the pool, and a worker
// held by a call that does not return, which holds no later job nor the pool's end.
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <memory>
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

// A call held until the test lets it go.
class Held {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return released_; });
    }
    bool AwaitWaiting(int count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(30), [&] { return waiting_ >= count; });
    }
    void Release()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool released_ = false;
};

// A posted walk whose job holds one worker in a call: the caller gets its thread back at
// once, and a later job from the caller runs whole on free threads, started in place of
// the held ones, while the first is still held.
TEST(WorkerPool, AHeldWorkerHoldsNoLaterJob)
{
    WorkerPool pool(4);
    auto held = std::make_shared<Held>();
    auto firstDone = std::make_shared<std::atomic<bool>>(false);
    pool.Post([&pool, held, firstDone] {
        pool.Run(400, 10, [&](unsigned, std::size_t begin, std::size_t) {
            if (begin == 0)
                held->Wait();
        });
        *firstDone = true;
    });
    ASSERT_TRUE(held->AwaitWaiting(1));
    for (int job = 0; job < 3; ++job) {
        std::atomic<std::size_t> done{0};
        pool.Run(400, 10, [&](unsigned, std::size_t begin, std::size_t end) { done += end - begin; });
        EXPECT_EQ(done, 400u);
    }
    EXPECT_FALSE(*firstDone);
    EXPECT_GE(pool.Living(), 4u) << "the held job's threads and the free ones";
    held->Release();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!*firstDone && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(*firstDone);
}

// The pool may go while one of its workers is held: its end does not wait for that one,
// which ends on its own once its call returns, with what it uses owned by its task.
TEST(WorkerPool, ThePoolEndsWhileAWorkerIsHeld)
{
    auto held = std::make_shared<Held>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        WorkerPool pool(3);
        pool.Post([held, ended] {
            held->Wait();
            *ended = true;
        });
        ASSERT_TRUE(held->AwaitWaiting(1));
        std::atomic<std::size_t> done{0};
        pool.Run(100, 10, [&](unsigned, std::size_t begin, std::size_t end) { done += end - begin; });
        EXPECT_EQ(done, 100u);
    }
    EXPECT_FALSE(*ended);
    held->Release();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!*ended && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(*ended);
}

} // namespace
} // namespace morvane::test
