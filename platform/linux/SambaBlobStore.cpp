// File systems without a DOS word of their own (ext4, xfs, btrfs, tmpfs...): Samba's
// `user.DOSATTRIB` blob, which Samba, Wine and the kernel SMB server read, together with
// the write bits of the mode for a file's Read-only.
//
// Archive is stored in the blob like the other bits: once a blob is written it holds the
// whole word, so a cleared Archive reads back cleared. Only a file that never had a blob
// reads as Archive (see WordFromBlobAndMode); any change gives it one.
#include "AttributeStores.h"
#include "DosAttribBlob.h"
#include "ModeRules.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace morvane {
namespace {

constexpr const char* DOSATTRIB = "user.DOSATTRIB";

using Bytes = std::vector<std::uint8_t>;

// The blob as stored: `present` false when there is none. False when it cannot be read,
// which includes one longer than Samba reads: that one is refused whole, as Samba does.
bool ReadRawBlob(const Entry& at, Bytes& blob, bool& present)
{
    present = false;
    blob.resize(dosattrib::MAX_BLOB_SIZE);
    const ssize_t n = GetXattr(at, DOSATTRIB, blob.data(), blob.size());
    if (n >= 0) {
        blob.resize(static_cast<std::size_t>(n));
        present = true;
        return true;
    }
    // No blob, or a file system without user xattrs: nothing stored. ERANGE, a blob
    // past the buffer, is none we may read or write.
    return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
}

bool PutBlob(const Entry& at, const Bytes& blob) { return SetXattr(at, DOSATTRIB, blob.data(), blob.size()) == 0; }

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
bool PutBlobLendingWrite(const Entry& at, const struct stat& st, mode_t mode, const Bytes& blob)
{
    return WriteLendingOwnerWrite(at, st, mode, [&] { return PutBlob(at, blob); });
}

} // namespace

AttributeWord ReadSambaBlob(const Entry& at, const struct stat& st)
{
    std::optional<dosattrib::DosInfo> stored;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) { // the kernel refuses user xattrs elsewhere
        Bytes raw;
        bool present = false;
        if (!ReadRawBlob(at, raw, present))
            return INVALID_FILE_ATTRIBUTES;
        if (present && !(stored = dosattrib::Decode(raw)))
            return INVALID_FILE_ATTRIBUTES; // a blob Samba cannot read either is not ours to guess at
    }
    return WordFromBlobAndMode(stored, st.st_mode);
}

bool ChangeSambaBlob(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    const bool isDir = S_ISDIR(st.st_mode);
    const bool isFile = S_ISREG(st.st_mode);
    if (!isDir && !isFile) { // a fifo or device holds no blob: only its current word "succeeds"
        const AttributeWord current = ReadSambaBlob(at, st);
        return WordForStore(ChangedWord(current, mask, bits), st) == WordForStore(current, st);
    }

    // The blob is read once: the word changed is the one this entry holds.
    Bytes raw;
    bool hadBlob = false;
    if (!ReadRawBlob(at, raw, hadBlob))
        return false;
    std::optional<dosattrib::DosInfo> stored;
    if (hadBlob && !(stored = dosattrib::Decode(raw)))
        return false; // never written over: it holds what we cannot read
    const AttributeWord word = ChangedWord(WordFromBlobAndMode(stored, st.st_mode), mask, bits);
    const dosattrib::DosInfo next = dosattrib::Rewrite(stored, word, isDir);

    // A path without a blob gets one whatever the word: Samba derives the word of such a
    // path from its mode (no Archive on a file we read as Archive), so only a stored word
    // reads the same to every peer. A blob that would say what it says already is left be.
    const bool blobChanges = !stored || *stored != next;
    std::optional<Bytes> blob;
    if (blobChanges && !(blob = dosattrib::Encode(next)))
        return false; // longer than Samba reads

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

    if (newMode == mode)
        return !blobChanges || PutBlobLendingWrite(at, st, mode, *blob);
    if (!ChmodKeepsSetgid(st, newMode))
        return false; // the file keeps every bit rather than lose setgid

    if ((newMode & WRITE_BITS) == 0) {
        // Becoming read-only: the blob first, while the file may still be written; should
        // the chmod then fail, the old blob goes back.
        if (blobChanges && !PutBlobLendingWrite(at, st, mode, *blob))
            return false;
        if (!ChangeMode(at, st, newMode)) {
            if (blobChanges)
                RestoreBlob(at, raw, hadBlob);
            ChangeMode(at, st, mode);
            return false;
        }
        return true;
    }
    // Becoming writable: the mode first, which also lets the blob be written; should the
    // blob fail, the old mode goes back.
    if (!ChangeMode(at, st, newMode)) {
        ChangeMode(at, st, mode);
        return false;
    }
    if (blobChanges && !PutBlobLendingWrite(at, st, newMode, *blob)) {
        ChangeMode(at, st, mode);
        return false;
    }
    return true;
}

} // namespace morvane
