// The pool's threads on Windows, with what Windows XP offers: CreateThread with a small
// stack, a critical section for the lock and an auto-reset event behind each signal.
// The events' set and wait order every write around them.
#include "Threads.h"
#include "WorkerPool.h"

#include <windows.h>

#include <stdexcept>

namespace morvane {

unsigned UsableProcessors()
{
    SYSTEM_INFO system {};
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors;
}

namespace threads {

struct Lock::Native {
    CRITICAL_SECTION section;
    Native() { InitializeCriticalSection(&section); }
    ~Native() { DeleteCriticalSection(&section); }
};

Lock::Lock() : native_(std::make_unique<Native>()) {}
Lock::~Lock() = default;
void Lock::Take() { EnterCriticalSection(&native_->section); }
void Lock::Give() { LeaveCriticalSection(&native_->section); }

// A system out of events gives no signal rather than one whose wait returns at once,
// which would let a job's caller go on while its workers still run.
struct Signal::Native {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    Native()
    {
        if (!event)
            throw std::runtime_error("CreateEventW: no event to make");
    }
    ~Native() { CloseHandle(event); }
};

Signal::Signal() : native_(std::make_unique<Native>()) {}
Signal::~Signal() = default;
void Signal::Set() { SetEvent(native_->event); }
void Signal::Wait() { WaitForSingleObject(native_->event, INFINITE); }

void Pause()
{
    Sleep(1);
}

namespace {

struct Start {
    void (*entry)(void*);
    void* argument;
};

DWORD WINAPI Begin(void* parameter)
{
    const Start start = *static_cast<Start*>(parameter);
    delete static_cast<Start*>(parameter);
    start.entry(start.argument);
    return 0;
}

} // namespace

bool StartThread(void (*entry)(void*), void* argument, bool)
{
    auto* start = new Start{entry, argument};
    // A walk needs little stack: a small reservation keeps many threads cheap in a 32-bit
    // address space.
    HANDLE thread = CreateThread(nullptr, 256 * 1024, Begin, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        delete start;
        return false;
    }
    CloseHandle(thread);
    return true;
}

} // namespace threads
} // namespace morvane
