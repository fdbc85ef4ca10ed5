#include "WorkerPool.h"

#include <algorithm>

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

} // namespace morvane
