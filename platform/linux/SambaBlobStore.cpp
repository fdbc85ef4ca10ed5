// File systems without a DOS word of their own (ext4, xfs, btrfs, tmpfs...): Samba's
// `user.DOSATTRIB` blob, which Samba, Wine and the kernel SMB server read, together with
// the write bits of the mode for a file's Read-only.
//
// Archive is stored in the blob like the other bits: once a blob is written it holds the
// whole word, so a cleared Archive reads back cleared. Only a file that never had a blob
// reads as Archive (see WordFromBlobAndMode); any change gives it one.
#include "AttributeStores.h"
#include "DosAttribBlob.h"
#include "DosAttribRewrite.h"
#include "ModeRules.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace morvane {
namespace {

constexpr const char* DOSATTRIB = "user.DOSATTRIB";

using Bytes = std::vector<std::uint8_t>;

// The blob as stored: `present` false when there is none. Fails where it cannot be
// read, which includes one longer than Samba reads: that one is refused whole (ERANGE),
// as Samba does.
int ReadRawBlob(const Entry& at, Bytes& blob, bool& present)
{
    present = false;
    blob.resize(dosattrib::MAX_BLOB_SIZE);
    const ssize_t n = GetXattr(at, DOSATTRIB, blob.data(), blob.size());
    if (n >= 0) {
        blob.resize(static_cast<std::size_t>(n));
        present = true;
        return 0;
    }
    // No blob, or a file system without user xattrs: nothing stored.
    if (n == -ENODATA || n == -ENOTSUP || n == -EOPNOTSUPP)
        return 0;
    return static_cast<int>(n);
}

// The blob as stored, taken apart: nothing in `stored` where there is none. A blob Samba
// cannot read either (EBADMSG) is not ours to guess at, nor to write over.
int ReadStoredBlob(const Entry& at, Bytes& raw, bool& present, std::optional<dosattrib::DosInfo>& stored)
{
    if (const int r = ReadRawBlob(at, raw, present); r < 0)
        return r;
    if (present && !(stored = dosattrib::Decode(raw)))
        return -EBADMSG;
    return 0;
}

int PutBlob(const Entry& at, const Bytes& blob) { return SetXattr(at, DOSATTRIB, blob.data(), blob.size()); }

// Puts back the blob an entry had before a failed change: the old bytes, or none.
void RestoreBlob(const Entry& at, const Bytes& old, bool hadBlob)
{
    if (hadBlob)
        PutBlob(at, old);
    else
        RemoveXattr(at, DOSATTRIB);
}

// Writes the blob of a path whose permission bits are `mode`, lending the owner the write
// bit where the owner's file or folder lacks it.
int PutBlobLendingWrite(const Entry& at, const struct stat& st, mode_t mode, const Bytes& blob)
{
    return WriteLendingOwnerWrite(at, st, mode, [&] { return PutBlob(at, blob); });
}

} // namespace

int ReadSambaBlob(const Entry& at, const struct stat& st, AttributeWord& word)
{
    std::optional<dosattrib::DosInfo> stored;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) { // the kernel refuses user xattrs elsewhere
        Bytes raw;
        bool present = false;
        if (const int r = ReadStoredBlob(at, raw, present, stored); r < 0)
            return r;
    }
    word = WordFromBlobAndMode(stored, st.st_mode);
    return 0;
}

int ChangeSambaBlob(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    const bool isDir = S_ISDIR(st.st_mode);
    const bool isFile = S_ISREG(st.st_mode);
    if (!isDir && !isFile) { // a fifo or device holds no blob: only its current word "succeeds"
        const AttributeWord current = WordFromBlobAndMode(std::nullopt, st.st_mode);
        return WordForStore(ChangedWord(current, mask, bits), st) == WordForStore(current, st) ? 0 : -EOPNOTSUPP;
    }

    // The blob is read once: the word changed is the one this entry holds.
    Bytes raw;
    bool hadBlob = false;
    std::optional<dosattrib::DosInfo> stored;
    if (const int r = ReadStoredBlob(at, raw, hadBlob, stored); r < 0)
        return r;
    const AttributeWord word = ChangedWord(WordFromBlobAndMode(stored, st.st_mode), mask, bits);
    const dosattrib::DosInfo next = dosattrib::Rewrite(stored, word, isDir);

    // A path without a blob gets one whatever the word: Samba derives the word of such a
    // path from its mode (no Archive on a file we read as Archive), so only a stored word
    // reads the same to every peer. A blob that would say what it says already is left be.
    const bool blobChanges = !stored || *stored != next;
    std::optional<Bytes> blob;
    if (blobChanges && !(blob = dosattrib::Encode(next)))
        return -E2BIG; // longer than Samba reads

    // The mode changes only when Read-only does: a file that is read-only by its blob alone
    // (as Samba leaves it) keeps its write bits while other bits change.
    const mode_t mode = st.st_mode & 07777;
    mode_t newMode = mode;
    if (isFile) {
        const bool readOnly = word & FILE_ATTRIBUTE_READONLY;
        const bool wasReadOnly = WordFromBlobAndMode(stored, st.st_mode) & FILE_ATTRIBUTE_READONLY;
        if (readOnly && !wasReadOnly)
            newMode = ReadOnlyMode(mode);
        else if (!readOnly && !(mode & WRITE_BITS))
            newMode = WritableMode(mode);
    }

    // The blob, where it changes, written while the mode is `current`.
    auto putBlob = [&](mode_t current) { return blobChanges ? PutBlobLendingWrite(at, st, current, *blob) : 0; };
    if (newMode == mode)
        return putBlob(mode);
    if (!ChmodKeepsSetgid(st, newMode))
        return -EPERM; // the file keeps every bit rather than lose setgid

    if ((newMode & WRITE_BITS) == 0) {
        // Becoming read-only: the blob first, while the file may still be written; should
        // the chmod then fail, the old blob goes back.
        if (const int r = putBlob(mode); r < 0)
            return r;
        if (const int r = ChangeMode(at, st, newMode); r < 0) {
            if (blobChanges)
                RestoreBlob(at, raw, hadBlob);
            ChangeMode(at, st, mode);
            return r;
        }
        return 0;
    }
    // Becoming writable: the mode first, which also lets the blob be written; should the
    // blob fail, the old mode goes back.
    if (const int r = ChangeMode(at, st, newMode); r < 0) {
        ChangeMode(at, st, mode);
        return r;
    }
    if (const int r = putBlob(newMode); r < 0) {
        ChangeMode(at, st, mode);
        return r;
    }
    return 0;
}

} // namespace morvane
