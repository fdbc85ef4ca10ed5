// The pool's threads on Windows, with what Windows XP offers: CreateThread, and for each
// thread an auto-reset event it waits on between jobs; the last to finish a job sets the
// caller's event. The events' set and wait order every write around them.
#include "WorkerPool.h"

#include <windows.h>

#include <vector>

namespace morvane {

struct WorkerPool::Started {
    struct Worker {
        Started* pool = nullptr;
        unsigned number = 0;
        HANDLE go = nullptr;
        HANDLE thread = nullptr;
    };

    HANDLE finished = nullptr;
    Job* job = nullptr;
    bool stop = false;
    std::atomic<long> busy{0};
    std::vector<Worker> workers; // never grows once a thread holds its element

    static DWORD WINAPI Serve(void* parameter)
    {
        Worker& worker = *static_cast<Worker*>(parameter);
        Started& pool = *worker.pool;
        for (;;) {
            WaitForSingleObject(worker.go, INFINITE);
            if (pool.stop)
                return 0;
            pool.job->Share(worker.number);
            if (pool.busy.fetch_sub(1) == 1)
                SetEvent(pool.finished);
        }
    }

    // Starts up to `count` threads; those that cannot be made are left out.
    void Start(unsigned count)
    {
        finished = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!finished)
            return;
        workers.resize(count);
        std::size_t started = 0;
        for (unsigned i = 0; i < count; ++i) {
            Worker& worker = workers[i];
            worker.pool = this;
            worker.number = i + 1;
            worker.go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            if (!worker.go)
                break;
            // A look needs little stack: a small reservation keeps many threads cheap in a
            // 32-bit address space.
            worker.thread = CreateThread(nullptr, 256 * 1024, Serve, &worker, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
            if (!worker.thread) {
                CloseHandle(worker.go);
                break;
            }
            ++started;
        }
        workers.resize(started); // shrinking keeps the started elements where they are
    }

    ~Started()
    {
        stop = true;
        for (Worker& worker : workers)
            SetEvent(worker.go);
        for (Worker& worker : workers) {
            WaitForSingleObject(worker.thread, INFINITE);
            CloseHandle(worker.thread);
            CloseHandle(worker.go);
        }
        if (finished)
            CloseHandle(finished);
    }
};

unsigned UsableProcessors()
{
    SYSTEM_INFO system {};
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors;
}

WorkerPool::WorkerPool(unsigned threads) : threads_(threads < 1 ? 1 : threads) {}

WorkerPool::~WorkerPool() = default;

void WorkerPool::Run(std::size_t count, std::size_t chunk, const Work& work)
{
    Job job(count, chunk < 1 ? 1 : chunk, work);
    if (threads_ > 1 && count > chunk && !started_) {
        started_ = std::make_unique<Started>();
        started_->Start(threads_ - 1);
    }
    const std::size_t workers = started_ ? started_->workers.size() : 0;
    if (workers == 0 || count <= chunk) {
        job.Share(0);
        job.RethrowFirstError();
        return;
    }
    started_->job = &job;
    started_->busy = static_cast<long>(workers);
    for (Started::Worker& worker : started_->workers)
        SetEvent(worker.go);
    job.Share(0);
    WaitForSingleObject(started_->finished, INFINITE);
    started_->job = nullptr;
    job.RethrowFirstError();
}

} // namespace morvane
