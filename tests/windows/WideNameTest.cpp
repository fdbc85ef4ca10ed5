// Windows names may hold unpaired UTF-16 surrogates. Such a name, as the open dialog
// and a drop hand it over, goes through the path list and must reach the wide file
// calls unit for unit. Wine cannot make such a file (it keeps names as UTF-8), so the
// program's own imports of the two calls are pointed at recorders that see what
// arrives and pass it on.
#include "FileCalls.h"
#include "OpenFileNames.h"
#include "PathList.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "ImportSlots.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;
using morvane::test::Redirect;

std::vector<std::wstring> seen;
DWORD(WINAPI* realGet)(LPCWSTR) = nullptr;
HANDLE(WINAPI* realOpen)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) = nullptr;

DWORD WINAPI RecordGet(LPCWSTR path)
{
    seen.emplace_back(path);
    return realGet(path);
}

// A change opens the entry it writes.
HANDLE WINAPI RecordOpen(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE model)
{
    seen.emplace_back(path);
    return realOpen(path, access, share, security, disposition, flags, model);
}

class WideNames : public testing::Test {
protected:
    void SetUp() override
    {
        HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        const auto find = [kernel](const char* name) { return reinterpret_cast<void*>(GetProcAddress(kernel, name)); };
        realGet = reinterpret_cast<decltype(realGet)>(find("GetFileAttributesW"));
        realOpen = reinterpret_cast<decltype(realOpen)>(find("CreateFileW"));
        ASSERT_GT(Redirect(reinterpret_cast<void*>(realGet), reinterpret_cast<void*>(RecordGet)), 0);
        ASSERT_GT(Redirect(reinterpret_cast<void*>(realOpen), reinterpret_cast<void*>(RecordOpen)), 0);
        seen.clear();
    }
    void TearDown() override
    {
        Redirect(reinterpret_cast<void*>(RecordGet), reinterpret_cast<void*>(realGet));
        Redirect(reinterpret_cast<void*>(RecordOpen), reinterpret_cast<void*>(realOpen));
    }

    // Reads and writes every listed path, as a click does; each call's wide path.
    static std::vector<std::wstring> CallsFor(const morvane::PathList& list)
    {
        morvane::FileCalls& files = morvane::SystemFileCalls();
        morvane::ForEachPath(list, morvane::CountPaths(list), [&files](std::string_view path) {
            files.GetAttributes(path);
            files.ChangeAttributes(path, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
        });
        return seen;
    }
};

// The names are the dialog's: a folder, then bare names that hold lone halves, halves
// in the wrong order, and a proper pair beside a lone half.
TEST_F(WideNames, DialogAndDropNamesReachTheWideCallsUnchanged)
{
    const std::wstring buffer = L"C:\\d\xD800\0a\xDC80\0\xDFFF\xD800\0\xD83D\xDCC1\xDBFF.ini\0\0"s;
    const std::vector<std::wstring> chosen = win32::UnpackFileNames(buffer.data(), buffer.size());
    const std::vector<std::wstring> expected = {L"C:\\d\xD800\\a\xDC80", L"C:\\d\xD800\\\xDFFF\xD800",
                                                L"C:\\d\xD800\\\xD83D\xDCC1\xDBFF.ini"};
    ASSERT_EQ(chosen, expected);
    std::vector<std::string> listed; // what the dialog's peer and the drop hand on
    for (const std::wstring& path : chosen) {
        listed.push_back(win32::Utf8(path));
        EXPECT_EQ(win32::Wide(listed.back()), path) << "the edit box shows the name it lists";
    }
    const std::vector<std::wstring> calls = CallsFor(morvane::JoinPaths(listed));

    // A read and a write per path, each with the name as the dialog gave it; a long-path
    // form may stand before it.
    ASSERT_EQ(calls.size(), 2 * expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::wstring& want = expected[i / 2];
        EXPECT_TRUE(std::wstring_view(calls[i]).ends_with(want)) << "call " << i;
    }
}

// A U+FFFD in place of a lone half would name another file, one that may exist.
TEST_F(WideNames, NoHalfBecomesAReplacementCharacter)
{
    const std::vector<std::wstring> calls = CallsFor(win32::Utf8(L"C:\\x\xDC80") + "|" + win32::Utf8(L"C:\\x\xFFFD"));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0], calls[2]);
    EXPECT_EQ(calls[0].back(), L'\xDC80');
    EXPECT_EQ(calls[2].back(), L'\xFFFD');
}

} // namespace
