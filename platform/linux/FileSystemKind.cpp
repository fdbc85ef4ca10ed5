#include "FileSystemKind.h"

#include <cerrno>
#include <cstdint>
#include <sys/statfs.h>
#include <sys/xattr.h>

namespace morvane {
namespace {

// f_type is signed on some ABIs; compare the low 32 bits only.
bool SameType(long a, long b) { return static_cast<std::uint32_t>(a) == static_cast<std::uint32_t>(b); }

} // namespace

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

    struct statfs fs {};
    if (statfs(path, &fs) != 0)
        return std::nullopt; // not remembered: the next path asks again
    bool answersNtfs = false;
    if (SameType(static_cast<long>(fs.f_type), FUSE_SUPER_MAGIC)) {
        std::uint8_t word[4];
        if (getxattr(path, "system.ntfs_attrib_be", word, sizeof word) >= 0)
            answersNtfs = true;
        else if (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
            return std::nullopt; // no answer either way (no access): ask again later
    }
    AttributeStore store = StoreForFileSystem(static_cast<long>(fs.f_type), answersNtfs);
    byDevice_.emplace(st.st_dev, store);
    return store;
}

} // namespace morvane
