// The window with N real files listed (Qt's offscreen platform), three ways:
// - Keystroke: one key from the event to the refreshed states on screen. It types the
//   last character of the last path, so the list turns valid and the whole check and
//   refresh run. core_us is the core's share (the walk that checks and reads the
//   same text, timed alone right before and right after, the mean of the two, so the
//   file system's caches are as warm as for the keystroke), toolkit_us the rest (key
//   delivery, the edit box, the display of the outcome, painting). Both shares rest on
//   system calls whose time varies by a percent or two from run to run, so edit_box_us
//   also gives the part spent outside the window's change handler: the key's delivery,
//   the splice, the layout of the slice in view and the paint.
// - Paste: the whole list set into the edit box at once, up to the states shown, as a
//   ratio to the core's own refresh of the same list in the same iteration.
// - PeakRss: a fresh process that shows the window holding N paths reports its peak
//   resident set.

#include "AttributeStates.h"
#include "BenchFiles.h"
#include "FileCalls.h"
#include "PathCalls.h"
#include "PathList.h"
#include "QtBackend.h"
#include "Unit1.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The core's work for a changed text: the one walk that checks and reads the list.
Clock::duration CoreRefresh(const std::string& list)
{
    const auto start = Clock::now();
    benchmark::DoNotOptimize(morvane::ReadList(list, morvane::SystemFileCalls(), morvane::RowStates{}));
    return Clock::now() - start;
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
    Clock::duration inHandler{};
    const TNotifyEvent handler = form.edit1->OnChange;
    form.edit1->OnChange = [&](TObject* sender) {
        const auto start = Clock::now();
        handler(sender);
        inHandler += Clock::now() - start;
    };

    double core = 0, total = 0, handled = 0;
    for (auto _ : state) {
        form.edit1->SetText(withoutLast); // untimed: the list is one character short, invalid
        QTest::keyClick(edit, Qt::Key_End);
        QApplication::processEvents();
        const Clock::duration coreBefore = CoreRefresh(files.list);

        inHandler = {};
        const auto start = Clock::now();
        QTest::keyClick(edit, last.toLatin1());
        QApplication::processEvents(); // the repaint of what changed
        const auto typed = Clock::now();
        if (!form.attrChange->Enabled())
            state.SkipWithError("the keystroke did not make the list valid");

        state.SetIterationTime(Seconds(typed - start));
        total += Seconds(typed - start);
        handled += Seconds(inHandler);
        core += Seconds(coreBefore + CoreRefresh(files.list)) / 2;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["edit_box_us"] = 1e6 * (total - handled) / n;
    state.counters["core_us"] = 1e6 * core / n;
    state.counters["toolkit_us"] = 1e6 * (total - core) / n;
    state.counters["paths"] = static_cast<double>(state.range(0));
}

void BM_Paste(benchmark::State& state)
{
    const morvane::bench::FileSet& files = morvane::bench::Files(static_cast<int>(state.range(0)), ".k");
    qtbackend::QtBackend backend;
    TForm1 form(nullptr);
    form.Show();
    QApplication::processEvents();

    double core = 0, total = 0;
    for (auto _ : state) {
        form.edit1->SetText(""); // untimed
        QApplication::processEvents();

        const auto start = Clock::now();
        form.edit1->SetText(files.list);
        QApplication::processEvents();
        const auto shown = Clock::now();
        if (!form.attrChange->Enabled())
            state.SkipWithError("the pasted list is not valid");

        state.SetIterationTime(Seconds(shown - start));
        total += Seconds(shown - start);
        core += Seconds(CoreRefresh(files.list));
    }
    state.counters["ratio"] = total / core;
    state.counters["core_us"] = 1e6 * core / static_cast<double>(state.iterations());
    state.counters["paths"] = static_cast<double>(state.range(0));
}

constexpr const char* PeakRssFlag = "--peak-rss-of-window";

void BM_PeakRss(benchmark::State& state)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' " + PeakRssFlag + " " + std::to_string(state.range(0));
    double megabytes = 0;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        long kilobytes = 0;
        if (!child || std::fscanf(child, "%ld", &kilobytes) != 1 || pclose(child) != 0 || kilobytes <= 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        megabytes = kilobytes / 1024.0;
    }
    state.counters["peak_rss_mb"] = megabytes;
    state.counters["paths"] = static_cast<double>(state.range(0));
}

// In the measuring process: the window shows N paths, with their states, and the
// process prints its peak resident set in kilobytes.
int ReportPeakRss(int argc, char** argv, int paths)
{
    QApplication app(argc, argv);
    const morvane::bench::FileSet& files = morvane::bench::Files(paths, ".k");
    qtbackend::QtBackend backend;
    TForm1 form(nullptr);
    form.Show();
    form.edit1->SetText(files.list);
    QTest::keyClick(qtbackend::QtBackend::WidgetOf(*form.edit1), Qt::Key_End);
    QApplication::processEvents();
    if (!form.attrChange->Enabled())
        return 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 10000, 65535, 100000})
        b->Arg(n);
}

// A few iterations even at 100,000 paths, so that the split is not one sample's.
BENCHMARK(BM_Keystroke)->Apply(Sizes)->UseManualTime()->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Apply(Sizes)->UseManualTime()->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRss)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], PeakRssFlag) == 0)
        return ReportPeakRss(argc, argv, std::stoi(argv[2]));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
