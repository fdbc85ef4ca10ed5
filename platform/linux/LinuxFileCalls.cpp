// Existence tests through stat (a symbolic link stands for its target; names are literal,
// `*` and `?` included), and the attribute word through the store of the path's file system,
// given the stat that told the path's kind.
#include "LinuxFileCalls.h"

#include "AttributeStores.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace morvane {
namespace {

bool Stat(std::string_view path, struct stat& st) { return stat(std::string(path).c_str(), &st) == 0; }

// A path opened for a change. First an O_PATH descriptor, which pins the inode without
// opening it for reading or writing, so that its type is known before anything acts on
// it; then, where asked, for a file or folder the caller may read, an ordinary descriptor
// of that same inode, reopened through the first one's /proc name (fifos and devices are
// never opened, and so never acted on). Where there is no second descriptor the stores
// use that /proc name, which leads to the open inode itself whatever the path names by now.
class OpenedEntry {
public:
    OpenedEntry(std::string_view path, const std::function<void()>& opened)
    {
        if (path.find('\0') != std::string_view::npos)
            return; // a NUL would end the name early and open a shorter one
        pinned_ = open(std::string(path).c_str(), O_PATH | O_CLOEXEC);
        if (pinned_ < 0)
            return;
        if (opened)
            opened();
        if (fstat(pinned_, &st_) != 0) {
            Close(pinned_);
            return;
        }
        std::snprintf(name_, sizeof name_, "/proc/thread-self/fd/%d", pinned_); // a pool thread has its own table
    }
    ~OpenedEntry()
    {
        Close(readable_);
        Close(pinned_);
    }
    OpenedEntry(const OpenedEntry&) = delete;
    OpenedEntry& operator=(const OpenedEntry&) = delete;

    // The xattr calls on a descriptor cost less than on the /proc name.
    void OpenReadable()
    {
        if (S_ISREG(st_.st_mode) || S_ISDIR(st_.st_mode))
            readable_ = open(name_, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    }

    // Takes the stat again, after another change of the same inode may have moved it.
    bool Restat() { return fstat(pinned_, &st_) == 0; }

    bool Ok() const { return pinned_ >= 0; }
    Entry At() const { return Entry{name_, readable_}; }
    const struct stat& Stat() const { return st_; }

private:
    static void Close(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    int pinned_ = -1;
    int readable_ = -1;
    struct stat st_ {};
    char name_[32] = "";
};

AttributeWord ReadFrom(AttributeStore store, const Entry& at, const struct stat& st)
{
    switch (store) {
    case AttributeStore::FatEntry: return ReadFatEntry(at, st);
    case AttributeStore::NtfsXattr:
    case AttributeStore::Ntfs3gXattr: return ReadNtfsXattr(at, st);
    case AttributeStore::CifsXattr: return ReadCifsXattr(at, st);
    case AttributeStore::SambaBlob: return ReadSambaBlob(at, st);
    }
    return INVALID_FILE_ATTRIBUTES;
}

bool Change(AttributeStore store, const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    switch (store) {
    case AttributeStore::FatEntry: return ChangeFatEntry(at, st, mask, bits);
    case AttributeStore::NtfsXattr: return ChangeNtfsXattr(at, st, mask, bits);
    case AttributeStore::Ntfs3gXattr: return ChangeNtfs3gXattr(at, st, mask, bits);
    case AttributeStore::CifsXattr: return ChangeCifsXattr(at, st, mask, bits);
    case AttributeStore::SambaBlob: return ChangeSambaBlob(at, st, mask, bits);
    }
    return false;
}

// One stat tells the kind; the store reads the word of the entry that stat describes.
PathLook LookWith(StoreChooser& stores, std::string_view path)
{
    const std::string name(path);
    struct stat st {};
    if (stat(name.c_str(), &st) != 0)
        return {};
    PathLook look{S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File, INVALID_FILE_ATTRIBUTES};
    if (auto store = stores.For(name.c_str(), st))
        look.word = ReadFrom(*store, Entry{name.c_str()}, st);
    return look;
}

} // namespace

EntryKind LinuxFileCalls::KindOf(std::string_view path)
{
    struct stat st {};
    if (!Stat(path, st))
        return EntryKind::Missing;
    return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File;
}

PathLook LinuxFileCalls::Look(std::string_view path)
{
    const std::lock_guard<std::mutex> hold(storesLock_);
    return LookWith(stores_, path);
}

namespace {

// A change through the entry it pins, holding the entry's inode against every other
// change of it meanwhile.
bool ChangeWith(StoreChooser& stores, EntryGuard& guard, const std::function<void()>& opened, std::string_view path,
                AttributeWord mask, AttributeWord bits)
{
    const std::uint64_t since = guard.Tick();
    OpenedEntry entry(path, opened);
    if (!entry.Ok())
        return false;
    const HeldEntry held(guard, {static_cast<std::uint64_t>(entry.Stat().st_dev), entry.Stat().st_ino}, since);
    if (held.Stale() && !entry.Restat())
        return false;
    auto store = stores.For(entry.At().path, entry.Stat());
    if (!store)
        return false;
    // An SMB client holding the file open was seen to drop the Read-only that the word set
    // after its chmod; the server is asked by name either way.
    if (*store != AttributeStore::CifsXattr)
        entry.OpenReadable();
    return Change(*store, entry.At(), entry.Stat(), mask, bits);
}

} // namespace

// Each thread tells stores apart with a copy of the devices known so far, so that no two
// threads share a chooser's map; what they learned is kept for the next walk.
std::vector<StoreChooser> LinuxFileCalls::ThreadStores()
{
    const std::lock_guard<std::mutex> hold(storesLock_);
    return std::vector<StoreChooser>(std::max(pool_.Threads(), changes_.Threads()), stores_);
}

void LinuxFileCalls::Keep(const std::vector<StoreChooser>& learned)
{
    const std::lock_guard<std::mutex> hold(storesLock_);
    for (const StoreChooser& stores : learned)
        stores_.Learn(stores);
}

void LinuxFileCalls::CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk)
{
    SpreadWalk(pool_, spread_.Spreads(paths.size()), paths.size(), walk, true, [&](unsigned, std::size_t i) {
        return (kinds[i] = KindOf(paths[i])) != EntryKind::Missing;
    });
}

void LinuxFileCalls::LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk)
{
    std::vector<StoreChooser> stores = ThreadStores();
    SpreadWalk(pool_, spread_.Spreads(paths.size()), paths.size(), walk, true, [&](unsigned thread, std::size_t i) {
        return (looks[i] = LookWith(stores[thread], paths[i])).kind != EntryKind::Missing;
    });
    Keep(stores);
}

void LinuxFileCalls::ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                               WalkControl& walk)
{
    std::vector<StoreChooser> stores = ThreadStores();
    SpreadWalk(changes_, spread_.Spreads(paths.size()), paths.size(), walk, false, [&](unsigned thread, std::size_t i) {
        ChangeWith(stores[thread], guard_, opened_, paths[i], mask, bits);
        return true;
    });
    Keep(stores);
}

void LinuxFileCalls::StartWalk(std::function<void()> walk)
{
    pool_.Post(std::move(walk));
}

bool LinuxFileCalls::ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits)
{
    std::vector<StoreChooser> stores = ThreadStores();
    const bool changed = ChangeWith(stores.front(), guard_, opened_, path, mask, bits);
    Keep(stores);
    return changed;
}

PathCalls& SystemFileCalls()
{
    static auto* calls = new LinuxFileCalls;
    return *calls;
}

std::unique_ptr<PathCalls> MakeSystemFileCalls(ReadSpread spread)
{
    return std::make_unique<LinuxFileCalls>(spread);
}

} // namespace morvane
