// One keystroke in the edit box, from the key event to the refreshed states on
// screen, with N real files listed (Qt's offscreen platform). The keystroke types
// the last character of the last path, so the list turns valid and the whole check
// and refresh run. Counters per keystroke: core_us is the core's share (its two
// checks and the merge over the same text, timed alone right after), toolkit_us the rest
// (key delivery, the edit box, the display of the outcome, painting).

#include "AttributeStates.h"
#include "BenchFiles.h"
#include "FileCalls.h"
#include "PathList.h"
#include "QtBackend.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_Keystroke(benchmark::State& state)
{
    // The last name ends in a letter, which the keystroke types.
    const morvane::bench::FileSet& files = morvane::bench::Files(static_cast<int>(state.range(0)), ".k");
    const std::string withoutLast = files.list.substr(0, files.list.size() - 1);
    const QChar last = QChar::fromLatin1(files.list.back());

    qtbackend::QtBackend backend;
    TForm1 form(nullptr);
    form.Show();
    QWidget* edit = qtbackend::QtBackend::WidgetOf(*form.edit1);
    QApplication::processEvents();

    double core = 0, total = 0;
    for (auto _ : state) {
        form.edit1->SetText(withoutLast); // untimed: the list is one character short, invalid
        QApplication::processEvents();

        const auto start = Clock::now();
        QTest::keyClick(edit, last.toLatin1());
        QApplication::processEvents(); // the repaint of what changed
        const auto typed = Clock::now();
        if (!form.attrChange->Enabled())
            state.SkipWithError("the keystroke did not make the list valid");

        // The core's part of the same keystroke, alone: the check of the change, the
        // check at the head of the refresh, and the merge.
        const auto coreStart = Clock::now();
        benchmark::DoNotOptimize(morvane::CheckPaths(files.list, morvane::SystemFileCalls()));
        const morvane::PathCheck check = morvane::CheckPaths(files.list, morvane::SystemFileCalls());
        benchmark::DoNotOptimize(
            morvane::MergeStates(files.list, check.count, morvane::SystemFileCalls(), morvane::RowStates{}));
        const auto coreEnd = Clock::now();

        state.SetIterationTime(Seconds(typed - start));
        total += Seconds(typed - start);
        core += Seconds(coreEnd - coreStart);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["core_us"] = 1e6 * core / n;
    state.counters["toolkit_us"] = 1e6 * (total - core) / n;
    state.counters["paths"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
