#pragma once
// Which store holds the DOS attribute word of an entry, decided by the file system the
// entry lives on (never by its name), and remembered per mount so that a long list costs
// one statfs per mount rather than one per path.

#include <cstdint>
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

// The mount an entry was found on, as statx tells it. A unique id (Linux 6.8 and later)
// is never given to another mount; the older id is given again once its mount is gone;
// without either (before Linux 5.8) the device number is all there is to go by.
struct MountId {
    std::uint64_t id = 0;
    bool unique = false;
    bool operator==(const MountId&) const = default;
};

// What the choice asks the system about an entry's file system, always of the entry
// itself (its pinned descriptor, never a name), kept apart so that tests can answer in
// its place.
struct FileSystemQueries {
    // fstatfs's f_type of the entry `fd` into `fsType`: 0, or a negative errno.
    std::function<int(int fd, long& fsType)> type;
    // getxattr of the entry's `system.ntfs_attrib_be` into a four-byte buffer: its size,
    // or a negative errno.
    std::function<ssize_t(int fd)> ntfsAttrib;
};

// The stores of the mounts met so far. A store is learned per mount, not per device
// number: ntfs-3g reports its block device's number, so a stick or loop device mounted
// again with another file system keeps the number and changes its store.
class StoreChooser {
public:
    StoreChooser();
    explicit StoreChooser(FileSystemQueries queries) : queries_(std::move(queries)) {}

    // The store of the entry `fd`, whose stat is `st` and whose mount is `mount`; nothing
    // when the file system cannot be told (statfs refused, or a FUSE file system that
    // would not answer the NTFS probe), and then nothing is remembered: the next entry on
    // that mount asks again.
    std::optional<AttributeStore> For(int fd, const struct stat& st, const MountId& mount);
    // The same for an entry about to be changed: what is remembered counts only when the
    // entry's own file system type agrees with it (a reused mount id, or none to go by),
    // and FUSE is probed again; otherwise it is forgotten and the entry asked afresh.
    std::optional<AttributeStore> Confirmed(int fd, const struct stat& st, const MountId& mount);
    // Takes in what `other` has learned of mounts this one has not asked about yet.
    void Learn(const StoreChooser& other) { known_.insert(other.known_.begin(), other.known_.end()); }

private:
    struct Key {
        dev_t device;
        MountId mount;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept
        {
            return std::hash<std::uint64_t>{}(k.mount.id * 0x9E3779B97F4A7C15ull ^ k.device ^ k.mount.unique);
        }
    };
    struct Known {
        long fsType;
        AttributeStore store;
    };

    std::optional<AttributeStore> Ask(int fd, const Key& key, long fsType);

    FileSystemQueries queries_;
    std::unordered_map<Key, Known, KeyHash> known_;
};

} // namespace morvane
