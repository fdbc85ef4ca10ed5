#pragma once
// What the batch look must agree with, on Linux and on Windows alike: the check and the
// merge the window made one path at a time before the look was spread over threads.

#include "AttributeStates.h"
#include "BatchLooks.h"
#include "FileCalls.h"
#include "PathList.h"
#include "core/InOrderFileCalls.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::test {

// Reads `paths` as one list through `calls` and expects the count, the validity and the
// row states that a check and a merge through `oneByOne` give, and, up to the first
// missing path, each path's own look as `expectedLook(path, look)` judges it (it returns
// the look the path should have and the look as compared, so a caller may mask bits).
template <typename ExpectedLook>
void ExpectBatchAgrees(const std::vector<std::string>& paths, PathCalls& calls, PathCalls& oneByOne,
                       const RowStates& shown, ExpectedLook expectedLook)
{
    const PathList list = JoinPaths(paths);
    const PathCheck shownCheck = CheckPaths(list, oneByOne);
    const RowStates shownStates = shownCheck.valid ? MergeStates(list, shownCheck.count, oneByOne, shown) : shown;
    const ListReading reading = ReadList(list, calls, shown);
    EXPECT_EQ(reading.check.valid, shownCheck.valid);
    EXPECT_EQ(reading.check.count, shownCheck.count);
    EXPECT_EQ(reading.states, shownStates);

    const std::vector<std::string_view> views(paths.begin(), paths.end());
    std::vector<PathLook> looks(views.size());
    WalkControl walk;
    calls.LookAll(views, looks, walk);
    for (std::size_t i = 0; i < views.size(); ++i) {
        const auto [want, got] = expectedLook(paths[i], looks[i]);
        ASSERT_EQ(got.kind, want.kind) << "path " << i;
        ASSERT_EQ(got.word, want.word) << "path " << i;
        if (want.kind == EntryKind::Missing)
            break; // the looks after the first missing path do not count
    }
}

} // namespace morvane::test
