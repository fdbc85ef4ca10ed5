#include "Walks.h"

#include <exception>
#include <memory>
#include <vector>

namespace morvane {
namespace {

const char* StageName(WalkStage stage)
{
    switch (stage) {
    case WalkStage::Check: return "Проверка";
    case WalkStage::Write: return "Запись";
    case WalkStage::Read: break;
    }
    return "Чтение";
}

// Digits in groups of three, a space between them.
std::string Grouped(std::size_t number)
{
    const std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ' ';
        text += digits[i];
    }
    return text;
}

// What the walk's thread leaves for the waiting one.
struct WalkEnd {
    WalkControl control;
    std::atomic<bool> finished{false};
    bool stopped = false; // a stop was asked for before the walk ended: it may not be whole
    std::exception_ptr error;
};

// A list's text, the number of its paths the walk covers and those it asks about, owned
// by the walk over them.
struct OwnedPaths {
    std::string list;
    PathCount count;
    std::vector<std::string_view> paths;
    explicit OwnedPaths(std::string_view text, PathCount covered)
        : list(text), count(covered), paths(PathsToAsk(list, covered))
    {
    }
};

} // namespace

std::string ProgressText(WalkStage stage, std::size_t done, std::size_t total)
{
    return std::string(StageName(stage)) + ": " + Grouped(done) + " из " + Grouped(total);
}

bool WaitForWalk(FileCalls& files, WalkStage stage, std::size_t total, WalkWaiter& waiter,
                 std::function<void(WalkControl&)> walk)
{
    auto end = std::make_shared<WalkEnd>();
    files.StartWalk([end, walk = std::move(walk), wake = waiter.Waker()] {
        try {
            walk(end->control);
        } catch (...) {
            end->error = std::current_exception();
        }
        end->stopped = end->control.Stopped();
        end->finished.store(true, std::memory_order_release);
        wake();
    });
    const WalkWaiter::Clock::time_point start = waiter.Now();
    bool shown = false;
    while (!end->finished.load(std::memory_order_acquire)) {
        const auto elapsed = waiter.Now() - start;
        std::chrono::milliseconds slice = ProgressEvery;
        const bool longWalk = elapsed >= ProgressAfter;
        if (longWalk) {
            waiter.ShowProgress(ProgressText(stage, end->control.done.load(std::memory_order_relaxed), total));
            shown = true;
        } else {
            slice = std::chrono::ceil<std::chrono::milliseconds>(ProgressAfter - elapsed);
        }
        if (waiter.Pump(slice, !longWalk)) {
            end->control.stop.store(true);
            break;
        }
    }
    if (shown)
        waiter.EndProgress();
    if (!end->finished.load(std::memory_order_acquire))
        return false;
    if (end->error)
        std::rethrow_exception(end->error);
    return !end->stopped;
}

LiveCheck CheckListLive(std::string_view list, FileCalls& files, WalkWaiter& waiter)
{
    struct Walk {
        OwnedPaths owned;
        std::vector<EntryKind> kinds;
        explicit Walk(std::string_view text)
            : owned(text, CountPaths(text)), kinds(owned.count, EntryKind::Missing)
        {
        }
    };
    auto walk = std::make_shared<Walk>(list);
    LiveCheck live;
    live.whole = WaitForWalk(files, WalkStage::Check, walk->kinds.size(), waiter, [walk, &files](WalkControl& control) {
        files.CheckAll(walk->owned.paths, std::span(walk->kinds).first(walk->owned.paths.size()), control);
    });
    if (live.whole)
        live.check = CheckOfKinds(walk->kinds);
    return live;
}

LiveReading ReadListLive(std::string_view list, FileCalls& files, RowStates shown, WalkWaiter& waiter)
{
    struct Walk {
        OwnedPaths owned;
        std::vector<PathLook> looks;
        explicit Walk(std::string_view text) : owned(text, CountPaths(text)), looks(owned.count) {}
    };
    auto walk = std::make_shared<Walk>(list);
    LiveReading live{{{}, shown}, false};
    live.whole = WaitForWalk(files, WalkStage::Read, walk->looks.size(), waiter, [walk, &files](WalkControl& control) {
        files.LookAll(walk->owned.paths, std::span(walk->looks).first(walk->owned.paths.size()), control);
    });
    if (live.whole)
        live.reading = FoldLooks(walk->looks, shown);
    return live;
}

bool ApplyLive(std::string_view list, PathCount count, std::size_t position, CheckState state, FileCalls& files,
               WalkWaiter& waiter)
{
    const AttributeWord bit = AttributeTable.at(position).bit;
    const AttributeWord value = state == CheckState::Unchecked ? 0 : bit;
    auto walk = std::make_shared<OwnedPaths>(list, count);
    return WaitForWalk(files, WalkStage::Write, walk->count, waiter, [walk, &files, bit, value](WalkControl& control) {
        files.ChangeAll(walk->paths, bit, value, control);
    });
}

} // namespace morvane
