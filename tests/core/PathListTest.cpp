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

struct CheckCase {
    const char* name;
    const char* list;
    bool valid;
    PathCount count;
};

class CheckPathsCases : public testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override
    {
        files.Add("f1", FILE_ATTRIBUTE_ARCHIVE);
        files.Add("f2", 0);
        files.Add("d", FILE_ATTRIBUTE_DIRECTORY);
        files.Add(" f1", 0);
    }
    FakeFileCalls files;
};

TEST_P(CheckPathsCases, Outcome)
{
    const CheckCase& c = GetParam();
    const PathCheck check = CheckPaths(c.list, files);
    EXPECT_EQ(check.valid, c.valid);
    EXPECT_EQ(check.count, c.count);
}

INSTANTIATE_TEST_SUITE_P(Lists, CheckPathsCases, testing::Values(
    CheckCase{"Empty", "", false, 0},
    CheckCase{"OneFile", "f1", true, 1},
    CheckCase{"OneDirectory", "d", true, 1},
    CheckCase{"TwoFiles", "f1|f2", true, 2},
    CheckCase{"FileAndDirectory", "d|f1|f2", true, 3},
    CheckCase{"LeadingBar", "|f1", false, 1},
    CheckCase{"TrailingBar", "f1|", false, 2},
    CheckCase{"AdjacentBars", "f1||f2", false, 2},
    CheckCase{"LastMissing", "f1|f2|nope", false, 3},
    CheckCase{"FirstMissing", "nope|f1", false, 1},
    CheckCase{"LeadingSpaceIsPartOfThePath", " f1", true, 1},
    CheckCase{"TrailingSpaceIsPartOfThePath", "f1 ", false, 1}),
    [](const auto& info) { return info.param.name; });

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
