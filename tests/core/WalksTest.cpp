// The window's walks as its thread waits for them: progress after a while, Esc, and a
// file system that stops answering, on the gated in-memory file system.

#include "GatedFileCalls.h"
#include "Walks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

using namespace std::chrono_literals;
using S = CheckState;

// The waiting thread as a test scripts it: its clock moves by each pump's bound, a pump
// sleeps until woken (or a moment passes, for the walk's thread to go on), and Esc is
// pressed once `escapeWhen` holds.
class ScriptedWaiter final : public WalkWaiter {
public:
    std::function<bool()> escapeWhen = [] { return false; };
    std::vector<std::string> progress;
    std::vector<bool> holds; // each pump's holdInput
    int ended = 0;

    std::function<void()> Waker() override
    {
        return [wake = wake_] {
            const std::lock_guard<std::mutex> hold(wake->lock);
            wake->woken = true;
            wake->changed.notify_all();
        };
    }
    bool Pump(std::chrono::milliseconds upTo, bool holdInput) override
    {
        holds.push_back(holdInput);
        now_ += upTo;
        if (escapeWhen())
            return true;
        std::unique_lock<std::mutex> hold(wake_->lock);
        wake_->changed.wait_for(hold, 2ms, [&] { return wake_->woken; });
        wake_->woken = false;
        return false;
    }
    void ShowProgress(const std::string& text) override { progress.push_back(text); }
    void EndProgress() override { ++ended; }
    Clock::time_point Now() const override { return now_; }

private:
    struct Wake {
        std::mutex lock;
        std::condition_variable changed;
        bool woken = false;
    };
    std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
    Clock::time_point now_{};
};

TEST(Progress, CountsInGroupsOfThree)
{
    struct Case {
        WalkStage stage;
        std::size_t done, total;
        const char* text;
    };
    for (const Case& c : {Case{WalkStage::Write, 45000, 100000, "Запись: 45 000 из 100 000"},
                          Case{WalkStage::Read, 0, 7, "Чтение: 0 из 7"},
                          Case{WalkStage::Check, 999, 1000, "Проверка: 999 из 1 000"},
                          Case{WalkStage::Read, 1234567, 1000000, "Чтение: 1 234 567 из 1 000 000"}})
        EXPECT_EQ(ProgressText(c.stage, c.done, c.total), c.text);
}

class LiveWalks : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* path : {"a", "b", "c", "d"})
            memory.Add(path, FILE_ATTRIBUTE_ARCHIVE);
    }
    // Esc once a call waits at a gate.
    void EscapeWhenHeld()
    {
        waiter.escapeWhen = [this] { return files.Waiting() > 0; };
    }

    FakeFileCalls memory;
    GatedFileCalls files{memory};
    ScriptedWaiter waiter;
};

TEST_F(LiveWalks, AShortWalkHoldsInputAndShowsNoProgress)
{
    const LiveReading live = ReadListLive("a|b", files, {}, waiter);
    ASSERT_TRUE(live.whole);
    EXPECT_TRUE(live.reading.check.valid);
    EXPECT_EQ(live.reading.states, (RowStates{S::Unchecked, S::Unchecked, S::Unchecked, S::Checked}));
    EXPECT_TRUE(waiter.progress.empty());
    EXPECT_EQ(waiter.ended, 0);
    for (bool hold : waiter.holds)
        EXPECT_TRUE(hold);
}

// A path holding a NUL, which the system's calls would take as the shorter "b", names
// nothing in each walk: neither it nor a path after it is handed to the file calls.
TEST_F(LiveWalks, APathHoldingANulIsNeverAskedAbout)
{
    const std::string list = std::string("a|b") + '\0' + "x|c";
    const RowStates shown{S::Checked, S::Grayed, S::Unchecked, S::Grayed};
    struct Case {
        const char* name;
        std::function<void()> walk;
    };
    const Case cases[] = {
        {"check",
         [&] {
             const LiveCheck live = CheckListLive(list, files, waiter);
             ASSERT_TRUE(live.whole);
             EXPECT_FALSE(live.check.valid);
             EXPECT_EQ(live.check.count, 2u);
         }},
        {"read",
         [&] {
             const LiveReading live = ReadListLive(list, files, shown, waiter);
             ASSERT_TRUE(live.whole);
             EXPECT_FALSE(live.reading.check.valid);
             EXPECT_EQ(live.reading.check.count, 2u);
             EXPECT_EQ(live.reading.states, shown);
         }},
        {"write", [&] { EXPECT_TRUE(ApplyLive(list, 3, 1, S::Checked, files, waiter)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory.calls.clear();
        c.walk();
        ASSERT_FALSE(memory.calls.empty());
        for (const FakeFileCalls::Call& call : memory.calls)
            EXPECT_EQ(call.path, "a") << call.op;
    }
    EXPECT_EQ(memory.Word("a"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(memory.Word("b"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(memory.Word("c"), FILE_ATTRIBUTE_ARCHIVE);
}

// Past ProgressAfter the status tells how far the walk has got and only Esc acts; once
// the walk is let go it ends whole and the progress is taken away.
TEST_F(LiveWalks, ALongWalkShowsProgressThenEndsWhole)
{
    files.Gate("c");
    bool opened = false;
    waiter.escapeWhen = [this, &opened] {
        if (opened)
            return false;
        EXPECT_TRUE(files.AwaitWaiting(1)); // a and b are done by then
        if (waiter.progress.size() >= 3) {
            files.Open();
            opened = true;
        }
        return false;
    };
    const LiveCheck live = CheckListLive("a|b|c|d", files, waiter);
    ASSERT_TRUE(live.whole);
    EXPECT_TRUE(live.check.valid);
    EXPECT_EQ(live.check.count, 4u);
    ASSERT_GE(waiter.progress.size(), 3u);
    EXPECT_EQ(waiter.progress.front(), "Проверка: 2 из 4");
    EXPECT_EQ(waiter.ended, 1);
    ASSERT_GE(waiter.holds.size(), 2u);
    EXPECT_TRUE(waiter.holds.front());
    EXPECT_FALSE(waiter.holds.back()) << "past ProgressAfter only Esc acts";
}

// Esc during each walk gives up on it at once, with a call still held: a check or a read
// is not whole, and a write stops starting paths while what it wrote stays written.
TEST_F(LiveWalks, EscapeGivesUpOnAHeldWalk)
{
    struct Case {
        const char* name;
        std::function<bool()> walk;
    };
    const Case cases[] = {
        {"check", [&] { return CheckListLive("a|b|c|d", files, waiter).whole; }},
        {"read", [&] { return ReadListLive("a|b|c|d", files, {}, waiter).whole; }},
        {"write", [&] { return ApplyLive("a|b|c|d", 4, 1, S::Checked, files, waiter); }},
    };
    for (const Case& c : cases) {
        files.Gate("b");
        EscapeWhenHeld();
        EXPECT_FALSE(c.walk()) << c.name;
        EXPECT_EQ(files.Waiting(), 1) << c.name << ": the held call is left to end on its own";
        files.Open();
        ASSERT_TRUE(files.AwaitWalks()) << c.name;
    }
    EXPECT_EQ(memory.Word("a"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(memory.Word("b"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN) << "the held write ends late";
    EXPECT_EQ(memory.Word("c"), FILE_ATTRIBUTE_ARCHIVE) << "no path is started after Esc";
    EXPECT_EQ(memory.Word("d"), FILE_ATTRIBUTE_ARCHIVE);
}

// A walk held in a call that does not return does not hold the next one: it runs on a
// thread of its own and ends whole, while the first is still held; the first's late
// answer goes into what its walk owns, and nowhere else.
TEST_F(LiveWalks, ASecondWalkRunsWhileTheFirstIsHeld)
{
    memory.Add("stuck", FILE_ATTRIBUTE_HIDDEN);
    files.Gate("stuck");
    EscapeWhenHeld();
    EXPECT_FALSE(ReadListLive("a|stuck|b", files, {}, waiter).whole);

    waiter.escapeWhen = [] { return false; };
    const LiveReading second = ReadListLive("c|d", files, {}, waiter);
    ASSERT_TRUE(second.whole);
    EXPECT_EQ(second.reading.check.count, 2u);
    EXPECT_EQ(files.Waiting(), 1) << "the first walk is still held";
    files.Open();
    EXPECT_TRUE(files.AwaitWalks());
}

// What a walk throws on its own thread reaches the waiting thread, which shows it as the
// toolkit shows any error.
TEST_F(LiveWalks, AnErrorOnTheWalksThreadIsThrownToTheWaitingOne)
{
    const auto fail = [](WalkControl&) { throw std::runtime_error("Нет доступа к диску"); };
    try {
        WaitForWalk(files, WalkStage::Read, 1, waiter, fail);
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Нет доступа к диску");
    }
    EXPECT_TRUE(files.AwaitWalks());
}

// A stop asked for after the walk ended takes nothing away from it.
TEST_F(LiveWalks, EscapeAfterTheEndKeepsTheWalkWhole)
{
    waiter.escapeWhen = [this] { return files.Walks() == 0; };
    EXPECT_TRUE(ApplyLive("a|b", 2, 0, S::Checked, files, waiter));
    EXPECT_EQ(memory.Word("b"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
}

} // namespace
} // namespace morvane::test
