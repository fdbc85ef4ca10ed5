// The pool's threads on Linux: std::thread, detached, and a condition variable behind
// each signal.
#include "Threads.h"
#include "WorkerPool.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <linux/close_range.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace morvane {

unsigned UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

namespace threads {

struct Lock::Native {
    std::mutex mutex;
};

Lock::Lock() : native_(std::make_unique<Native>()) {}
Lock::~Lock() = default;
void Lock::Take() { native_->mutex.lock(); }
void Lock::Give() { native_->mutex.unlock(); }

struct Signal::Native {
    std::mutex mutex;
    std::condition_variable changed;
    bool set = false;
};

Signal::Signal() : native_(std::make_unique<Native>()) {}
Signal::~Signal() = default;

void Signal::Set()
{
    const std::lock_guard<std::mutex> hold(native_->mutex);
    native_->set = true;
    native_->changed.notify_one();
}

void Signal::Wait()
{
    std::unique_lock<std::mutex> hold(native_->mutex);
    native_->changed.wait(hold, [this] { return native_->set; });
    native_->set = false;
}

void Pause()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// ThreadSanitizer keeps one table of descriptors for the process: numbers reused in
// tables of their own look to it like races on one descriptor.
#if defined(__SANITIZE_THREAD__)
constexpr bool ThreadSanitized = true;
#else
constexpr bool ThreadSanitized = false;
#endif

// The changes open and close a few descriptors for every path, and many threads at once
// on the process's one table queue on its lock (a third of a spread change's time went
// there). A thread of its own table gets it unshared with nothing in it but the standard
// three, so that it holds open nothing of the process's; where the kernel cannot, it
// shares the process's table as any thread does. Descriptors are therefore named through
// /proc/thread-self, never /proc/self.
bool StartThread(void (*entry)(void*), void* argument, bool ownDescriptors)
{
    try {
        std::thread([entry, argument, ownDescriptors] {
            if (ownDescriptors && !ThreadSanitized)
                (void)syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_UNSHARE);
            entry(argument);
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace threads
} // namespace morvane
