// How often the window's handlers touch each listed path: a changed text is checked and
// read in one walk, and a click checks, writes and reads each path's word once.
#include "FakeFileCalls.h"
#include "QtBackend.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ui_test {
namespace {

using morvane::test::FakeFileCalls;
// The calls that reached one path, by kind of call ("file", "dir", "get", "change").
using CallCounts = std::map<std::string, int>;

std::map<std::string, CallCounts> CountByPath(const FakeFileCalls& files)
{
    std::map<std::string, CallCounts> counts;
    for (const FakeFileCalls::Call& call : files.calls)
        ++counts[call.path][call.op];
    return counts;
}

class Passes : public testing::Test {
protected:
    void SetUp() override
    {
        files.Add("f1", morvane::FILE_ATTRIBUTE_ARCHIVE);
        files.Add("f2", morvane::FILE_ATTRIBUTE_HIDDEN);
        files.Add("d", morvane::FILE_ATTRIBUTE_DIRECTORY);
    }
    qtbackend::QtBackend backend;
    FakeFileCalls files;
    TForm1 form{nullptr, files};
};

TEST_F(Passes, AnEditLooksAtEachPathOnceAndAClickWritesAndReadsEachOnce)
{
    form.edit1->SetText("f1|f2|d");
    ASSERT_EQ(form.label1->Caption(), "3 файл(ов)");
    const std::map<std::string, CallCounts> edit{
        {"f1", {{"file", 1}, {"get", 1}}},
        {"f2", {{"file", 1}, {"get", 1}}},
        {"d", {{"file", 1}, {"dir", 1}, {"get", 1}}},
    };
    EXPECT_EQ(CountByPath(files), edit);

    form.attrChange->SetItemIndex(1); // Hidden, shown mixed: the click sets it everywhere
    files.calls.clear();
    form.attrChangeClickCheck(form.attrChange);
    const std::map<std::string, CallCounts> click{
        {"f1", {{"file", 2}, {"change", 1}, {"get", 1}}},
        {"f2", {{"file", 2}, {"change", 1}, {"get", 1}}},
        {"d", {{"file", 2}, {"dir", 2}, {"change", 1}, {"get", 1}}},
    };
    EXPECT_EQ(CountByPath(files), click);
    EXPECT_TRUE(files.Word("d") & morvane::FILE_ATTRIBUTE_HIDDEN);
}

// An invalid text is read no further than its first invalid path, and shows nothing read.
TEST_F(Passes, AnInvalidEditStopsAtItsFirstInvalidPath)
{
    form.edit1->SetText("f1|nope|f2");
    EXPECT_EQ(form.label1->Caption(), std::string(morvane::NoFilesText));
    const std::map<std::string, CallCounts> edit{
        {"f1", {{"file", 1}, {"get", 1}}},
        {"nope", {{"file", 1}, {"dir", 1}}},
    };
    EXPECT_EQ(CountByPath(files), edit);
}

} // namespace
} // namespace ui_test
