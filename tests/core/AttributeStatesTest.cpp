#include "AttributeStates.h"
#include "FakeFileCalls.h"

#include <gtest/gtest.h>

using namespace morvane;
using morvane::test::FakeFileCalls;
using S = CheckState;

TEST(AttributeTable, RowsCaptionsAndBits)
{
    ASSERT_EQ(AttributeTable.size(), 4u);
    EXPECT_EQ(AttributeTable[0].caption, "Системный");
    EXPECT_EQ(AttributeTable[0].bit, 0x4u);
    EXPECT_EQ(AttributeTable[1].caption, "Скрытый");
    EXPECT_EQ(AttributeTable[1].bit, 0x2u);
    EXPECT_EQ(AttributeTable[2].caption, "Только для чтения");
    EXPECT_EQ(AttributeTable[2].bit, 0x1u);
    EXPECT_EQ(AttributeTable[3].caption, "Архивный");
    EXPECT_EQ(AttributeTable[3].bit, 0x20u);
}

struct MergeCase {
    bool first;
    bool bit;
    S current;
    S expected;
};

class MergeTable : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, Row)
{
    const MergeCase& c = GetParam();
    EXPECT_EQ(MergeState(c.current, c.bit, c.first), c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllRows, MergeTable, testing::Values(
    MergeCase{true, true, S::Unchecked, S::Checked},
    MergeCase{true, true, S::Checked, S::Checked},
    MergeCase{true, true, S::Grayed, S::Checked},
    MergeCase{true, false, S::Unchecked, S::Unchecked},
    MergeCase{true, false, S::Checked, S::Unchecked},
    MergeCase{true, false, S::Grayed, S::Unchecked},
    MergeCase{false, true, S::Checked, S::Checked},
    MergeCase{false, true, S::Unchecked, S::Grayed},
    MergeCase{false, true, S::Grayed, S::Grayed},
    MergeCase{false, false, S::Checked, S::Grayed},
    MergeCase{false, false, S::Unchecked, S::Unchecked},
    MergeCase{false, false, S::Grayed, S::Grayed}));

class MergeStatesOnFiles : public testing::Test {
protected:
    void SetUp() override
    {
        files.Add("archive", FILE_ATTRIBUTE_ARCHIVE);
        files.Add("ro", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        files.Add("hidden1", FILE_ATTRIBUTE_HIDDEN);
        files.Add("hidden2", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        files.Add("dir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
        files.AddUnreadable("locked");
    }
    RowStates Merge(std::string_view list, RowStates shown = {S::Grayed, S::Grayed, S::Grayed, S::Grayed})
    {
        return MergeStates(list, CountPaths(list), files, shown);
    }
    FakeFileCalls files;
};

TEST_F(MergeStatesOnFiles, FoldsEveryPath)
{
    EXPECT_EQ(Merge("archive"), (RowStates{S::Unchecked, S::Unchecked, S::Unchecked, S::Checked}));
    EXPECT_EQ(Merge("archive|ro"), (RowStates{S::Unchecked, S::Unchecked, S::Grayed, S::Checked}));
    EXPECT_EQ(Merge("hidden1|hidden2"), (RowStates{S::Grayed, S::Checked, S::Unchecked, S::Unchecked}));
    EXPECT_EQ(Merge("hidden2|hidden1"), (RowStates{S::Grayed, S::Checked, S::Unchecked, S::Unchecked}));
    EXPECT_EQ(Merge("dir|hidden1"), (RowStates{S::Unchecked, S::Checked, S::Unchecked, S::Unchecked}));
}

TEST_F(MergeStatesOnFiles, UnreadablePathsAreLeftOut)
{
    EXPECT_EQ(Merge("locked|archive"), (RowStates{S::Unchecked, S::Unchecked, S::Unchecked, S::Checked}))
        << "the first readable path sets the rows afresh";
    EXPECT_EQ(Merge("archive|locked|ro"), (RowStates{S::Unchecked, S::Unchecked, S::Grayed, S::Checked}));
    const RowStates shown{S::Checked, S::Unchecked, S::Grayed, S::Checked};
    EXPECT_EQ(Merge("locked", shown), shown) << "nothing readable leaves the rows as shown";
}

TEST(ApplyToPaths, WritesTheShownStateToEveryPathAndKeepsOtherBits)
{
    FakeFileCalls files;
    files.Add("a", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    files.Add("b", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
    files.Add("d", FILE_ATTRIBUTE_DIRECTORY);
    const std::string list = "a|b|d";

    ApplyToPaths(list, 3, 1, S::Checked, files); // Hidden
    EXPECT_EQ(files.Word("a"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(files.Word("b"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(files.Word("d"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

    ApplyToPaths(list, 3, 2, S::Unchecked, files); // Read-only
    EXPECT_EQ(files.Word("a"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);

    ApplyToPaths(list, 3, 0, S::Grayed, files); // System, mixed: set on all
    for (const char* p : {"a", "b", "d"})
        EXPECT_TRUE(files.Word(p) & FILE_ATTRIBUTE_SYSTEM) << p;
    EXPECT_EQ(MergeStates(list, 3, files, {})[0], S::Checked);
}

TEST(ApplyToPaths, NeverWritesAWordThatCouldNotBeRead)
{
    FakeFileCalls files;
    files.Add("a", 0);
    files.AddUnreadable("locked");
    ApplyToPaths("a|locked", 2, 3, S::Checked, files);
    EXPECT_EQ(files.Word("a"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(files.Word("locked"), INVALID_FILE_ATTRIBUTES);
    const std::vector<FakeFileCalls::Call> expected{{"change", "a"}, {"change", "locked"}};
    EXPECT_EQ(files.calls, expected);
}

TEST(ClearChecks, OnlyCheckedRowsChange)
{
    EXPECT_EQ(ClearChecks({S::Checked, S::Grayed, S::Unchecked, S::Checked}),
              (RowStates{S::Unchecked, S::Grayed, S::Unchecked, S::Unchecked}));
}
