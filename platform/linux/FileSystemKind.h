#pragma once
// Which store holds the DOS attribute word of a path, decided by the file system the path
// lives on (never by its name), and remembered per device so that a long list costs one
// statfs per file system rather than one per path.

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_map>

namespace morvane {

enum class AttributeStore {
    FatEntry,  // vfat, exfat: the directory entry's attribute byte, through the FAT ioctls
    NtfsXattr, // ntfs3: `system.ntfs_attrib_be`, the $STANDARD_INFORMATION flags
    Ntfs3gXattr, // ntfs-3g (FUSE): the same xattr, with Interix file types in the way
    CifsXattr, // SMB mounts: `user.cifs.dosattrib`, the server's own word
    SambaBlob, // every other file system: Samba's `user.DOSATTRIB` blob and the mode bits
};

// statfs f_type values of the file systems that keep a DOS word of their own.
inline constexpr long VFAT_SUPER_MAGIC = 0x4d44;
inline constexpr long EXFAT_SUPER_MAGIC = 0x2011BAB0;
inline constexpr long NTFS3_SUPER_MAGIC = 0x7366746e;
inline constexpr long FUSE_SUPER_MAGIC = 0x65735546;
inline constexpr long CIFS_SUPER_MAGIC = static_cast<long>(0xFF534D42u);
inline constexpr long SMB2_SUPER_MAGIC = static_cast<long>(0xFE534D42u);

// The store of a file system of type `fsType`. A FUSE file system is NTFS (ntfs-3g) only
// when it answers for `system.ntfs_attrib_be`.
AttributeStore StoreForFileSystem(long fsType, bool answersNtfsAttrib);

// What the choice asks the system about a path's file system, kept apart so that tests
// can answer in its place.
struct FileSystemQueries {
    // statfs's f_type into `fsType`: 0, or -1 with errno set.
    std::function<int(const char* path, long& fsType)> type;
    // getxattr of `system.ntfs_attrib_be` into a four-byte buffer: its size, or -1 with
    // errno set.
    std::function<ssize_t(const char* path)> ntfsAttrib;
};

// The stores of the devices met so far.
class StoreChooser {
public:
    StoreChooser();
    explicit StoreChooser(FileSystemQueries queries) : queries_(std::move(queries)) {}

    // The store of `path`, whose stat is `st`; nothing when the file system cannot be
    // told (statfs refused, or a FUSE file system that would not answer the NTFS probe),
    // and then nothing is remembered: the next path on that device asks again.
    std::optional<AttributeStore> For(const char* path, const struct stat& st);
    // Takes in what `other` has learned of devices this one has not asked about yet.
    void Learn(const StoreChooser& other) { byDevice_.insert(other.byDevice_.begin(), other.byDevice_.end()); }

private:
    FileSystemQueries queries_;
    std::unordered_map<dev_t, AttributeStore> byDevice_;
};

} // namespace morvane
