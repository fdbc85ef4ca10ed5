#pragma once
// The window's walks over its list: the check, the read and a click's write run on a
// thread of the file calls' own while the window's thread waits for them, painting and
// watching for Esc. Every walk owns what it reads and writes, jointly with the thread
// that waits, so one given up on (stopped, or held by a call that never returns) can end
// late and harm nothing: its answer is thrown away.

#include "AttributeStates.h"
#include "FileCalls.h"
#include "PathList.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

enum class WalkStage : std::uint8_t { Check, Write, Read };

// How long a walk runs before the window says how far it has got, and how often then.
inline constexpr std::chrono::milliseconds ProgressAfter{300};
inline constexpr std::chrono::milliseconds ProgressEvery{100};

// The status line of a check or read stopped by Esc.
inline constexpr std::string_view StoppedText = "Чтение прервано";

// "Запись: 45 000 из 100 000": the stage, the paths done and all of them.
std::string ProgressText(WalkStage stage, std::size_t done, std::size_t total);

// What the waiting thread does while a walk runs: the window pumps its events and shows
// progress; tests script it.
class WalkWaiter {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~WalkWaiter() = default;
    // A call that ends the current Pump early, safe from any thread at any time, also
    // after the waiter is gone.
    virtual std::function<void()> Waker() = 0;
    // Lets the window paint, for at most `upTo` or until woken. With `holdInput` the user's
    // input waits in its queue, in order, for after the walk; without, only Esc acts and
    // the rest is dropped. True when Esc was pressed.
    virtual bool Pump(std::chrono::milliseconds upTo, bool holdInput) = 0;
    // Shows how far the walk has got; EndProgress follows once a walk showed any.
    virtual void ShowProgress(const std::string& text) = 0;
    virtual void EndProgress() = 0;
    virtual Clock::time_point Now() const { return Clock::now(); }
};

// Runs walk(control) through files.StartWalk and waits for it as the window does: the
// user's input held until ProgressAfter, so that typing into a short walk loses nothing;
// from then on the progress of `stage` out of `total` paths, every ProgressEvery, and of
// the input only Esc, which asks the walk to stop and gives up on it at once. True when
// the walk ended whole.
// `walk` must own what it uses. An exception from it is thrown here.
bool WaitForWalk(FileCalls& files, WalkStage stage, std::size_t total, WalkWaiter& waiter,
                 std::function<void(WalkControl&)> walk);

// CheckPaths over a batch check, spread as the file calls spread it, waited for.
struct LiveCheck {
    PathCheck check;
    bool whole = false;
};
LiveCheck CheckListLive(std::string_view list, FileCalls& files, WalkWaiter& waiter);

// ReadList, waited for.
struct LiveReading {
    ListReading reading;
    bool whole = false;
};
LiveReading ReadListLive(std::string_view list, FileCalls& files, RowStates shown, WalkWaiter& waiter);

// ApplyToPaths over a batch change, waited for; false when Esc stopped it, and what was
// written stays written.
bool ApplyLive(std::string_view list, PathCount count, std::size_t position, CheckState state, FileCalls& files,
               WalkWaiter& waiter);

} // namespace morvane
