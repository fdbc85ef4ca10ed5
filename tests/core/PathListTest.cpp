#include "FakeFileCalls.h"
#include "PathList.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace morvane;
using morvane::test::FakeFileCalls;

namespace {

std::vector<std::string> Split(std::string_view list)
{
    std::vector<std::string> paths;
    ForEachPath(list, CountPaths(list), [&](std::string_view p) { paths.emplace_back(p); });
    return paths;
}

} // namespace

TEST(PathList, TakeFirstPathDetachesUpToTheFirstBar)
{
    std::string_view list = "a|b|c";
    std::string_view path;
    TakeFirstPath(list, path);
    EXPECT_EQ(path, "a");
    EXPECT_EQ(list, "b|c");

    std::string_view single = "only";
    TakeFirstPath(single, path);
    EXPECT_EQ(path, "only");
    EXPECT_EQ(single, "only") << "a list without a bar stays as it was";
}

struct SplitCase {
    const char* list;
    std::vector<std::string> paths;
};

class PathListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(PathListSplit, CountsAndHandsOutEveryPathInOrder)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(CountPaths(c.list), c.paths.size());
    EXPECT_EQ(Split(c.list), c.paths);
    if (!c.paths.empty()) {
        EXPECT_EQ(JoinPaths(c.paths), c.list) << "join is the inverse of the split";
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, PathListSplit, testing::Values(
    SplitCase{"", {}},
    SplitCase{"a", {"a"}},
    SplitCase{"a|b|c", {"a", "b", "c"}},
    SplitCase{"|a", {"", "a"}},
    SplitCase{"a|", {"a", ""}},
    SplitCase{"a||b", {"a", "", "b"}},
    SplitCase{"|", {"", ""}},
    SplitCase{" a | b ", {" a ", " b "}},
    SplitCase{"/tmp/Файл.txt|C:\\x", {"/tmp/Файл.txt", "C:\\x"}}));

TEST(PathList, JoinOfOnePathHasNoBar)
{
    EXPECT_EQ(JoinPaths(std::vector<std::string>{"/x/y"}), "/x/y");
    EXPECT_EQ(JoinPaths(std::vector<std::string>{}), "");
    EXPECT_EQ(JoinPaths(std::vector<std::string>{"", "b"}), "|b") << "an empty first path still gets its bar";
}

TEST(PathList, CountIsExactBeyondSixteenBits)
{
    std::string list(65536, '|'); // 65,537 empty paths
    EXPECT_EQ(CountPaths(list), 65537u);
    std::size_t seen = 0;
    ForEachPath(list, CountPaths(list), [&](std::string_view p) { seen += p.empty(); });
    EXPECT_EQ(seen, 65537u);
}

TEST(PathList, StatusTexts)
{
    EXPECT_EQ(StatusText({true, 3}), "3 файл(ов)");
    EXPECT_EQ(StatusText({true, 65537}), "65537 файл(ов)");
    EXPECT_EQ(StatusText({false, 2}), "Файлы не указаны или указаны не верно");
    EXPECT_EQ(StatusText({true, 0}), "Файлы не указаны или указаны не верно");
}

// CheckPaths' outcomes on lists of files, folders and missing names are shared cases
// (ListCases.h) over these calls and real files; here only the order it asks in.
TEST(CheckPaths, FileTestComesFirstAndTheWalkStopsAtTheFirstInvalidPath)
{
    FakeFileCalls files;
    files.Add("f", 0);
    files.Add("d", FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CheckPaths("f|d|nope|f", files).valid);
    const std::vector<FakeFileCalls::Call> expected{
        {"file", "f"},
        {"file", "d"}, {"dir", "d"},
        {"file", "nope"}, {"dir", "nope"},
    };
    EXPECT_EQ(files.calls, expected);
}
