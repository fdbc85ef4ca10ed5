// The batch look on Windows' own threads (under Wine here): the same lists on one thread
// and on many give each path the word GetFileAttributesW reads for it, and the outcome a
// check followed by a merge gives.
#include "AttributeStates.h"
#include "BatchLooks.h"
#include "FileCalls.h"
#include "PathList.h"
#include "TestFolders.h"
#include "../BatchAgreement.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace morvane;
using morvane::test::ExpectBatchAgrees;
using morvane::test::MakeTestFolder;
using morvane::test::Utf8;

namespace {

constexpr int FileCount = 400;

class WindowsBatch : public testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTestFolder(L"mrb");
        ASSERT_FALSE(root.empty()) << "cannot make the test folder";
        for (int i = 0; i < FileCount; ++i) {
            const std::wstring name = root + L"\\файл " + std::to_wstring(i);
            HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
            const DWORD bits = (i & 1 ? FILE_ATTRIBUTE_HIDDEN : 0) | (i & 2 ? FILE_ATTRIBUTE_SYSTEM : 0);
            ASSERT_TRUE(SetFileAttributesW(name.c_str(), bits ? bits : FILE_ATTRIBUTE_NORMAL));
            wide.push_back(name);
            files.push_back(Utf8(name));
        }
        const std::wstring folderName = root + L"\\папка";
        ASSERT_TRUE(CreateDirectoryW(folderName.c_str(), nullptr));
        ASSERT_TRUE(SetFileAttributesW(folderName.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
        wide.push_back(folderName);
        folder = Utf8(folderName);
        missing = Utf8(root + L"\\нет");
    }
    void TearDown() override
    {
        for (const std::wstring& name : wide) {
            SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(name.c_str());
            RemoveDirectoryW(name.c_str());
        }
        RemoveDirectoryW(root.c_str());
    }

    // The look the wide call itself gives for a path of the list.
    static PathLook Expected(const std::string& path, const std::map<std::string, std::wstring>& byPath)
    {
        const auto name = byPath.find(path);
        const DWORD word = name == byPath.end() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name->second.c_str());
        if (word == INVALID_FILE_ATTRIBUTES)
            return {};
        return {(word & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File, word};
    }

    std::wstring root;
    std::vector<std::wstring> wide;
    std::vector<std::string> files;
    std::string folder, missing;
};

TEST_F(WindowsBatch, OneThreadAndManyLookAlikeAndShowWhatTheWindowShows)
{
    std::map<std::string, std::wstring> byPath;
    for (std::size_t i = 0; i < files.size(); ++i)
        byPath[files[i]] = wide[i];
    byPath[folder] = wide.back();

    const auto withAt = [&](std::size_t at, const std::string& other) {
        std::vector<std::string> list = files;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), other);
        return list;
    };
    struct ListCase {
        const char* name;
        std::vector<std::string> paths;
    };
    const ListCase cases[] = {
        {"valid", withAt(200, folder)},
        {"missing first", withAt(0, missing)},
        {"missing in the middle", withAt(200, missing)},
        {"missing last", withAt(FileCount, missing)},
        {"a folder alone", {folder}},
    };
    const ReadSpread spreads[] = {{1, 0}, {4, 0}, {16, 1}, DefaultReadSpread()};
    const RowStates shown{CheckState::Checked, CheckState::Grayed, CheckState::Unchecked, CheckState::Grayed};
    PathCalls& oneByOne = SystemFileCalls();
    const auto lookOf = [&](const std::string& path, const PathLook& look) {
        return std::pair{Expected(path, byPath), look};
    };
    for (const ListCase& c : cases) {
        for (const ReadSpread& spread : spreads) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(spread.threads) + " threads");
            ExpectBatchAgrees(c.paths, *MakeSystemFileCalls(spread), oneByOne, shown, lookOf);
        }
    }
}

} // namespace
