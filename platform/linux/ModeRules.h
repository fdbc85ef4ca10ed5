#pragma once
// How Read-only maps onto the permission bits where the DOS word lives in `user.DOSATTRIB`
// (ext4, xfs, btrfs, tmpfs...). Wine reads a file as read-only when no one may write it,
// Samba when its blob says so; we honour both and keep the two in step when writing.

#include "DosAttribBlob.h"

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace morvane {

inline constexpr mode_t WRITE_BITS = 0222;

// The mode a read-only file takes: no one may write it.
inline mode_t ReadOnlyMode(mode_t mode) { return mode & ~WRITE_BITS; }

// The mode a file takes when Read-only is cleared: the owner may write again, and no one
// else gains write, whatever the umask. The write that group and others had before the
// file became read-only is not known any more, and granting it could give back what an
// owner took away on purpose: the group bits are also the limit of a file's ACL entries,
// so group write would reach every named user and group the ACL lets write. Only the
// owner's write bit is added: read, execute, setuid, setgid and sticky stay as they are.
inline mode_t WritableMode(mode_t mode) { return mode | 0200; }

// The word of a path whose stored blob (if any) is `stored` and whose mode is `mode`.
// Without a blob a file reads as Archive, as a new file does on Windows, and a directory
// as Directory alone. A file no one may write reads as read-only whatever the blob says;
// a directory's Read-only lives in the blob alone. Devices and fifos, which cannot hold a
// blob, read as files without one.
inline AttributeWord WordFromBlobAndMode(const std::optional<dosattrib::DosInfo>& stored, mode_t mode)
{
    if (S_ISDIR(mode)) {
        AttributeWord word = stored ? stored->attrib : 0;
        return (word & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_DIRECTORY;
    }
    AttributeWord word = stored ? stored->attrib & ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY)
                                : FILE_ATTRIBUTE_ARCHIVE;
    if ((mode & WRITE_BITS) == 0)
        word |= FILE_ATTRIBUTE_READONLY;
    return word;
}

} // namespace morvane
