// The guard that keeps two changes off one entry: a second hold of a held key waits for
// its release, other keys never wait, and a hold tells whether a change ended since the
// caller's look. The changes through the pool cannot show a missing wait on demand (the
// race is rarely met); these cases show it every time.
#include "EntryGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace morvane::test {
namespace {

constexpr EntryGuard::Key File{7, 1234}, OtherFile{7, 1235}, OtherVolume{8, 1234};

TEST(EntryGuard, SecondHoldOfAKeyWaitsForItsRelease)
{
    EntryGuard guard;
    const std::uint64_t since = guard.Tick();
    ASSERT_FALSE(guard.Hold(File, since));
    std::atomic<bool> entered{false};
    bool stale = false;
    std::thread second([&] {
        stale = guard.Hold(File, since);
        entered = true;
        guard.Release(File);
    });
    // A guard that let the second hold through would do so within microseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered) << "the second change of one entry went ahead while the first held it";
    guard.Release(File);
    second.join();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(stale) << "a hold that waited must read the entry again";
}

TEST(EntryGuard, OtherKeysDoNotWait)
{
    EntryGuard guard;
    ASSERT_FALSE(guard.Hold(File, guard.Tick()));
    // On this thread: a hold that waited for File would never return.
    EXPECT_FALSE(guard.Hold(OtherFile, guard.Tick()));
    EXPECT_FALSE(guard.Hold(OtherVolume, guard.Tick()));
    guard.Release(OtherVolume);
    guard.Release(OtherFile);
    guard.Release(File);
}

TEST(EntryGuard, HoldTellsWhetherAChangeEndedSinceTheLook)
{
    EntryGuard guard;
    const std::uint64_t before = guard.Tick();
    ASSERT_FALSE(guard.Hold(File, before));
    guard.Release(File);
    EXPECT_TRUE(guard.Hold(File, before)) << "a change of the entry ended after the look";
    guard.Release(File);
    EXPECT_FALSE(guard.Hold(File, guard.Tick())) << "nothing ended after this look";
    guard.Release(File);
}

} // namespace
} // namespace morvane::test
