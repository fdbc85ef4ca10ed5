// The core's operations on N real files, each against the floor that any tool pays on
// one thread: one stat and one getxattr per path. Each walk is timed spread over the
// system's threads, as the window makes it, and on one thread. Ends with one line per
// operation and N: "refresh N=65535 ratio=0.12 ns/path=..." (ratio = operation time /
// floor time), and the number of threads the system's file calls spread a walk over.

#include "AttributeStates.h"
#include "BatchLooks.h"
#include "BenchFiles.h"
#include "FileCalls.h"
#include "PathList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>

using namespace morvane;
using morvane::bench::Files;

namespace {

void Floor(benchmark::State& state)
{
    const PathList& list = Files(static_cast<int>(state.range(0))).list;
    char value[256];
    for (auto _ : state) {
        ForEachPath(list, CountPaths(list), [&](std::string_view path) {
            const std::string p(path);
            struct stat st;
            benchmark::DoNotOptimize(stat(p.c_str(), &st));
            benchmark::DoNotOptimize(getxattr(p.c_str(), "user.DOSATTRIB", value, sizeof value));
        });
    }
}

// The check with every path on the calling thread, one after another.
void Check(benchmark::State& state)
{
    static const std::unique_ptr<PathCalls> files = MakeSystemFileCalls({1, 0});
    const PathList& list = Files(static_cast<int>(state.range(0))).list;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPaths(list, *files));
}

// The check as the window makes it: one batch check of the list's paths, spread over the
// system's threads.
void CheckSpread(benchmark::State& state)
{
    const PathList& list = Files(static_cast<int>(state.range(0))).list;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPaths(list, SystemFileCalls()));
}

// What the window's refresh costs: one walk that checks the list and merges its words; a
// list found invalid takes the checked mark off the rows.
RowStates Refresh(std::string_view list, PathCalls& files, RowStates shown)
{
    const ListReading reading = ReadList(list, files, shown);
    return reading.check.valid ? reading.states : ClearChecks(shown);
}

// An edit of the list: the same walk, whose states show only when the list is valid.
void EditRefreshWith(benchmark::State& state, PathCalls& files)
{
    const PathList& list = Files(static_cast<int>(state.range(0))).list;
    RowStates shown{};
    for (auto _ : state) {
        const ListReading reading = ReadList(list, files, shown);
        if (reading.check.valid)
            shown = reading.states;
        benchmark::DoNotOptimize(shown);
    }
}

// As the window does it, spread over the system's threads.
void EditRefresh(benchmark::State& state)
{
    EditRefreshWith(state, SystemFileCalls());
}

// Every look on the calling thread.
void EditRefreshOneThread(benchmark::State& state)
{
    static const std::unique_ptr<PathCalls> files = MakeSystemFileCalls({1, 0});
    EditRefreshWith(state, *files);
}

// One click on Hidden: check, write every path, refresh. Alternates set and clear
// so that every iteration really writes.
void ApplyRefreshWith(benchmark::State& state, PathCalls& files)
{
    const PathList& list = Files(static_cast<int>(state.range(0))).list;
    RowStates shown{};
    bool hidden = false;
    for (auto _ : state) {
        hidden = !hidden;
        const PathCheck check = CheckPaths(list, files);
        ApplyToPaths(list, check.count, 1, hidden ? CheckState::Checked : CheckState::Unchecked, files);
        shown = Refresh(list, files, shown);
        benchmark::DoNotOptimize(shown);
    }
}

// As the window does it: the check, the writes and the read back, each spread over the
// system's threads.
void ApplyRefresh(benchmark::State& state)
{
    ApplyRefreshWith(state, SystemFileCalls());
}

// Every call of the click on the calling thread.
void ApplyRefreshOneThread(benchmark::State& state)
{
    static const std::unique_ptr<PathCalls> files = MakeSystemFileCalls({1, 0});
    ApplyRefreshWith(state, *files);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

// The refresh also at the longest lists a user is likely to give.
void RefreshSizes(benchmark::internal::Benchmark* b)
{
    Sizes(b);
    b->Arg(200000);
}

BENCHMARK(Floor)->Apply(RefreshSizes);
BENCHMARK(Check)->Apply(Sizes);
BENCHMARK(CheckSpread)->Apply(Sizes);
BENCHMARK(EditRefreshOneThread)->Apply(RefreshSizes);
BENCHMARK(EditRefresh)->Apply(RefreshSizes);
BENCHMARK(ApplyRefreshOneThread)->Apply(Sizes);
BENCHMARK(ApplyRefresh)->Apply(Sizes);

// Keeps each run's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const long n = std::stol(run.run_name.args);
            times[{name, n}] = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<std::pair<std::string, long>, double> times; // nanoseconds per iteration
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::pair<const char*, const char*> names[] = {{"Check", "check-one-thread"},
                                                         {"CheckSpread", "check"},
                                                         {"EditRefreshOneThread", "refresh-one-thread"},
                                                         {"EditRefresh", "refresh"},
                                                         {"ApplyRefreshOneThread", "apply-one-thread"},
                                                         {"ApplyRefresh", "apply"}};
    std::printf("\nsummary (ratio = time / floor of one stat and one getxattr per path, on one thread)\n");
    std::printf("threads=%u from %zu paths\n", DefaultReadSpread().threads, DefaultReadSpread().fromPaths);
    for (const auto& [function, label] : names) {
        for (long n : {1000L, 10000L, 65535L, 200000L}) {
            const auto op = reporter.times.find({function, n});
            const auto floor = reporter.times.find({"Floor", n});
            if (op == reporter.times.end() || floor == reporter.times.end())
                continue;
            std::printf("%s N=%ld ratio=%.2f ns/path=%.0f\n", label, n, op->second / floor->second,
                        op->second / static_cast<double>(n));
        }
    }
    return 0;
}
