#pragma once
// What each platform gives the pool: a lock, a signal one thread sets and another waits
// for, and a thread that runs on its own. Linux builds them on std::thread, Windows on
// what Windows XP offers (linux/WorkerThreads.cpp, win32/WorkerThreads.cpp).

#include <memory>

namespace morvane::threads {

class Lock {
public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void Take();
    void Give();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

// Holds a Lock for its lifetime.
class Held {
public:
    explicit Held(Lock& lock) : lock_(lock) { lock_.Take(); }
    ~Held() { lock_.Give(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Lock& lock_;
};

// Set once, waited for once: a waiter returns when it has been set, however late it
// starts waiting; a wait consumes the setting. Making one throws when the system has
// none to give.
class Signal {
public:
    Signal();
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void Set();
    void Wait();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

// Gives up the processor for a moment, to wait for another thread without a signal.
void Pause();

// Starts a thread that runs entry(argument) and ends on its own; nobody joins it. False
// when the system gives no thread. With `ownDescriptors` (Linux) the thread opens and
// closes its descriptors in a table of its own, which holds nothing of the process's:
// such a thread must call nothing that uses a descriptor it did not open itself.
bool StartThread(void (*entry)(void*), void* argument, bool ownDescriptors);

} // namespace morvane::threads
