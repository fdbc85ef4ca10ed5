// The command line's names: split as the shell splits them, then made full paths as
// the Linux build makes a relative name.
#include "CommandLineFiles.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using win32::CommandLineArguments;
using win32::FullName;

namespace {

struct SplitCase {
    const char* label;
    std::wstring line;
    std::vector<std::wstring> arguments; // after the program's name
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.label; }

class CommandLineSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheArgumentsAfterTheProgramsName)
{
    EXPECT_EQ(CommandLineArguments(GetParam().line), GetParam().arguments);
}

// Windows' own parser, shell32's CommandLineToArgvW, on the same line.
std::vector<std::wstring> ShellArguments(const std::wstring& line)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; words && i < count; ++i)
        arguments.emplace_back(words[i]);
    LocalFree(words);
    return arguments;
}

TEST_P(CommandLineSplit, AgreesWithTheShell)
{
    // The shell reads an empty line as the program's path alone.
    if (!GetParam().line.empty())
        EXPECT_EQ(CommandLineArguments(GetParam().line), ShellArguments(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineSplit, testing::Values(
    SplitCase{"Empty", L"", {}},
    SplitCase{"ProgramAlone", L"C:\\Morvane.exe", {}},
    SplitCase{"QuotedProgramAndTrailingBlanks", L"\"C:\\Program Files\\Morvane.exe\"  \t ", {}},
    SplitCase{"TwoFiles", L"Morvane.exe C:\\a.txt b.txt", {L"C:\\a.txt", L"b.txt"}},
    SplitCase{"QuotedAsExplorerPassesThem", L"\"C:\\Program Files\\Morvane.exe\" \"C:\\My files\\a b.txt\" \"D:\\x\"",
              {L"C:\\My files\\a b.txt", L"D:\\x"}},
    SplitCase{"TabsPartToo", L"m\tone\t\ttwo", {L"one", L"two"}},
    SplitCase{"QuotesInsideAWord", L"m \"C:\\a b\"\\c d", {L"C:\\a b\\c", L"d"}},
    SplitCase{"EmptyQuotedArgument", L"m \"\" x", {L"", L"x"}},
    SplitCase{"UnclosedQuoteRunsToTheEnd", L"m \"a b", {L"a b"}},
    SplitCase{"ProgramNameKeepsItsBackslashes", L"\"C:\\dir\\\" x", {L"x"}},
    SplitCase{"BackslashesNotBeforeAQuoteStay", L"m \\\\server\\share\\a\\\\b", {L"\\\\server\\share\\a\\\\b"}},
    SplitCase{"EvenBackslashesThenQuoteHalveAndClose", L"m \"C:\\dir\\\\\" next", {L"C:\\dir\\", L"next"}},
    SplitCase{"OddBackslashesThenQuoteGiveALiteralQuote", L"m a\\\"b \\\\\\\"c", {L"a\"b", L"\\\"c"}},
    SplitCase{"ADriveRootInQuotesSwallowsItsQuote", L"m \"C:\\\" x", {L"C:\" x"}},
    SplitCase{"QuoteRuns", L"m \"\"\"a\"\"\" \"a\"\"b\" a\"\"\"\"b", {L"\"a\"", L"a\"b a\"b"}},
    SplitCase{"LeadingBlankMakesTheNameEmpty", L" a b", {L"a", L"b"}},
    SplitCase{"CyrillicAndAStrayHalfOfAPair", L"m Отчёт.txt a\xD800z", {L"Отчёт.txt", L"a\xD800z"}}));

std::wstring OtherDrives(wchar_t letter)
{
    return letter == L'D' || letter == L'd' ? L"D:\\elsewhere" : std::wstring{letter, L':', L'\\'};
}

struct NameCase {
    const char* label;
    std::wstring name, folder, full;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class CommandLineName : public testing::TestWithParam<NameCase> {};

TEST_P(CommandLineName, IsMadeFullAsWritten)
{
    EXPECT_EQ(FullName(GetParam().name, GetParam().folder, OtherDrives), GetParam().full);
}

INSTANTIATE_TEST_SUITE_P(Names, CommandLineName, testing::Values(
    NameCase{"Full", L"C:\\data\\a.txt", L"E:\\work", L"C:\\data\\a.txt"},
    NameCase{"FullWithSlashes", L"c:/data/a.txt", L"E:\\work", L"c:/data/a.txt"},
    NameCase{"Share", L"\\\\server\\share\\a", L"E:\\work", L"\\\\server\\share\\a"},
    NameCase{"LongForm", L"\\\\?\\C:\\a", L"E:\\work", L"\\\\?\\C:\\a"},
    NameCase{"Relative", L"a.txt", L"E:\\work", L"E:\\work\\a.txt"},
    NameCase{"RelativeKeepsDotsAndSlashes", L"./sub/../a. ", L"E:\\work", L"E:\\work\\./sub/../a. "},
    NameCase{"UnderADrivesRoot", L"a.txt", L"E:\\", L"E:\\a.txt"},
    NameCase{"RootedOnTheCurrentDrive", L"\\top\\a", L"E:\\work\\deep", L"E:\\top\\a"},
    NameCase{"RootedOnTheCurrentShare", L"/top/a", L"\\\\server\\share\\dir", L"\\\\server\\share/top/a"},
    NameCase{"DriveRelative", L"D:a.txt", L"E:\\work", L"D:\\elsewhere\\a.txt"},
    NameCase{"DriveRelativeAtItsRoot", L"F:a.txt", L"E:\\work", L"F:\\a.txt"},
    NameCase{"ADriveAlone", L"D:", L"E:\\work", L"D:\\elsewhere"},
    NameCase{"Cyrillic", L"Отчёт.txt", L"C:\\Документы", L"C:\\Документы\\Отчёт.txt"},
    NameCase{"NoCurrentFolder", L"a.txt", L"", L"a.txt"},
    NameCase{"Empty", L"", L"E:\\work", L""}));

// Windows' own folder of a drive: "X:name" on the current drive is under the current
// folder (Wine gives that folder with a backslash at its end, Windows without).
TEST(CommandLineFiles, ADriveRelativeNameOnTheCurrentDriveIsUnderTheCurrentFolder)
{
    wchar_t folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    ASSERT_GT(length, 3u);
    ASSERT_EQ(folder[1], L':');
    const std::wstring current(folder, length);
    const std::wstring name{folder[0], L':', L'a', L'.', L't', L'x', L't'};
    EXPECT_EQ(FullName(name, L"Q:\\elsewhere"), current + L"\\a.txt");
}

} // namespace
