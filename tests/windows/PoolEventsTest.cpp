// The pool when Windows has no more events to give: the program's import of CreateEventW
// is pointed at a stand-in that makes only the first few. A job still does every item
// once, on the threads whose signals could be made, and returns only when they are done.
#include "WorkerPool.h"
#include "ImportSlots.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

using morvane::test::Redirect;

using CreateEventCall = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCWSTR);
CreateEventCall realCreateEvent = nullptr;
std::atomic<int> eventsLeft{0};

HANDLE WINAPI FewEvents(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial, LPCWSTR name)
{
    if (eventsLeft.fetch_sub(1) <= 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    return realCreateEvent(security, manual, initial, name);
}

struct EventsCase {
    const char* label;
    int events;                 // the events the system still gives the job
    std::size_t threadsAtMost;  // the threads that may take part, the caller included
};

TEST(PoolWithoutEvents, EveryItemOnceOnTheThreadsItCouldWake)
{
    // One event for the job's end, then one for each helper it starts.
    const EventsCase cases[] = {
        {"none: the caller does the whole job", 0, 1},
        {"only the job's end: no helper can be woken", 1, 1},
        {"the end and two helpers", 3, 3},
    };
    realCreateEvent = &CreateEventW;
    for (const EventsCase& c : cases) {
        SCOPED_TRACE(c.label);
        morvane::WorkerPool pool(8); // its own signal made while events are plenty
        constexpr std::size_t count = 2000;
        std::vector<std::atomic<int>> seen(count);
        std::mutex lock;
        std::set<unsigned> threads;
        eventsLeft = c.events;
        ASSERT_GT(Redirect(reinterpret_cast<void*>(realCreateEvent), reinterpret_cast<void*>(&FewEvents)), 0);
        pool.Run(count, 1, [&](unsigned thread, std::size_t begin, std::size_t end) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                threads.insert(thread);
            }
            Sleep(0); // lets the helpers that could start take their share
            for (std::size_t i = begin; i < end; ++i)
                ++seen[i];
        });
        Redirect(reinterpret_cast<void*>(&FewEvents), reinterpret_cast<void*>(realCreateEvent));
        std::size_t once = 0;
        for (const std::atomic<int>& n : seen)
            once += n == 1;
        EXPECT_EQ(once, count);
        EXPECT_LE(threads.size(), c.threadsAtMost);
        EXPECT_LT(*threads.rbegin(), c.threadsAtMost);
    }
}

} // namespace
