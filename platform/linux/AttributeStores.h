#pragma once
// Reading and changing the DOS attribute word in each store. Every function takes the
// entry and its stat (following symbolic links: a link stands for its target). Each call
// here hands back what went wrong as a value: 0, or a negative errno (as the system call
// that failed named it, or as the store's own rule names its refusal), never an errno
// for a caller to read later, which a log line or an allocation in between may have
// overwritten. A read puts the word in `word` only when it returns 0. A change reads the
// word from the entry it writes and gives the bits of `mask` the values they have in
// `bits`; where it fails it leaves the entry as it was, and a word that cannot be read is
// never written.

#include "FileCalls.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace morvane {

// Where a store acts: the entry a look or a change pinned (OpenedEntry.h). `path` is the
// pinned descriptor's /proc name, which leads to that inode for the calls that take a
// name, and `fd` an ordinary descriptor of it where one was opened (a file or folder the
// caller may read), or -1.
struct Entry {
    const char* path;
    int fd = -1;
    // Where the calling thread keeps /proc/thread-self/fd open: the pinned descriptor's number
    // (`procEntry`) is then a name one step long in that folder, which costs less to
    // reach than the whole /proc name. -1 where there is none.
    int procDir = -1;
    const char* procEntry = nullptr;
};

// A system call's result, or the negative errno it failed with.
template <typename Result> Result OrErrno(Result result) { return result < 0 ? static_cast<Result>(-errno) : result; }

// getxattr of the entry `at` without an ordinary descriptor: through `procDir` where the
// kernel has getxattrat (Linux 6.13), through `path` otherwise. The size, or a negative errno.
ssize_t GetXattrByName(const Entry& at, const char* name, void* value, size_t size);

inline ssize_t GetXattr(const Entry& at, const char* name, void* value, size_t size)
{
    return at.fd >= 0 ? OrErrno(fgetxattr(at.fd, name, value, size)) : GetXattrByName(at, name, value, size);
}
// The word a store keeps as a four-byte xattr `name`, big-endian or in the CPU's order:
// 0, or a negative errno; EBADMSG for a value of another size or of all ones, which says
// no word, as on Windows.
inline int GetWordXattr(const Entry& at, const char* name, bool bigEndian, AttributeWord& word)
{
    std::uint8_t b[4];
    const ssize_t n = GetXattr(at, name, b, sizeof b);
    if (n < 0)
        return static_cast<int>(n);
    if (n != sizeof b)
        return -EBADMSG;
    AttributeWord stored = 0;
    if (bigEndian)
        stored = AttributeWord{b[0]} << 24 | AttributeWord{b[1]} << 16 | AttributeWord{b[2]} << 8 | b[3];
    else
        std::memcpy(&stored, b, sizeof stored);
    if (stored == INVALID_FILE_ATTRIBUTES)
        return -EBADMSG;
    word = stored;
    return 0;
}
inline int SetXattr(const Entry& at, const char* name, const void* value, size_t size)
{
    return OrErrno(at.fd >= 0 ? fsetxattr(at.fd, name, value, size, 0) : setxattr(at.path, name, value, size, 0));
}
inline int RemoveXattr(const Entry& at, const char* name)
{
    return OrErrno(at.fd >= 0 ? fremovexattr(at.fd, name) : removexattr(at.path, name));
}
inline int StatEntry(const Entry& at, struct stat& st) { return OrErrno(at.fd >= 0 ? fstat(at.fd, &st) : stat(at.path, &st)); }
inline int ChmodEntry(const Entry& at, mode_t mode) { return OrErrno(at.fd >= 0 ? fchmod(at.fd, mode) : chmod(at.path, mode)); }

int ReadFatEntry(const Entry& at, const struct stat& st, AttributeWord& word);
int ChangeFatEntry(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits);

int ReadNtfsXattr(const Entry& at, const struct stat& st, AttributeWord& word);
int ChangeNtfsXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits);
// ntfs-3g takes a System file of 0 or 1 bytes for an Interix fifo or socket (and answers
// EIO for it), and one whose content begins with an Interix magic for a symbolic link or
// a device, so such a file is refused a new System bit (EPERM): no click changes a file's
// type. The first bytes are read through `at.fd`; a file that cannot be read is refused too.
int ChangeNtfs3gXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits);

int ReadCifsXattr(const Entry& at, const struct stat& st, AttributeWord& word);
int ChangeCifsXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits);

int ReadSambaBlob(const Entry& at, const struct stat& st, AttributeWord& word);
int ChangeSambaBlob(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits);

// Whether a chmod to `mode` of the entry whose stat is `st` keeps setgid: the kernel drops
// it from a chmod made outside the file's group without CAP_FSETID.
bool ChmodKeepsSetgid(const struct stat& st, mode_t mode);

// chmod of the entry `at`, whose stat is `st`, to `mode`, unless it has that mode
// already. Refused (EPERM), with nothing changed, where setgid would be lost; EPERM too
// when the mode that results is not `mode`.
int ChangeMode(const Entry& at, const struct stat& st, mode_t mode);

// Runs `write`, an xattr write to the file or folder `at` (whose stat is `st`, whose
// permission bits are `mode`) that returns 0 or a negative errno. When the write is
// refused for want of write permission (EACCES) and the owner write bit is clear, the
// owner gets the bit for the moment of the write and the mode is put back afterwards, so
// the mode ends as it began.
int WriteLendingOwnerWrite(const Entry& at, const struct stat& st, mode_t mode, const std::function<int()>& write);

// The word as a store should receive it: NORMAL dropped (it only means "no bits"), the
// directory bit present exactly on directories.
inline AttributeWord WordForStore(AttributeWord word, const struct stat& st)
{
    word &= ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY);
    return S_ISDIR(st.st_mode) ? word | FILE_ATTRIBUTE_DIRECTORY : word;
}

} // namespace morvane
