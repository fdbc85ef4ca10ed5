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

// Merging and applying over lists of paths are shared cases (ListCases.h) over these
// calls and real files; here only what the call record shows.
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
