#include "EntryGuard.h"

#include <algorithm>

namespace morvane {

EntryGuard::Stripe& EntryGuard::StripeOf(Key key)
{
    const std::uint64_t mixed = (key.entry ^ (key.volume * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return stripes_[(mixed >> 32) % Stripes];
}

bool EntryGuard::Hold(Key key, std::uint64_t since)
{
    Stripe& stripe = StripeOf(key);
    for (;;) {
        {
            const threads::Held hold(stripe.lock);
            // A hold that waited comes after a release later than `since`, so this also
            // tells it to read the entry again.
            if (std::find(stripe.held.begin(), stripe.held.end(), key) == stripe.held.end()) {
                stripe.held.push_back(key);
                return stripe.lastRelease > since;
            }
        }
        threads::Pause(); // another name of the same entry is being changed: rare and short
    }
}

// The tick is taken before the stripe records it, and after the change it ends did all
// it did, so a Tick read later than it comes after that change.
void EntryGuard::Release(Key key)
{
    const std::uint64_t tick = ++ticks_;
    Stripe& stripe = StripeOf(key);
    const threads::Held hold(stripe.lock);
    std::erase(stripe.held, key);
    stripe.lastRelease = std::max(stripe.lastRelease, tick);
}

} // namespace morvane
