// The pool's threads on Linux: each waits on a condition variable for the next job's
// number to change, shares the job, and the last to finish wakes the caller.
#include "WorkerPool.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace morvane {

struct WorkerPool::Started {
    std::mutex lock;
    std::condition_variable wake, finished;
    Job* job = nullptr;
    std::uint64_t jobNumber = 0;
    unsigned busy = 0;
    bool stop = false;
    std::vector<std::thread> threads;

    void Serve(unsigned thread)
    {
        // A descriptor table of the thread's own: each look opens and closes one entry,
        // and threads sharing one table wait on each other's opens and closes. What a job
        // opens on a thread is used there alone (by its /proc/thread-self name).
        // ThreadSanitizer keeps one table per process and would take two threads' equal
        // numbers for one descriptor.
#if !defined(__SANITIZE_THREAD__)
        (void)unshare(CLONE_FILES);
#endif
        std::uint64_t seen = 0;
        for (;;) {
            Job* current = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return stop || jobNumber != seen; });
                if (stop)
                    return;
                seen = jobNumber;
                current = job;
            }
            current->Share(thread);
            const std::lock_guard<std::mutex> hold(lock);
            if (--busy == 0)
                finished.notify_one();
        }
    }
};

unsigned UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

WorkerPool::WorkerPool(unsigned threads) : threads_(threads < 1 ? 1 : threads) {}

WorkerPool::~WorkerPool()
{
    if (!started_)
        return;
    {
        const std::lock_guard<std::mutex> hold(started_->lock);
        started_->stop = true;
    }
    started_->wake.notify_all();
    for (std::thread& thread : started_->threads)
        thread.join();
}

void WorkerPool::Run(std::size_t count, std::size_t chunk, const Work& work)
{
    Job job(count, chunk < 1 ? 1 : chunk, work);
    if (threads_ > 1 && count > chunk && !started_) {
        started_ = std::make_unique<Started>();
        try {
            for (unsigned thread = 1; thread < threads_; ++thread)
                started_->threads.emplace_back([this, thread] { started_->Serve(thread); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those that started share the jobs.
        }
    }
    const unsigned workers = started_ ? static_cast<unsigned>(started_->threads.size()) : 0;
    if (workers == 0 || count <= chunk) {
        job.Share(0);
        job.RethrowFirstError();
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(started_->lock);
        started_->job = &job;
        started_->busy = workers;
        ++started_->jobNumber;
    }
    started_->wake.notify_all();
    job.Share(0);
    {
        std::unique_lock<std::mutex> hold(started_->lock);
        started_->finished.wait(hold, [&] { return started_->busy == 0; });
        started_->job = nullptr;
    }
    job.RethrowFirstError();
}

} // namespace morvane
