// The file calls on Windows. Paths arrive as WTF-8 (the path list's own text) and go to
// the wide calls as UTF-16, so any name the file system holds can be listed, whatever
// the system's ANSI code page; a long one in the form that lifts MAX_PATH (WidePaths.h).
#include "BatchLooks.h"
#include "EntryGuard.h"
#include "FileCalls.h"
#include "Utf16Names.h"
#include "WidePaths.h"
#include "WorkerPool.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <optional>
#include <string>

namespace morvane {
namespace {

// The path as UTF-16, unpaired surrogates included, or nothing when it cannot name a
// file: bytes that are not WTF-8, or a NUL, which the wide calls would take as the end
// of a shorter name.
std::optional<std::wstring> WidePath(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::u16string> units = Utf16FromWtf8(path);
    if (!units)
        return std::nullopt;
    return std::wstring(units->begin(), units->end());
}

// The path as the wide calls take it, or nothing when it cannot name a file.
std::optional<std::wstring> CallPath(std::string_view path)
{
    auto wide = WidePath(path);
    if (wide)
        *wide = CallablePath(*wide);
    return wide;
}

// The path's attribute word; a path that cannot name a file reads as missing.
DWORD ReadWord(std::string_view path)
{
    const auto wide = CallPath(path);
    return wide ? ReadAttributeWord(*wide) : INVALID_FILE_ATTRIBUTES;
}

// The bits the system keeps itself, which a write of the basic information leaves as
// they are: what the entry is (Directory 0x10, Device 0x40, Reparse point 0x400, Virtual
// 0x10000), how its data is kept (Sparse 0x200, Compressed 0x800, Encrypted 0x4000,
// Integrity stream 0x8000, set by their own controls), and the cloud provider's marks
// (Recall on open 0x40000, Recall on data access 0x400000). They are not sent: a file
// system may refuse the directory bit on a file.
constexpr DWORD KEPT_BY_SYSTEM = 0x10 | 0x40 | 0x200 | 0x400 | 0x800 | 0x4000 | 0x8000 | 0x10000 | 0x40000 | 0x400000;

// The word a change writes: the bits of `mask` from `bits`, and every other bit a program
// may set as it was read (Temporary, Offline, Not content indexed, No scrub data, a cloud
// file's Pinned 0x80000 and Unpinned 0x100000, and any the system adds), so a click
// clears nothing it was not asked to. Normal is valid only alone: it stands for a word
// with no other bit, which as zero would change nothing.
DWORD WordToWrite(DWORD read, AttributeWord mask, AttributeWord bits)
{
    const DWORD word = ChangedWord(read, mask, bits) & ~(KEPT_BY_SYSTEM | FILE_ATTRIBUTE_NORMAL);
    return word != 0 ? word : FILE_ATTRIBUTE_NORMAL;
}

// Reads the word and writes the changed one through one handle, so both concern the same
// entry even if its name moves meanwhile. The handle asks for attribute access alone,
// which no sharing mode refuses, and opens a link or junction itself, the entry whose
// word GetFileAttributesW reports. The write is NtSetInformationFile, which Windows XP
// already exports (SetFileInformationByHandle came with Vista); zero times leave the
// times alone. The entry's volume serial and file index hold it against every other
// change of it meanwhile (EntryGuard.h); its word is read again when another may have
// changed it.
bool ChangeWord(EntryGuard& guard, const std::wstring& path, AttributeWord mask, AttributeWord bits)
{
    const std::uint64_t since = guard.Tick();
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION entry {};
    bool changed = false;
    if (!GetFileInformationByHandle(handle, &entry)) {
        CloseHandle(handle);
        return false;
    }
    const EntryGuard::Key key{entry.dwVolumeSerialNumber,
                              (std::uint64_t{entry.nFileIndexHigh} << 32) | entry.nFileIndexLow};
    const HeldEntry held(guard, key, since);
    if (held.Stale() && !GetFileInformationByHandle(handle, &entry))
        entry.dwFileAttributes = INVALID_FILE_ATTRIBUTES;
    if (entry.dwFileAttributes != INVALID_FILE_ATTRIBUTES) {
        FILE_BASIC_INFORMATION basic {};
        basic.FileAttributes = WordToWrite(entry.dwFileAttributes, mask, bits);
        IO_STATUS_BLOCK io {};
        changed = NT_SUCCESS(NtSetInformationFile(handle, &io, &basic, sizeof basic, FileBasicInformation));
    }
    CloseHandle(handle);
    return changed;
}

// The kind and the word from one read of the word.
PathLook LookEntry(std::string_view path)
{
    const DWORD word = ReadWord(path);
    if (word == INVALID_FILE_ATTRIBUTES)
        return {};
    return {(word & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File, word};
}

// A long walk is spread over a pool of threads of the object's own, which also runs the
// walks the window must not wait for; every one-path call runs on the caller's thread.
class WindowsFileCalls final : public PathCalls {
public:
    explicit WindowsFileCalls(ReadSpread spread = DefaultReadSpread()) : spread_(spread), pool_(spread.threads) {}

    // Reads the entry's own word rather than searching a directory: a search would match
    // '*' and '?' against other names, while GetFileAttributesW takes the name literally
    // (a name with them names no file), and no file is refused for a date before 1980.
    EntryKind KindOf(std::string_view path) override { return LookEntry(path).kind; }
    PathLook Look(std::string_view path) override { return LookEntry(path); }

    void CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk) override
    {
        SpreadWalk(pool_, spread_.Spreads(paths.size()), paths.size(), walk, true, [&](unsigned, std::size_t i) {
            return (kinds[i] = LookEntry(paths[i]).kind) != EntryKind::Missing;
        });
    }

    void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk) override
    {
        SpreadWalk(pool_, spread_.Spreads(paths.size()), paths.size(), walk, true, [&](unsigned, std::size_t i) {
            return (looks[i] = LookEntry(paths[i])).kind != EntryKind::Missing;
        });
    }

    void ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                   WalkControl& walk) override
    {
        SpreadWalk(pool_, spread_.Spreads(paths.size()), paths.size(), walk, false, [&](unsigned, std::size_t i) {
            ChangeAttributes(paths[i], mask, bits);
            return true;
        });
    }

    void StartWalk(std::function<void()> walk) override { pool_.Post(std::move(walk)); }

    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override
    {
        const auto wide = CallPath(path);
        return wide && ChangeWord(guard_, *wide, mask, bits);
    }

private:
    const ReadSpread spread_;
    WorkerPool pool_;
    EntryGuard guard_;
};

} // namespace

PathCalls& SystemFileCalls()
{
    static auto* calls = new WindowsFileCalls;
    return *calls;
}

std::unique_ptr<PathCalls> MakeSystemFileCalls(ReadSpread spread)
{
    return std::make_unique<WindowsFileCalls>(spread);
}

} // namespace morvane
