#include "WorkerPool.h"

#include "Threads.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace morvane {

void WorkerPool::Job::Share(unsigned thread)
{
    try {
        for (;;) {
            const std::size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
            if (begin >= count_)
                return;
            work_(thread, begin, std::min(count_, begin + chunk_));
        }
    } catch (...) {
        if (!failed_.exchange(true))
            error_ = std::current_exception();
    }
}

namespace {

// One thread of the pool: it waits for its signal, runs the task it was given, and goes
// back to the free list, or ends when the pool is closed or it was woken with no task.
struct Worker {
    std::shared_ptr<WorkerPool::Shared> pool;
    threads::Signal go;
    std::function<void()> task; // set before go, by the thread that took it off the free list
};

} // namespace

struct WorkerPool::Shared {
    threads::Lock lock;
    std::vector<Worker*> free; // waiting for a task
    std::size_t living = 0;
    bool closed = false;
    bool ownDescriptors = false;
    // The free workers the closing pool woke that have not ended yet; the last sets `ended`.
    std::size_t ending = 0;
    threads::Signal ended;

    static void Serve(void* parameter)
    {
        auto* worker = static_cast<Worker*>(parameter);
        Shared& pool = *worker->pool;
        bool woken = false; // by the closing pool, with no task
        for (;;) {
            worker->go.Wait();
            if (!worker->task) {
                woken = true;
                break;
            }
            worker->task();
            worker->task = nullptr;
            const threads::Held hold(pool.lock);
            if (pool.closed)
                break;
            pool.free.push_back(worker);
        }
        const std::shared_ptr<Shared> keep = std::move(worker->pool);
        delete worker;
        bool last = false;
        {
            const threads::Held hold(keep->lock);
            --keep->living;
            last = woken && --keep->ending == 0;
        }
        if (last)
            keep->ended.Set();
    }

    // Up to `wanted` free workers, started where too few are free, each taken off the
    // free list; none past `most` living threads. Called with the lock held.
    std::vector<Worker*> Take(std::size_t wanted, std::size_t most, const std::shared_ptr<Shared>& self)
    {
        std::vector<Worker*> taken;
        while (taken.size() < wanted && !free.empty()) {
            taken.push_back(free.back());
            free.pop_back();
        }
        while (taken.size() < wanted && living < most) {
            Worker* worker = nullptr;
            try {
                worker = new Worker{self, {}, {}};
            } catch (const std::exception&) {
                break; // no signal to wake it by: the job makes do with those it has
            }
            if (!threads::StartThread(Serve, worker, ownDescriptors)) {
                delete worker;
                break;
            }
            ++living;
            taken.push_back(worker);
        }
        return taken;
    }
};

WorkerPool::WorkerPool(unsigned threads, bool ownDescriptors)
    : threads_(threads < 1 ? 1 : threads), shared_(std::make_shared<Shared>())
{
    shared_->ownDescriptors = ownDescriptors;
}

// Free workers are woken with no task and waited for; a busy one ends by itself when its
// task returns, holding what it needs of the pool.
WorkerPool::~WorkerPool()
{
    std::vector<Worker*> free;
    {
        const threads::Held hold(shared_->lock);
        shared_->closed = true;
        free.swap(shared_->free);
        shared_->ending = free.size();
    }
    for (Worker* worker : free)
        worker->go.Set();
    if (!free.empty())
        shared_->ended.Wait();
}

std::size_t WorkerPool::Living() const
{
    const threads::Held hold(shared_->lock);
    return shared_->living;
}

namespace {

bool MadeSignal(std::optional<threads::Signal>& signal)
{
    try {
        signal.emplace();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Workers held by calls that do not return are replaced, up to this many threads in all
// for each thread of a job.
constexpr std::size_t LivingPerJobThread = 8;

void WorkerPool::Run(std::size_t count, std::size_t chunk, const Work& work)
{
    chunk = std::max<std::size_t>(chunk, 1);
    Job job(count, chunk, work);
    const std::size_t chunks = count / chunk + (count % chunk != 0);
    // The signal the last helper ends the job by exists before any helper is taken; with
    // none to be had the calling thread does the whole job.
    std::optional<threads::Signal> finished;
    std::vector<Worker*> helpers;
    if (threads_ > 1 && chunks > 1 && MadeSignal(finished)) {
        const threads::Held hold(shared_->lock);
        helpers = shared_->Take(std::min<std::size_t>(threads_ - 1, chunks - 1),
                                std::size_t{threads_} * LivingPerJobThread, shared_);
    }
    if (helpers.empty()) {
        job.Share(0);
        job.RethrowFirstError();
        return;
    }
    std::atomic<std::size_t> busy{helpers.size()};
    for (std::size_t i = 0; i < helpers.size(); ++i) {
        const auto number = static_cast<unsigned>(i + 1);
        helpers[i]->task = [&job, &busy, &finished, number] {
            job.Share(number);
            if (busy.fetch_sub(1) == 1)
                finished->Set();
        };
        helpers[i]->go.Set();
    }
    job.Share(0);
    finished->Wait();
    job.RethrowFirstError();
}

void WorkerPool::Post(std::function<void()> task)
{
    std::vector<Worker*> taken;
    {
        const threads::Held hold(shared_->lock);
        taken = shared_->Take(1, static_cast<std::size_t>(-1), shared_);
    }
    if (taken.empty())
        return task();
    taken.front()->task = std::move(task);
    taken.front()->go.Set();
}

} // namespace morvane
