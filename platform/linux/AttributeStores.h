#pragma once
// Reading and writing the DOS attribute word in each store. Every function takes the path
// and its stat (following symbolic links: a link stands for its target). A change passes
// the /proc/self/fd name of the entry it opened, so that the stat, the read and the write
// all concern that one inode. A read returns INVALID_FILE_ATTRIBUTES when the store cannot
// be read; a write returns false and leaves the path as it was when the word could not be
// stored.

#include "FileCalls.h"

#include <functional>
#include <sys/stat.h>

namespace morvane {

AttributeWord ReadFatEntry(const char* path, const struct stat& st);
bool WriteFatEntry(const char* path, const struct stat& st, AttributeWord word);

AttributeWord ReadNtfsXattr(const char* path, const struct stat& st);
bool WriteNtfsXattr(const char* path, const struct stat& st, AttributeWord word);
// ntfs-3g takes a System file of 0 or 1 bytes for an Interix fifo or socket and then
// answers EIO for it, so such a file is refused a new System bit.
bool WriteNtfs3gXattr(const char* path, const struct stat& st, AttributeWord word);

AttributeWord ReadCifsXattr(const char* path, const struct stat& st);
bool WriteCifsXattr(const char* path, const struct stat& st, AttributeWord word);

AttributeWord ReadSambaBlob(const char* path, const struct stat& st);
bool WriteSambaBlob(const char* path, const struct stat& st, AttributeWord word);

// Whether a chmod to `mode` of the entry whose stat is `st` keeps setgid: the kernel drops
// it from a chmod made outside the file's group without CAP_FSETID.
bool ChmodKeepsSetgid(const struct stat& st, mode_t mode);

// chmod of the entry at `path`, whose stat is `st`, to `mode`. Refused (EPERM), with
// nothing changed, where setgid would be lost; false too when the mode that results is
// not `mode`.
bool ChangeMode(const char* path, const struct stat& st, mode_t mode);

// Runs `write`, an xattr write to the file or folder at `path` (whose stat is `st`, whose
// permission bits are `mode`). When the write is refused for want of write permission and
// the owner write bit is clear, the owner gets the bit for the moment of the write and
// the mode is put back afterwards, so the mode ends as it began.
bool WriteLendingOwnerWrite(const char* path, const struct stat& st, mode_t mode, const std::function<bool()>& write);

// The word as a store should receive it: NORMAL dropped (it only means "no bits"), the
// directory bit present exactly on directories.
inline AttributeWord WordForStore(AttributeWord word, const struct stat& st)
{
    word &= ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY);
    return S_ISDIR(st.st_mode) ? word | FILE_ATTRIBUTE_DIRECTORY : word;
}

} // namespace morvane
