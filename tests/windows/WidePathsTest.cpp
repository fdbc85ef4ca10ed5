// How paths reach the wide calls: the long form for paths of MAX_PATH characters or more
// (a table over a stand-in for GetFullPathNameW, then the real one and a real deep folder
// under Wine), and the directory entry read in place of a sharing violation.
#include "FileCalls.h"
#include "PathCalls.h"
#include "win32/WidePaths.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace morvane;
using morvane::test::MakeTestFolder;
using morvane::test::RemoveTree;
using morvane::test::Utf8;

namespace {

// A name of `length` characters.
std::wstring Name(std::size_t length)
{
    std::wstring name;
    for (std::size_t i = 0; i < length; ++i)
        name += static_cast<wchar_t>(L'a' + i % 26);
    return name;
}

// `head` made `length` characters long by a last name.
std::wstring PathOfLength(const std::wstring& head, std::size_t length)
{
    return head + Name(length - head.size());
}

// GetFullPathNameW as seen from the current folder C:\work: relative paths are taken
// against it, '/' becomes '\', a name ".." takes away the one before it; a path
// starting "fail" cannot be resolved.
const std::wstring FakeFolder = L"C:\\work\\";

std::wstring FakeFullPath(const std::wstring& path)
{
    if (path.starts_with(L"fail"))
        return std::wstring();
    std::wstring full = path;
    for (wchar_t& c : full)
        if (c == L'/')
            c = L'\\';
    const bool absolute = (full.size() >= 2 && full[1] == L':') || full.starts_with(L"\\\\");
    if (!absolute)
        full = FakeFolder + full;
    for (std::size_t up = full.find(L"\\..\\"); up != std::wstring::npos; up = full.find(L"\\..\\")) {
        const std::size_t name = full.rfind(L'\\', up - 1);
        full.erase(name, up + 3 - name);
    }
    return full;
}

struct LongPathCase {
    const char* label;
    std::wstring path;
    std::wstring expected;
};

void PrintTo(const LongPathCase& c, std::ostream* out) { *out << c.label; }

class LongPaths : public testing::TestWithParam<LongPathCase> {};

TEST_P(LongPaths, OnlyPathsOfMaxPathOrMoreTakeTheLongForm)
{
    const LongPathCase& c = GetParam();
    const std::wstring got = CallablePath(c.path, FakeFullPath);
    EXPECT_EQ(got, c.expected) << Utf8(got);
}

const std::wstring Drive259 = PathOfLength(L"C:\\data\\", 259);
const std::wstring Drive260 = PathOfLength(L"C:\\data\\", 260);
const std::wstring Drive400Slashes = PathOfLength(L"C:/data/sub/", 400);
const std::wstring Unc259 = PathOfLength(L"\\\\server\\share\\", 259);
const std::wstring Unc260 = PathOfLength(L"\\\\server\\share\\", 260);
// Relative paths count as long by their full form, as Windows measures them.
const std::wstring RelativeFull259 = Name(259 - FakeFolder.size());
const std::wstring RelativeFull260 = Name(260 - FakeFolder.size());
const std::wstring Prefixed = L"\\\\?\\" + PathOfLength(L"C:\\data\\", 300);
const std::wstring PrefixedUnc = L"\\\\?\\UNC\\" + PathOfLength(L"server\\share\\", 300);

INSTANTIATE_TEST_SUITE_P(Table, LongPaths, testing::Values(
    LongPathCase{"DriveShort", L"C:\\data\\a.txt", L"C:\\data\\a.txt"},
    LongPathCase{"Drive259", Drive259, Drive259},
    LongPathCase{"Drive260", Drive260, L"\\\\?\\" + Drive260},
    LongPathCase{"DriveSlashesNormalizedFirst", Drive400Slashes,
                 L"\\\\?\\C:\\data\\sub\\" + Drive400Slashes.substr(12)},
    // A long path that resolves to a short one goes resolved, in the long form.
    LongPathCase{"LongGivenShortResolved", L"C:\\data\\" + Name(300) + L"\\..\\a.txt", L"\\\\?\\C:\\data\\a.txt"},
    LongPathCase{"UncShort", L"\\\\server\\share\\a.txt", L"\\\\server\\share\\a.txt"},
    LongPathCase{"Unc259", Unc259, Unc259},
    LongPathCase{"Unc260", Unc260, L"\\\\?\\UNC\\" + Unc260.substr(2)},
    LongPathCase{"RelativeShort", L"sub\\a.txt", L"sub\\a.txt"},
    LongPathCase{"RelativeFull259", RelativeFull259, RelativeFull259},
    LongPathCase{"RelativeFull260", RelativeFull260, L"\\\\?\\" + FakeFolder + RelativeFull260},
    LongPathCase{"Relative300", Name(300), L"\\\\?\\" + FakeFolder + Name(300)},
    LongPathCase{"AlreadyPrefixed", Prefixed, Prefixed},
    LongPathCase{"AlreadyPrefixedUnc", PrefixedUnc, PrefixedUnc},
    LongPathCase{"Device", L"\\\\.\\COM1", L"\\\\.\\COM1"},
    LongPathCase{"UnresolvableLongStaysAsGiven", L"fail" + Name(300), L"fail" + Name(300)},
    LongPathCase{"Empty", L"", L""}),
    [](const testing::TestParamInfo<LongPathCase>& info) { return std::string(info.param.label); });

// A fresh folder under the temporary directory, removed with everything in it.
class WideFiles : public testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring folder = MakeTestFolder(L"mrw");
        ASSERT_FALSE(folder.empty()) << "cannot make the test folder";
        root_ = SystemFullPath(folder);
    }
    void TearDown() override { RemoveTree(L"\\\\?\\" + root_); }

    // Makes a file at `path` (a long form path), and the folders on its way.
    static void MakeFileAt(const std::wstring& path)
    {
        for (std::size_t slash = path.find(L'\\', 4); slash != std::wstring::npos;
             slash = path.find(L'\\', slash + 1))
            CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create the test file";
        CloseHandle(file);
    }

    std::wstring root_;
};

// The real GetFullPathNameW: the long form holds the same normalized path a short one
// would have reached.
TEST_F(WideFiles, RealFullPathNormalizesBeforeThePrefix)
{
    const std::wstring deep = root_ + L"\\" + Name(150) + L"\\" + Name(150) + L"\\file.txt";
    struct Case {
        const char* label;
        std::wstring path;
    } cases[] = {
        {"Plain", deep},
        {"ForwardSlashes", root_ + L"/" + Name(150) + L"/" + Name(150) + L"/file.txt"},
        {"DotAndDotDot", root_ + L"\\" + Name(150) + L"\\.\\other\\..\\" + Name(150) + L"\\file.txt"},
        {"TrailingDotAndSpace", deep + L". "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CallablePath(c.path), L"\\\\?\\" + deep);
    }
}

TEST_F(WideFiles, AFileInADeepFolderIsReadAndWritten)
{
    const std::wstring folder = root_ + L"\\" + Name(120) + L"\\" + Name(120) + L"\\" + Name(120);
    const std::wstring file = folder + L"\\deep.txt";
    ASSERT_GE(file.size(), static_cast<std::size_t>(MAX_PATH));
    MakeFileAt(L"\\\\?\\" + file);
    const std::wstring longForm = L"\\\\?\\" + file;
    PathCalls& files = SystemFileCalls();

    struct Case {
        const char* label;
        std::wstring path;
    } cases[] = {
        {"Plain", file},
        {"ForwardSlashes", root_ + L"/" + Name(120) + L"/" + Name(120) + L"/" + Name(120) + L"/deep.txt"},
        {"DotDot", folder + L"\\..\\" + Name(120) + L"\\deep.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = Utf8(c.path);
        EXPECT_TRUE(files.IsFile(path));
        EXPECT_FALSE(files.IsDirectory(path));
        EXPECT_TRUE(files.IsDirectory(Utf8(folder)));
        const DWORD word = GetFileAttributesW(longForm.c_str());
        EXPECT_EQ(files.GetAttributes(path), word);
        ASSERT_TRUE(files.ChangeAttributes(path, FILE_ATTRIBUTE_HIDDEN, ~word & FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(GetFileAttributesW(longForm.c_str()), word ^ FILE_ATTRIBUTE_HIDDEN) << "written to that file";
    }
}

// A stand-in for GetFileAttributesW that fails as on a file the system holds open.
DWORD FailsWithSharingViolation(const wchar_t*)
{
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_FILE_ATTRIBUTES;
}

DWORD FailsWithAccessDenied(const wchar_t*)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
}

TEST_F(WideFiles, ASharingViolationReadsTheDirectoryEntry)
{
    const std::wstring file = root_ + L"\\pagefile.sys";
    const std::wstring folder = root_ + L"\\System Volume Information";
    MakeFileAt(L"\\\\?\\" + file);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const DWORD fileWord = GetFileAttributesW(file.c_str());
    const DWORD folderWord = GetFileAttributesW(folder.c_str());

    struct Case {
        const char* label;
        std::wstring path;
        AttributesCall read;
        DWORD expected;
    } cases[] = {
        {"File", file, FailsWithSharingViolation, fileWord},
        {"Folder", folder, FailsWithSharingViolation, folderWord},
        {"LongForm", L"\\\\?\\" + file, FailsWithSharingViolation, fileWord},
        // A search for these would find pagefile.sys.
        {"Star", root_ + L"\\page*", FailsWithSharingViolation, INVALID_FILE_ATTRIBUTES},
        {"Question", root_ + L"\\pagefile.sy?", FailsWithSharingViolation, INVALID_FILE_ATTRIBUTES},
        {"LongFormStar", L"\\\\?\\" + root_ + L"\\page*", FailsWithSharingViolation, INVALID_FILE_ATTRIBUTES},
        {"Missing", root_ + L"\\hiberfil.sys", FailsWithSharingViolation, INVALID_FILE_ATTRIBUTES},
        // Any other failure is the answer.
        {"AccessDenied", file, FailsWithAccessDenied, INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ReadAttributeWord(c.path, c.read), c.expected);
    }
    EXPECT_TRUE(fileWord & FILE_ATTRIBUTE_SYSTEM) << "the entry's own bits, not a default";
    EXPECT_EQ(ReadAttributeWord(file), fileWord) << "without a failure the read is the system's";
}

} // namespace
