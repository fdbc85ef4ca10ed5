// What a click hands to NtSetInformationFile, for words Wine cannot give a file (a cloud
// file's Pinned and Unpinned, No scrub data, the bits a file system keeps itself). The
// program's imports of the handle's read and of the write are pointed at stand-ins: the
// read reports the word of the case, the write records the basic information it gets.
#include "FileCalls.h"
#include "PathCalls.h"
#include "ImportSlots.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using morvane::test::Redirect;

constexpr DWORD R = 0x1, H = 0x2, S = 0x4, DIR = 0x10, A = 0x20, NORMAL = 0x80, TEMPORARY = 0x100, SPARSE = 0x200,
                REPARSE = 0x400, COMPRESSED = 0x800, OFFLINE = 0x1000, NOT_INDEXED = 0x2000, ENCRYPTED = 0x4000,
                INTEGRITY = 0x8000, NO_SCRUB = 0x20000, RECALL_ON_OPEN = 0x40000, PINNED = 0x80000,
                UNPINNED = 0x100000, RECALL_ON_ACCESS = 0x400000, STRICTLY_SEQUENTIAL = 0x20000000;

using ReadCall = BOOL(WINAPI*)(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
using WriteCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);

struct Written {
    FILE_BASIC_INFORMATION basic;
    ULONG length;
    FILE_INFORMATION_CLASS kind;
};

DWORD readWord = 0;
NTSTATUS writeStatus = 0;
std::vector<Written> writes;
int reads = 0;
// Runs once, in the next read, once it has taken the word: what another thread does
// meanwhile.
std::function<void()> duringRead;

// Every entry the stand-in reports has the same volume serial and file index: one entry.
BOOL WINAPI FakeRead(HANDLE, LPBY_HANDLE_FILE_INFORMATION entry)
{
    ++reads;
    *entry = {};
    entry->dwFileAttributes = readWord;
    if (duringRead)
        std::exchange(duringRead, nullptr)();
    return TRUE;
}

NTSTATUS NTAPI FakeWrite(HANDLE, PIO_STATUS_BLOCK, PVOID information, ULONG length, FILE_INFORMATION_CLASS kind)
{
    Written written{{}, length, kind};
    if (length >= sizeof written.basic)
        written.basic = *static_cast<const FILE_BASIC_INFORMATION*>(information);
    writes.push_back(written);
    return writeStatus;
}

class WordWrite : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = morvane::test::MakeTestFolder(L"mrw");
        ASSERT_FALSE(folder_.empty());
        const std::wstring file = folder_ + L"\\f";
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        CloseHandle(handle);
        path_ = morvane::test::Utf8(file);

        realRead_ = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandle"));
        realWrite_ = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetInformationFile"));
        ASSERT_GT(Redirect(realRead_, reinterpret_cast<void*>(&FakeRead)), 0);
        ASSERT_GT(Redirect(realWrite_, reinterpret_cast<void*>(&FakeWrite)), 0);
        writes.clear();
        writeStatus = 0;
        reads = 0;
        duringRead = nullptr;
    }
    void TearDown() override
    {
        Redirect(reinterpret_cast<void*>(&FakeRead), realRead_);
        Redirect(reinterpret_cast<void*>(&FakeWrite), realWrite_);
        morvane::test::RemoveTree(folder_);
    }

    bool Change(DWORD word, morvane::AttributeWord bit, bool set)
    {
        readWord = word;
        return morvane::SystemFileCalls().ChangeAttributes(path_, bit, set ? bit : 0);
    }

    std::wstring folder_;
    std::string path_;
    void* realRead_ = nullptr;
    void* realWrite_ = nullptr;
};

struct MaskCase {
    const char* name;
    DWORD read;    // the entry's word
    DWORD bit;     // the row clicked
    bool set;      // set, else cleared
    DWORD written; // FileAttributes handed to the write
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class WordWrites : public WordWrite, public testing::WithParamInterface<MaskCase> {};

// One write of FileBasicInformation, times left alone, with the word of the case.
TEST_P(WordWrites, KeepEveryBitButTheOneClicked)
{
    const MaskCase& c = GetParam();
    ASSERT_TRUE(Change(c.read, c.bit, c.set));
    ASSERT_EQ(writes.size(), 1u);
    const Written& w = writes[0];
    EXPECT_EQ(w.kind, FileBasicInformation);
    EXPECT_EQ(w.length, sizeof(FILE_BASIC_INFORMATION));
    EXPECT_EQ(w.basic.CreationTime.QuadPart, 0);
    EXPECT_EQ(w.basic.LastAccessTime.QuadPart, 0);
    EXPECT_EQ(w.basic.LastWriteTime.QuadPart, 0);
    EXPECT_EQ(w.basic.ChangeTime.QuadPart, 0);
    EXPECT_EQ(w.basic.FileAttributes, c.written) << std::hex << "0x" << w.basic.FileAttributes;
}

INSTANTIATE_TEST_SUITE_P(Words, WordWrites, testing::Values(
    // A cloud file's pin state is the user's: no click takes it away.
    MaskCase{"PinnedStaysThroughHidden", A | PINNED, H, true, H | A | PINNED},
    MaskCase{"UnpinnedStaysWhenTheLastRowClears", A | UNPINNED, A, false, UNPINNED},
    MaskCase{"PinnedFolderWithoutTheDirectoryBit", DIR | PINNED, S, true, S | PINNED},
    // Every other bit a program may set goes back as read.
    MaskCase{"SettableBitsStay", R | TEMPORARY | OFFLINE | NOT_INDEXED | NO_SCRUB, R, false,
             TEMPORARY | OFFLINE | NOT_INDEXED | NO_SCRUB},
    MaskCase{"ABitNotKnownHereStays", A | STRICTLY_SEQUENTIAL, H, true, H | A | STRICTLY_SEQUENTIAL},
    // The bits the system keeps itself are not sent.
    MaskCase{"KeptBitsAreNotSent",
             A | SPARSE | REPARSE | COMPRESSED | ENCRYPTED | INTEGRITY | RECALL_ON_OPEN | RECALL_ON_ACCESS | PINNED, R,
             true, R | A | PINNED},
    // Normal only alone: it goes when a bit is set, and stands for the empty word.
    MaskCase{"NormalGoesWhenABitIsSet", NORMAL, H, true, H},
    MaskCase{"TheEmptyWordIsNormal", H, H, false, NORMAL},
    MaskCase{"TheEmptyFolderWordIsNormal", DIR | H, H, false, NORMAL},
    MaskCase{"SettingASetBitWritesTheSameWord", S | H | A, S, true, S | H | A}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// A write the system refuses is reported; a word that cannot be read is not written.
TEST_F(WordWrite, RefusedWriteFailsAndAnUnreadableWordIsNotWritten)
{
    writeStatus = static_cast<NTSTATUS>(0xC0000022); // STATUS_ACCESS_DENIED
    EXPECT_FALSE(Change(A, H, true));
    EXPECT_EQ(writes.size(), 1u);

    writes.clear();
    writeStatus = 0;
    EXPECT_FALSE(Change(INVALID_FILE_ATTRIBUTES, H, true));
    EXPECT_TRUE(writes.empty());
}

// Another change of the same entry that ends between a change's first read of the word
// and its hold of the entry: the word is read again under the hold and the write keeps
// the other's bit. A change that nothing met reads the word once.
TEST_F(WordWrite, AChangeThatAnotherMetReadsTheWordAgain)
{
    struct Case {
        const char* name;
        bool met;  // another change of the entry, setting System, ends meanwhile
        int reads; // of the word, the other's included
        std::vector<DWORD> written;
    };
    const Case cases[] = {
        {"alone", false, 1, {H | A}},
        {"met", true, 3, {S | A, S | H | A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writes.clear();
        reads = 0;
        if (c.met)
            duringRead = [this] {
                ASSERT_TRUE(morvane::SystemFileCalls().ChangeAttributes(path_, S, S));
                readWord = S | A; // as the other change left the entry
            };
        ASSERT_TRUE(Change(A, H, true));
        EXPECT_EQ(reads, c.reads);
        std::vector<DWORD> written;
        for (const Written& w : writes)
            written.push_back(w.basic.FileAttributes);
        EXPECT_EQ(written, c.written);
    }
}

} // namespace
