#include "EntryCalls.h"

#include "AttributeStores.h"
#include "OpenedEntry.h"

#include <cerrno>
#include <cstdint>
#include <optional>

namespace morvane {
namespace {

int ReadFrom(AttributeStore store, const Entry& at, const struct stat& st, AttributeWord& word)
{
    switch (store) {
    case AttributeStore::FatEntry: return ReadFatEntry(at, st, word);
    case AttributeStore::NtfsXattr:
    case AttributeStore::Ntfs3gXattr: return ReadNtfsXattr(at, st, word);
    case AttributeStore::CifsXattr: return ReadCifsXattr(at, st, word);
    case AttributeStore::SambaBlob: return ReadSambaBlob(at, st, word);
    }
    return -EINVAL;
}

int Change(AttributeStore store, const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    switch (store) {
    case AttributeStore::FatEntry: return ChangeFatEntry(at, st, mask, bits);
    case AttributeStore::NtfsXattr: return ChangeNtfsXattr(at, st, mask, bits);
    case AttributeStore::Ntfs3gXattr: return ChangeNtfs3gXattr(at, st, mask, bits);
    case AttributeStore::CifsXattr: return ChangeCifsXattr(at, st, mask, bits);
    case AttributeStore::SambaBlob: return ChangeSambaBlob(at, st, mask, bits);
    }
    return -EINVAL;
}

} // namespace

PathLook LookEntry(StoreChooser& stores, std::string_view path)
{
    OpenedEntry entry(path);
    if (!entry.Ok())
        return {};
    const struct stat& st = entry.Stat();
    PathLook look{S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File, INVALID_FILE_ATTRIBUTES};
    if (auto store = stores.For(entry.Pinned(), st, entry.Mount())) {
        if (*store == AttributeStore::FatEntry)
            entry.OpenReadable(); // the ioctl needs an ordinary descriptor
        AttributeWord word = 0;
        if (ReadFrom(*store, entry.At(), st, word) == 0)
            look.word = word;
    }
    return look;
}

bool ChangeEntry(StoreChooser& stores, std::string_view path, AttributeWord mask, AttributeWord bits,
                 const std::function<void()>& opened, EntryGuard* guard)
{
    const std::uint64_t since = guard ? guard->Tick() : 0;
    OpenedEntry entry(path, opened);
    if (!entry.Ok())
        return false;
    std::optional<HeldEntry> held;
    if (guard) {
        held.emplace(*guard, EntryGuard::Key{entry.Stat().st_dev, entry.Stat().st_ino}, since);
        if (held->Stale() && !entry.Restat())
            return false;
    }
    auto store = stores.Confirmed(entry.Pinned(), entry.Stat(), entry.Mount());
    if (!store)
        return false;
    // An SMB client holding the file open was seen to drop the Read-only that the word set
    // after its chmod; the server is asked through the /proc name either way.
    if (*store != AttributeStore::CifsXattr)
        entry.OpenReadable();
    return Change(*store, entry.At(), entry.Stat(), mask, bits) == 0;
}

} // namespace morvane
