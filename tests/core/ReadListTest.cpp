// The one walk behind an edit and a refresh: the check and the merged states it finds
// must be those of a check followed by a merge, with one look per path, in whatever order
// a batch takes the paths.
#include "AttributeStates.h"
#include "FakeFileCalls.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace morvane;
using morvane::test::FakeFileCalls;
using S = CheckState;

namespace {

FakeFileCalls Entries()
{
    FakeFileCalls files;
    files.Add("a", FILE_ATTRIBUTE_ARCHIVE);
    files.Add("ro", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    files.Add("h", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    files.Add("d", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    files.AddUnreadable("locked");
    return files;
}

// A batch that looks at every path, those after a missing one too, last to first, as
// threads may finish in any order.
class EveryPathBackwards final : public FileCalls {
public:
    explicit EveryPathBackwards(FakeFileCalls& files) : files_(files) {}
    bool IsFile(std::string_view path) override { return files_.IsFile(path); }
    bool IsDirectory(std::string_view path) override { return files_.IsDirectory(path); }
    AttributeWord GetAttributes(std::string_view path) override { return files_.GetAttributes(path); }
    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override
    {
        return files_.ChangeAttributes(path, mask, bits);
    }
    void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks) override
    {
        for (std::size_t i = paths.size(); i-- > 0;)
            looks[i] = Look(paths[i]);
    }

private:
    FakeFileCalls& files_;
};

constexpr RowStates Shown{S::Checked, S::Grayed, S::Unchecked, S::Grayed};

struct ReadCase {
    const char* list;
    bool valid;
    PathCount count;
    RowStates states;
};

} // namespace

TEST(ReadList, FindsWhatACheckAndAMergeFind)
{
    const ReadCase cases[] = {
        {"a", true, 1, {S::Unchecked, S::Unchecked, S::Unchecked, S::Checked}},
        {"a|ro", true, 2, {S::Unchecked, S::Unchecked, S::Grayed, S::Checked}},
        {"d|h", true, 2, {S::Grayed, S::Checked, S::Unchecked, S::Unchecked}},
        {"locked|a", true, 2, {S::Unchecked, S::Unchecked, S::Unchecked, S::Checked}},
        {"a|locked|ro", true, 3, {S::Unchecked, S::Unchecked, S::Grayed, S::Checked}},
        {"locked", true, 1, Shown},
        {"", false, 0, Shown},
        {"nope", false, 1, Shown},
        {"nope|a", false, 1, Shown},
        {"a|d|nope", false, 3, Shown},
        {"a|nope|ro", false, 2, Shown},
        {"|a", false, 1, Shown},
        {"a|", false, 2, Shown},
        {"a||ro", false, 2, Shown},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.list);
        FakeFileCalls files = Entries();
        const ListReading reading = ReadList(c.list, files, Shown);
        EXPECT_EQ(reading.check.valid, c.valid);
        EXPECT_EQ(reading.check.count, c.count);
        EXPECT_EQ(reading.states, c.states);

        FakeFileCalls everyPath = Entries();
        EveryPathBackwards backwards(everyPath);
        const ListReading batch = ReadList(c.list, backwards, Shown);
        EXPECT_EQ(batch.check.valid, c.valid) << "looked at backwards";
        EXPECT_EQ(batch.check.count, c.count) << "looked at backwards";
        EXPECT_EQ(batch.states, c.states) << "looked at backwards";
        for (const FakeFileCalls::Call& call : everyPath.calls)
            EXPECT_NE(call.op, "change") << "a look never writes";

        FakeFileCalls twoWalks = Entries();
        const PathCheck check = CheckPaths(c.list, twoWalks);
        EXPECT_EQ(reading.check.valid, check.valid);
        EXPECT_EQ(reading.check.count, check.count);
        if (check.valid) {
            EXPECT_EQ(reading.states, MergeStates(c.list, check.count, twoWalks, Shown));
        }
    }
}

TEST(ReadList, OneLookPerPathFileTestFirstAndStopsAtTheFirstInvalidPath)
{
    FakeFileCalls files = Entries();
    ReadList("a|d|locked|nope|a|ro", files, Shown);
    const std::vector<FakeFileCalls::Call> expected{
        {"file", "a"}, {"get", "a"},
        {"file", "d"}, {"dir", "d"}, {"get", "d"},
        {"file", "locked"}, {"get", "locked"},
        {"file", "nope"}, {"dir", "nope"},
    };
    EXPECT_EQ(files.calls, expected);
}

// A path holding a NUL fails the check without being looked at: the file calls are never
// asked about it, nor about the paths after it.
TEST(ReadList, APathHoldingANulIsNeverLookedAt)
{
    const std::string list = std::string("a|ro") + '\0' + "x|h";
    FakeFileCalls files = Entries();
    const ListReading reading = ReadList(list, files, Shown);
    EXPECT_FALSE(reading.check.valid);
    EXPECT_EQ(reading.check.count, 2u);
    EXPECT_EQ(reading.states, Shown);
    const std::vector<FakeFileCalls::Call> expected{{"file", "a"}, {"get", "a"}};
    EXPECT_EQ(files.calls, expected);

    FakeFileCalls checked = Entries();
    EXPECT_FALSE(CheckPaths(list, checked).valid);
    EXPECT_EQ(checked.calls, (std::vector<FakeFileCalls::Call>{{"file", "a"}}));
}
