#pragma once
// Threads that share out the chunks of a job with the thread that hands it in, and run
// whole walks for a thread that must not wait for them. A thread starts when a job finds
// none free and waits blocked between jobs. A job takes only free threads, so one held
// in the kernel by a file system that no longer answers holds no later job: the pool
// starts another in its place, and the held one goes back to the pool, or ends once the
// pool is gone, when its call returns. One implementation on both platforms, over the
// threads, locks and signals each gives (Threads.h).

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

    // `threads` to a job, the calling thread included; fewer than 2 runs every job on the
    // caller. With `ownDescriptors` each worker keeps a descriptor table of its own
    // (threads::StartThread): for jobs that only open and close their own.
    explicit WorkerPool(unsigned threads, bool ownDescriptors = false);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Threads() const { return threads_; }

    // Runs `work` on consecutive chunks of at most `chunk` of the items [0, count), each
    // chunk once, on free workers and on the calling thread (thread 0), and returns when
    // every chunk is done. Thread numbers are below Threads(). An exception from `work`
    // ends that thread's share of the job; the first is thrown here once all have stopped.
    // Several threads may run jobs at once.
    void Run(std::size_t count, std::size_t chunk, const Work& work);

    // Runs `task` on a free worker and returns at once; on the calling thread only when
    // the system gives no thread. What the task uses it must own.
    void Post(std::function<void()> task);

    // Threads the pool has started and that have not ended, busy or free.
    std::size_t Living() const;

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

    struct Shared; // the workers and their lock; outlives the pool while a worker is busy

private:
    const unsigned threads_;
    std::shared_ptr<Shared> shared_;
};

} // namespace morvane
