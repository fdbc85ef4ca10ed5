#pragma once
// Threads that share out the chunks of one job at a time with the thread that hands it
// in. They start with the first job that needs them and wait blocked between jobs; the
// pool stops and joins them when it goes. Linux builds it on std::thread, Windows on its
// own threads and events (linux/WorkerThreads.cpp, win32/WorkerThreads.cpp).

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace morvane {

// The processors this process may run on; 0 when that cannot be told.
unsigned UsableProcessors();

class WorkerPool {
public:
    // Calls for the items [begin, end) of a job, on the thread numbered `thread`.
    using Work = std::function<void(unsigned thread, std::size_t begin, std::size_t end)>;

    // `threads` in all, the calling thread included; fewer than 2 runs every job on the caller.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Threads() const { return threads_; }

    // Runs `work` on consecutive chunks of at most `chunk` of the items [0, count), each
    // chunk once, on the workers and on the calling thread (thread 0), and returns when
    // every chunk is done. Thread numbers are below Threads(). An exception from `work`
    // ends that thread's share of the job; the first is thrown here once all have stopped.
    void Run(std::size_t count, std::size_t chunk, const Work& work);

    // One job as the threads share it: each takes the next chunk until none is left.
    class Job {
    public:
        Job(std::size_t count, std::size_t chunk, const Work& work) : count_(count), chunk_(chunk), work_(work) {}
        void Share(unsigned thread);
        void RethrowFirstError() const
        {
            if (error_)
                std::rethrow_exception(error_);
        }

    private:
        const std::size_t count_, chunk_;
        const Work& work_;
        std::atomic<std::size_t> next_{0};
        std::atomic<bool> failed_{false}; // set by the one thread that keeps its error
        std::exception_ptr error_;
    };

private:
    struct Started; // the platform's threads and what wakes them
    const unsigned threads_;
    std::unique_ptr<Started> started_;
};

} // namespace morvane
