#include "StoreChooser.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/statfs.h>
#include <sys/xattr.h>

namespace morvane {
namespace {

// f_type is signed on some ABIs; compare the low 32 bits only.
bool SameType(long a, long b) { return static_cast<std::uint32_t>(a) == static_cast<std::uint32_t>(b); }

int StatfsType(int fd, long& fsType)
{
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0)
        return -errno;
    fsType = static_cast<long>(fs.f_type);
    return 0;
}

// Through the descriptor's /proc name: the xattr calls refuse an O_PATH descriptor.
ssize_t NtfsAttrib(int fd)
{
    char name[40];
    std::snprintf(name, sizeof name, "/proc/thread-self/fd/%d", fd);
    std::uint8_t word[4];
    const ssize_t n = getxattr(name, "system.ntfs_attrib_be", word, sizeof word);
    return n < 0 ? -errno : n;
}

} // namespace

StoreChooser::StoreChooser() : StoreChooser(FileSystemQueries{StatfsType, NtfsAttrib}) {}

AttributeStore StoreForFileSystem(long fsType, bool answersNtfsAttrib)
{
    if (SameType(fsType, VFAT_SUPER_MAGIC) || SameType(fsType, EXFAT_SUPER_MAGIC))
        return AttributeStore::FatEntry;
    if (SameType(fsType, NTFS3_SUPER_MAGIC))
        return AttributeStore::NtfsXattr;
    if (SameType(fsType, FUSE_SUPER_MAGIC) && answersNtfsAttrib)
        return AttributeStore::Ntfs3gXattr;
    if (SameType(fsType, CIFS_SUPER_MAGIC) || SameType(fsType, SMB2_SUPER_MAGIC))
        return AttributeStore::CifsXattr;
    return AttributeStore::SambaBlob;
}

std::optional<AttributeStore> StoreChooser::For(int fd, const struct stat& st, const MountId& mount)
{
    const Key key{st.st_dev, mount};
    if (auto known = known_.find(key); known != known_.end())
        return known->second.store;
    long fsType = 0;
    if (queries_.type(fd, fsType) < 0)
        return std::nullopt; // not remembered: the next entry asks again
    return Ask(fd, key, fsType);
}

std::optional<AttributeStore> StoreChooser::Confirmed(int fd, const struct stat& st, const MountId& mount)
{
    const Key key{st.st_dev, mount};
    long fsType = 0;
    if (queries_.type(fd, fsType) < 0)
        return std::nullopt;
    auto known = known_.find(key);
    if (known != known_.end() && SameType(known->second.fsType, fsType) && !SameType(fsType, FUSE_SUPER_MAGIC))
        return known->second.store;
    if (known != known_.end())
        known_.erase(known);
    return Ask(fd, key, fsType);
}

// Finishes the choice for an entry whose file system type is `fsType`.
std::optional<AttributeStore> StoreChooser::Ask(int fd, const Key& key, long fsType)
{
    bool answersNtfs = false;
    if (SameType(fsType, FUSE_SUPER_MAGIC)) {
        const ssize_t probe = queries_.ntfsAttrib(fd);
        if (probe >= 0)
            answersNtfs = true;
        else if (probe != -ENODATA && probe != -ENOTSUP && probe != -EOPNOTSUPP)
            return std::nullopt; // no answer either way (no access): ask again later
    }
    const AttributeStore store = StoreForFileSystem(fsType, answersNtfs);
    known_.insert_or_assign(key, Known{fsType, store});
    return store;
}

} // namespace morvane
