// The open dialog's request and what it keeps between two runs.

#include "Dialogs.h"
#include "RecordingBackend.h"

#include <gtest/gtest.h>

namespace toolkit_test {
namespace {

TEST(Dialog, FilterTextIsTakenApartInPairs)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const Case cases[] = {
        {"Все файлы|*.*|Иконки (*.ico)|*.ico|INI-файлы (*.ini)|*.ini",
         {{"Все файлы", "*.*"}, {"Иконки (*.ico)", "*.ico"}, {"INI-файлы (*.ini)", "*.ini"}}},
        {"", {}},
        {"Text|*.txt|Dangling", {{"Text", "*.txt"}}},
        {"Empty pattern|", {{"Empty pattern", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const FileFilter& f : ParseFilter(c.text))
            got.emplace_back(f.name, f.pattern);
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Dialog, ReopensWithLastFilterAndFirstChosenFile)
{
    RecordingBackend backend;
    TOpenDialog dialog(nullptr);
    dialog.Options = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist, TOpenOption::ofEnableSizing};
    dialog.Filter = "Все файлы|*.*|Иконки (*.ico)|*.ico|INI-файлы (*.ini)|*.ini";
    backend.dialogAnswers = {
        {true, {"/d/a.ini", "/d/b.ini"}, 3, {}},
        {false, {}, 1, {}},
        {true, {"/e/c.ico"}, 2, {}},
    };

    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"/d/a.ini", "/d/b.ini"}));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"/d/a.ini", "/d/b.ini"}));
    ASSERT_TRUE(dialog.Execute());

    ASSERT_EQ(backend.dialogRequests.size(), 3u);
    const OpenRequest& first = backend.dialogRequests[0];
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_EQ(first.fileName, "");
    EXPECT_TRUE(first.allowMultiSelect);
    EXPECT_TRUE(first.fileMustExist);
    EXPECT_TRUE(first.enableSizing);
    EXPECT_EQ(first.filters.size(), 3u);
    // A cancelled run changes nothing for the next one.
    for (int i : {1, 2}) {
        EXPECT_EQ(backend.dialogRequests[i].filterIndex, 3) << i;
        EXPECT_EQ(backend.dialogRequests[i].fileName, "/d/a.ini") << i;
    }
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(dialog.FileName, "/e/c.ico");
}

TEST(Dialog, WithoutBackendNothingIsChosen)
{
    TOpenDialog dialog(nullptr);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.Files().empty());
}

} // namespace
} // namespace toolkit_test
