// The edit box's text both ways, as every change of it converts: the path list's bytes
// to Qt's text and back, with the lossless conversion the backend uses against Qt's own
// UTF-8 conversion, which loses bytes that are not UTF-8. The list is N paths of the
// shape the other benchmarks use, all ASCII, or with one Cyrillic name in ten.

#include "PathList.h"
#include "QtPeer.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string List(int n, bool cyrillic)
{
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i)
        paths.push_back("/tmp/morvane-bench-Ab12Cd/" + std::string(cyrillic && i % 10 == 0 ? "файл-" : "file-")
                        + std::to_string(i) + ".txt");
    return morvane::JoinPaths(paths);
}

template <class ToText, class FromText>
void RoundTrip(benchmark::State& state, ToText toText, FromText fromText)
{
    const std::string list = List(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        const QString text = toText(list);
        benchmark::DoNotOptimize(fromText(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(list.size()));
}

void BM_Lossless(benchmark::State& state)
{
    RoundTrip(state, qtbackend::ToQString, qtbackend::FromQString);
}

void BM_QtUtf8(benchmark::State& state)
{
    RoundTrip(
        state, [](const std::string& list) { return QString::fromUtf8(list.data(), qsizetype(list.size())); },
        [](const QString& text) { return text.toUtf8().toStdString(); });
}

BENCHMARK(BM_Lossless)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtUtf8)->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
