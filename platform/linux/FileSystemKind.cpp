#include "FileSystemKind.h"

#include <cerrno>
#include <cstdint>
#include <sys/statfs.h>
#include <sys/xattr.h>

namespace morvane {
namespace {

// f_type is signed on some ABIs; compare the low 32 bits only.
bool SameType(long a, long b) { return static_cast<std::uint32_t>(a) == static_cast<std::uint32_t>(b); }

int StatfsType(const char* path, long& fsType)
{
    struct statfs fs {};
    if (statfs(path, &fs) != 0)
        return -1;
    fsType = static_cast<long>(fs.f_type);
    return 0;
}

ssize_t NtfsAttrib(const char* path)
{
    std::uint8_t word[4];
    return getxattr(path, "system.ntfs_attrib_be", word, sizeof word);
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

std::optional<AttributeStore> StoreChooser::For(const char* path, const struct stat& st)
{
    if (auto known = byDevice_.find(st.st_dev); known != byDevice_.end())
        return known->second;

    long fsType = 0;
    if (queries_.type(path, fsType) != 0)
        return std::nullopt; // not remembered: the next path asks again
    bool answersNtfs = false;
    if (SameType(fsType, FUSE_SUPER_MAGIC)) {
        if (queries_.ntfsAttrib(path) >= 0)
            answersNtfs = true;
        else if (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
            return std::nullopt; // no answer either way (no access): ask again later
    }
    AttributeStore store = StoreForFileSystem(fsType, answersNtfs);
    byDevice_.emplace(st.st_dev, store);
    return store;
}

} // namespace morvane
