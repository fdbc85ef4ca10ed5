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

// The mode a file takes when Read-only is cleared: the owner may write, and so may group
// and others where they may read, less the umask (Wine's rule). Should the umask deny even
// the owner, the owner still gets write, or the file would go on reading as read-only.
// Only write bits are added: read, execute, setuid, setgid and sticky stay as they are.
inline mode_t WritableMode(mode_t mode, mode_t umask)
{
    mode_t grant = (0200 | ((mode & 044) >> 1)) & ~umask;
    mode_t result = mode | grant;
    if ((result & WRITE_BITS) == 0)
        result |= 0200;
    return result;
}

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
