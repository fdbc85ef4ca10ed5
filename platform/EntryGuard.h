#pragma once
// Keeps two threads from changing one entry at once, whatever names a list gives it (hard
// links, a path listed twice, a folder and `folder/.`): each change holds its entry's key
// (device and inode on Linux, volume serial and file index on Windows), taken once the
// entry is pinned. A change that lends itself a mode bit and takes it back again would
// otherwise see another's lending as the entry's own mode and leave the bit set.
// Keys spread over stripes, each with its own lock, so changes of different entries
// hardly meet; a change of a key already held waits, and only for that key.

#include "Threads.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace morvane {

class EntryGuard {
public:
    struct Key {
        std::uint64_t volume = 0, entry = 0;
        bool operator==(const Key&) const = default;
    };

    // Read before the look at the entry that gives the key and the state a change goes by.
    std::uint64_t Tick() const { return ticks_.load(); }
    // Holds `key`, waiting while another change holds it. True when a change of an entry
    // of the same stripe ended after `since`, so what was read of this one before Hold
    // may be stale and is to be read again.
    bool Hold(Key key, std::uint64_t since);
    void Release(Key key);

private:
    struct Stripe {
        threads::Lock lock;
        std::vector<Key> held;
        std::uint64_t lastRelease = 0;
    };
    Stripe& StripeOf(Key key);

    static constexpr std::size_t Stripes = 64;
    std::array<Stripe, Stripes> stripes_;
    std::atomic<std::uint64_t> ticks_{0};
};

// Holds an entry's key for its lifetime.
class HeldEntry {
public:
    HeldEntry(EntryGuard& guard, EntryGuard::Key key, std::uint64_t since)
        : guard_(guard), key_(key), stale_(guard.Hold(key, since))
    {
    }
    ~HeldEntry() { guard_.Release(key_); }
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;
    bool Stale() const { return stale_; }

private:
    EntryGuard& guard_;
    const EntryGuard::Key key_;
    const bool stale_;
};

} // namespace morvane
