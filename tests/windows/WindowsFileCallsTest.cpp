// The Windows file calls against the real API (under Wine on the build machine): each
// attribute set and cleared on files and directories, literal names, names outside any
// ANSI code page, and paths that name nothing.
#include "AttributeStates.h"
#include "FileCalls.h"
#include "PathCalls.h"
#include "PathList.h"
#include "../core/InOrderFileCalls.h"
#include "WineQuirks.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

using namespace morvane;
using morvane::test::MakeTestFolder;
using morvane::test::RemoveTree;
using morvane::test::Utf8;
using morvane::test::RunningUnderWine;

namespace {

// A fresh folder under the temporary directory for each test, made and read with the
// wide calls directly, so the checks do not lean on the code under test.
class WindowsFiles : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = MakeTestFolder(L"mrv");
        ASSERT_FALSE(root_.empty()) << "cannot make the test folder";
    }
    void TearDown() override { RemoveTree(root_); }

    std::wstring Wide(const std::wstring& name) const { return root_ + L"\\" + name; }
    std::string Path(const std::wstring& name) const { return Utf8(Wide(name)); }

    std::string MakeFile(const std::wstring& name)
    {
        HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << "cannot create the test file";
        CloseHandle(file);
        return Path(name);
    }
    std::string MakeDirectory(const std::wstring& name)
    {
        EXPECT_TRUE(CreateDirectoryW(Wide(name).c_str(), nullptr)) << "cannot create the test folder";
        return Path(name);
    }
    DWORD WordOf(const std::wstring& name) const { return GetFileAttributesW(Wide(name).c_str()); }

    std::wstring root_;
};

// The bits the tool changes, from its own table.
struct BitCase {
    const char* name;
    AttributeWord bit;
    bool directory;
};

void PrintTo(const BitCase& c, std::ostream* out)
{
    *out << (c.directory ? "directory, " : "file, ") << c.name;
}

std::string BitCaseName(const testing::TestParamInfo<BitCase>& info)
{
    return std::string(info.param.directory ? "Directory" : "File") + info.param.name;
}

class WindowsBits : public WindowsFiles, public testing::WithParamInterface<BitCase> {};

// Sets and then clears one bit with the other three of the tool's bits set around it,
// and checks after each write that exactly that bit moved.
TEST_P(WindowsBits, SetAndClearChangeOnlyThatBit)
{
    const BitCase& c = GetParam();
    const std::string path = c.directory ? MakeDirectory(L"entry") : MakeFile(L"entry");
    PathCalls& files = SystemFileCalls();

    AttributeWord others = 0;
    for (const AttributeRow& row : AttributeTable)
        if (row.bit != c.bit)
            others |= row.bit;
    const AttributeWord start = files.GetAttributes(path);
    ASSERT_NE(start, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(files.ChangeAttributes(path, EVERY_ATTRIBUTE, (start | others) & ~c.bit));
    const AttributeWord before = files.GetAttributes(path);
    EXPECT_EQ(before, WordOf(L"entry")) << "the word read is the one Windows keeps";
    EXPECT_EQ((before & FILE_ATTRIBUTE_DIRECTORY) != 0, c.directory);

    // Wine stores neither Read-only nor Archive on a directory (it reads both as clear),
    // and reads every regular file as Archive, so clearing that bit changes nothing.
    const bool wine = RunningUnderWine();
    const bool cannotSet =
        wine && c.directory && (c.bit == FILE_ATTRIBUTE_READONLY || c.bit == FILE_ATTRIBUTE_ARCHIVE);
    const bool cannotClear = wine && !c.directory && c.bit == FILE_ATTRIBUTE_ARCHIVE;

    ASSERT_TRUE(files.ChangeAttributes(path, c.bit, c.bit));
    const AttributeWord set = files.GetAttributes(path);
    EXPECT_EQ(set & ~c.bit, before & ~c.bit) << "the other bits, directory flag included, stay";
    EXPECT_EQ((set & c.bit) != 0, !cannotSet);

    ASSERT_TRUE(files.ChangeAttributes(path, c.bit, 0));
    const AttributeWord cleared = files.GetAttributes(path);
    EXPECT_EQ(cleared & ~c.bit, before & ~c.bit) << "the other bits, directory flag included, stay";
    EXPECT_EQ((cleared & c.bit) != 0, cannotClear);
    EXPECT_EQ(cleared, WordOf(L"entry"));

    EXPECT_EQ(files.IsFile(path), !c.directory) << "attributes never change what the path names";
    EXPECT_EQ(files.IsDirectory(path), c.directory);
}

INSTANTIATE_TEST_SUITE_P(EachBit, WindowsBits, testing::Values(
    BitCase{"System", FILE_ATTRIBUTE_SYSTEM, false},
    BitCase{"Hidden", FILE_ATTRIBUTE_HIDDEN, false},
    BitCase{"ReadOnly", FILE_ATTRIBUTE_READONLY, false},
    BitCase{"Archive", FILE_ATTRIBUTE_ARCHIVE, false},
    BitCase{"System", FILE_ATTRIBUTE_SYSTEM, true},
    BitCase{"Hidden", FILE_ATTRIBUTE_HIDDEN, true},
    BitCase{"ReadOnly", FILE_ATTRIBUTE_READONLY, true},
    BitCase{"Archive", FILE_ATTRIBUTE_ARCHIVE, true}), BitCaseName);

// Names as the file system holds them; each goes in as UTF-8 and must reach the same
// entry that the wide calls made.
struct NameCase {
    const char* label;
    std::wstring name;
    bool directory;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class WindowsNames : public WindowsFiles, public testing::WithParamInterface<NameCase> {};

TEST_P(WindowsNames, Utf8PathReachesTheEntry)
{
    const NameCase& c = GetParam();
    const std::string path = c.directory ? MakeDirectory(c.name) : MakeFile(c.name);
    PathCalls& files = SystemFileCalls();

    EXPECT_EQ(files.IsFile(path), !c.directory);
    EXPECT_EQ(files.IsDirectory(path), c.directory);
    EXPECT_EQ(files.GetAttributes(path), WordOf(c.name));
    ASSERT_TRUE(files.ChangeAttributes(path, EVERY_ATTRIBUTE, WordOf(c.name) | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(WordOf(c.name) & FILE_ATTRIBUTE_HIDDEN) << "the write reached the entry of that name";
    EXPECT_TRUE(CheckPaths(path + "|" + path, files).valid) << "and so does the check of a list";
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsNames, testing::Values(
    NameCase{"Latin", L"plain.txt", false},
    NameCase{"Cyrillic", L"Отчёт за год.txt", false},
    NameCase{"CyrillicFolder", L"Документы", true},
    NameCase{"Greek", L"Αρχείο.txt", false},
    NameCase{"Cjk", L"文件夹", true},
    NameCase{"BeyondBmp", L"note \U0001F600.txt", false},
    NameCase{"Brackets", L"[draft] (2).txt", false},
    NameCase{"Spaces", L"two  spaces", false}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// Paths that must name nothing although entries close to them exist.
TEST_F(WindowsFiles, NamesAreTakenLiterally)
{
    MakeFile(L"report1.txt");
    MakeDirectory(L"folder");
    PathCalls& files = SystemFileCalls();

    const std::string cases[] = {
        Path(L"report?.txt"), Path(L"report*"), Path(L"*"), Path(L"fold*"), Path(L"?older"),
        Path(L"report1.txt") + std::string(1, '\0') + "tail", // would end at the NUL
        Path(L"report") + "\xff" + "1.txt",                   // not UTF-8
        Path(L"missing.txt"), std::string(),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_FALSE(files.IsFile(path));
        EXPECT_FALSE(files.IsDirectory(path));
        EXPECT_FALSE(CheckPaths(path, files).valid);
    }
    // No search matched anything either: the entries are as they were made.
    EXPECT_TRUE(files.IsFile(Path(L"report1.txt")));
    EXPECT_TRUE(files.IsDirectory(Path(L"folder")));
}

TEST_F(WindowsFiles, NothingIsReadOrWrittenThroughAPathThatNamesNothing)
{
    const std::string real = MakeFile(L"real.txt");
    PathCalls& files = SystemFileCalls();
    const DWORD word = WordOf(L"real.txt");

    for (const std::string& path : {Path(L"real*"), Path(L"real?txt"), real + std::string(1, '\0'),
                                    Path(L"\xff"), Path(L"gone.txt")}) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(files.GetAttributes(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(files.ChangeAttributes(path, EVERY_ATTRIBUTE, FILE_ATTRIBUTE_HIDDEN));
    }
    EXPECT_EQ(WordOf(L"real.txt"), word);
}

TEST_F(WindowsFiles, AFileFromBefore1980IsStillAFile)
{
    const std::string path = MakeFile(L"old.txt");
    HANDLE file = CreateFileW(Wide(L"old.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // 1 January 1970, 00:00 UTC, in 100 ns steps since 1601.
    const ULONGLONG epoch = 116444736000000000ULL;
    FILETIME time{static_cast<DWORD>(epoch), static_cast<DWORD>(epoch >> 32)};
    ASSERT_TRUE(SetFileTime(file, &time, &time, &time));
    CloseHandle(file);

    EXPECT_TRUE(SystemFileCalls().IsFile(path));
    EXPECT_TRUE(CheckPaths(path, SystemFileCalls()).valid);
}

TEST_F(WindowsFiles, CheckAndApplyWorkOnAListOfRealPaths)
{
    const std::string list = MakeFile(L"один.txt") + "|" + MakeDirectory(L"δύο") + "|" + MakeFile(L"三.txt");
    PathCalls& files = SystemFileCalls();

    const PathCheck check = CheckPaths(list, files);
    ASSERT_TRUE(check.valid);
    EXPECT_EQ(check.count, 3u);
    EXPECT_EQ(StatusText(check), "3" + std::string(FileCountSuffix));

    // Row 1 is Hidden: set it on all three, then read the states back from disk.
    ApplyToPaths(list, check.count, 1, CheckState::Checked, files);
    for (const wchar_t* name : {L"один.txt", L"δύο", L"三.txt"})
        EXPECT_TRUE(WordOf(name) & FILE_ATTRIBUTE_HIDDEN) << Utf8(name);
    const RowStates states = test::MergeStates(list, check.count, files, RowStates{});
    EXPECT_EQ(states[1], CheckState::Checked);
    EXPECT_EQ(states[0], CheckState::Unchecked) << "System was set on none";
    EXPECT_TRUE(WordOf(L"δύο") & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace
