#pragma once
// The path-list checks, merged states and writes of the core, as one set of case tables
// run over any file calls. A world makes named entries holding given words and gives each
// name's path; the in-memory world (core_tests) and the real-file one (core_disk_tests)
// both run every case here.
//
// A world has:
//   bool File(const std::string& name, AttributeWord word);   // false when it cannot
//   bool Folder(const std::string& name, AttributeWord word); // word without Directory
//   bool Unreadable(const std::string& name);  // a file whose word cannot be read
//   std::string Path(const std::string& name) const;
//   FileCalls& Calls();

#include "AttributeStates.h"
#include "FileCalls.h"
#include "PathList.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

inline constexpr AttributeWord R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                               D = FILE_ATTRIBUTE_DIRECTORY, A = FILE_ATTRIBUTE_ARCHIVE;

// `names`, a list of entry names joined by '|', as a list of the world's paths; empty
// names stay empty.
template <class World>
std::string ListOf(const World& world, std::string_view names)
{
    std::string list;
    for (bool first = true;; first = false) {
        const std::size_t bar = names.find('|');
        const std::string name(names.substr(0, bar));
        if (!first)
            list += '|';
        if (!name.empty())
            list += world.Path(name);
        if (bar == std::string_view::npos)
            return list;
        names.remove_prefix(bar + 1);
    }
}

template <class World>
class ListCases : public testing::Test {
protected:
    std::string List(std::string_view names) const { return ListOf(world, names); }
    AttributeWord Word(const std::string& name) { return world.Calls().GetAttributes(world.Path(name)); }

    World world;
};

TYPED_TEST_SUITE_P(ListCases);

TYPED_TEST_P(ListCases, CheckPathsTakesEveryNameLiterally)
{
    auto& world = this->world;
    ASSERT_TRUE(world.File("f1", A));
    ASSERT_TRUE(world.File("f2", 0));
    ASSERT_TRUE(world.Folder("d", 0));
    ASSERT_TRUE(world.File(" f1", 0));
    ASSERT_TRUE(world.File(" spaced ", A));
    ASSERT_TRUE(world.File("star*name?", A));
    struct Case {
        const char* names;
        bool valid;
        PathCount count;
    };
    const Case cases[] = {
        {"", false, 0},
        {"f1", true, 1},
        {"d", true, 1},
        {"f1|f2", true, 2},
        {"d|f1|f2", true, 3},
        {"|f1", false, 1},
        {"f1|", false, 2},
        {"f1||f2", false, 2},
        {"f1|f2|nope", false, 3},
        {"nope|f1", false, 1},
        {" f1", true, 1},
        {"f1 ", false, 1},
        {" spaced ", true, 1},
        {"spaced", false, 1},
        {"star*name?", true, 1},
        {"*", false, 1},
        {"f*", false, 1},
        {"f?", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.names + '"');
        const PathCheck check = CheckPaths(this->List(c.names), world.Calls());
        EXPECT_EQ(check.valid, c.valid);
        EXPECT_EQ(check.count, c.count);
    }
    EXPECT_EQ(StatusText(CheckPaths(this->List("d|f1|f2"), world.Calls())), "3 файл(ов)");
    EXPECT_EQ(StatusText(CheckPaths(this->List("f1|"), world.Calls())), "Файлы не указаны или указаны не верно");
}

using St = CheckState;

TYPED_TEST_P(ListCases, MergedStatesFoldEveryPath)
{
    auto& world = this->world;
    ASSERT_TRUE(world.File("archive", A));
    ASSERT_TRUE(world.File("ro", R | A));
    ASSERT_TRUE(world.File("hidden1", H));
    ASSERT_TRUE(world.File("hidden2", H | S));
    ASSERT_TRUE(world.Folder("hidden-dir", H));
    ASSERT_TRUE(world.Folder("dir", 0));
    struct Case {
        const char* names;
        RowStates expected; // System, Hidden, Read-only, Archive
    };
    const Case cases[] = {
        {"archive", {St::Unchecked, St::Unchecked, St::Unchecked, St::Checked}},
        {"archive|ro", {St::Unchecked, St::Unchecked, St::Grayed, St::Checked}},
        {"hidden1|hidden2", {St::Grayed, St::Checked, St::Unchecked, St::Unchecked}},
        {"hidden2|hidden1", {St::Grayed, St::Checked, St::Unchecked, St::Unchecked}},
        {"hidden-dir|hidden1", {St::Unchecked, St::Checked, St::Unchecked, St::Unchecked}},
        {"hidden1|dir", {St::Unchecked, St::Grayed, St::Unchecked, St::Unchecked}},
        {"ro|hidden2|archive", {St::Grayed, St::Grayed, St::Grayed, St::Grayed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        const std::string list = this->List(c.names);
        EXPECT_EQ(MergeStates(list, CountPaths(list), world.Calls(), {}), c.expected);
    }
}

TYPED_TEST_P(ListCases, UnreadablePathsAreLeftOutOfTheMerge)
{
    auto& world = this->world;
    ASSERT_TRUE(world.File("archive", A));
    ASSERT_TRUE(world.File("ro", R | A));
    if (!world.Unreadable("locked"))
        GTEST_SKIP() << "no file with an unreadable word can be made here";
    const RowStates grayed{St::Grayed, St::Grayed, St::Grayed, St::Grayed};
    const RowStates shown{St::Checked, St::Unchecked, St::Grayed, St::Checked};
    struct Case {
        const char* names;
        RowStates shown;
        RowStates expected;
    };
    const Case cases[] = {
        // the first readable path sets the rows afresh
        {"locked|archive", grayed, {St::Unchecked, St::Unchecked, St::Unchecked, St::Checked}},
        {"archive|locked|ro", grayed, {St::Unchecked, St::Unchecked, St::Grayed, St::Checked}},
        // nothing readable leaves the rows as shown
        {"locked", shown, shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        const std::string list = this->List(c.names);
        EXPECT_EQ(MergeStates(list, CountPaths(list), world.Calls(), c.shown), c.expected);
    }
}

TYPED_TEST_P(ListCases, ApplyWritesTheRowAndKeepsEveryOtherBit)
{
    auto& world = this->world;
    ASSERT_TRUE(world.File("a", R | A));
    ASSERT_TRUE(world.File("b", A | S));
    ASSERT_TRUE(world.Folder("d", 0));
    struct Step {
        const char* what;
        const char* names;
        std::size_t row; // 0 System, 1 Hidden, 2 Read-only, 3 Archive
        CheckState state;
        AttributeWord a, b, d; // the words afterwards
    };
    const Step steps[] = {
        {"hidden on all three", "a|b|d", 1, St::Checked, R | H | A, H | S | A, D | H},
        {"read-only off on all three", "a|b|d", 2, St::Unchecked, H | A, H | S | A, D | H},
        {"a mixed system row sets it everywhere", "a|b|d", 0, St::Grayed, H | S | A, H | S | A, D | H | S},
        {"archive off on one path alone", "b", 3, St::Unchecked, H | S | A, H | S, D | H | S},
        {"read-only on the folder", "d", 2, St::Checked, H | S | A, H | S, D | R | H | S},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::string list = this->List(s.names);
        ApplyToPaths(list, CountPaths(list), s.row, s.state, world.Calls());
        EXPECT_EQ(this->Word("a"), s.a);
        EXPECT_EQ(this->Word("b"), s.b);
        EXPECT_EQ(this->Word("d"), s.d);
    }
    const std::string all = this->List("a|b|d");
    EXPECT_EQ(MergeStates(all, 3, world.Calls(), {}), (RowStates{St::Checked, St::Checked, St::Grayed, St::Grayed}));
}

// A NUL ends a name for the system's C calls, so a path holding one would be checked and
// read as the shorter path before it. It names nothing: the check fails at it and the
// rows keep what they showed, wherever the NUL stands.
TYPED_TEST_P(ListCases, APathHoldingANulNamesNothing)
{
    auto& world = this->world;
    ASSERT_TRUE(world.File("f", H));
    ASSERT_TRUE(world.Folder("d", 0));
    const std::string f = world.Path("f"), d = world.Path("d");
    const std::string nul(1, '\0');
    struct Case {
        std::string list;
        PathCount count; // up to the path that fails
    };
    const Case cases[] = {
        {f + nul, 1},
        {f + nul + "x", 1},
        {d + nul + "/f", 1},
        {nul + f, 1},
        {f + "|" + d + nul, 2},
        {f + nul + "|" + f, 1},
    };
    const RowStates shown{St::Checked, St::Unchecked, St::Grayed, St::Checked};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.list));
        const PathCheck check = CheckPaths(c.list, world.Calls());
        EXPECT_FALSE(check.valid);
        EXPECT_EQ(check.count, c.count);
        const ListReading reading = ReadList(c.list, world.Calls(), shown);
        EXPECT_FALSE(reading.check.valid);
        EXPECT_EQ(reading.check.count, c.count);
        EXPECT_EQ(reading.states, shown);
    }
    EXPECT_TRUE(CheckPaths(f + "|" + d, world.Calls()).valid) << "the same paths without the NUL";
}

REGISTER_TYPED_TEST_SUITE_P(ListCases, CheckPathsTakesEveryNameLiterally, MergedStatesFoldEveryPath,
                            UnreadablePathsAreLeftOutOfTheMerge, ApplyWritesTheRowAndKeepsEveryOtherBit,
                            APathHoldingANulNamesNothing);

} // namespace morvane::test
