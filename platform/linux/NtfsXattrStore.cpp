// NTFS through ntfs3 or ntfs-3g: the flags of $STANDARD_INFORMATION, which both drivers
// offer as `system.ntfs_attrib_be`, a big-endian u32. The drivers keep the bits Windows
// does not let a program set (Directory, Sparse, Compressed...) whatever is written.
#include "AttributeStores.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace morvane {
namespace {

constexpr const char* NTFS_ATTRIB = "system.ntfs_attrib_be";

// The first bytes by which ntfs-3g shows a System file as a symbolic link, a character
// device or a block device.
constexpr std::size_t INTERIX_MAGIC_SIZE = 8;
constexpr char INTERIX_MAGICS[][INTERIX_MAGIC_SIZE + 1] = {"IntxLNK\1", "IntxCHR", "IntxBLK"};

// Whether the regular file `at` would show as another type once it has System: 0 or 1
// bytes (a fifo or socket), or content that begins with an Interix magic. A file whose
// first bytes cannot be read counts as one: it cannot be shown not to be.
bool TakesInterixType(const Entry& at, const struct stat& st)
{
    if (st.st_size <= 1)
        return true;
    if (st.st_size < static_cast<off_t>(INTERIX_MAGIC_SIZE))
        return false;
    char head[INTERIX_MAGIC_SIZE];
    if (at.fd < 0 || pread(at.fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return true;
    for (const char* magic : INTERIX_MAGICS)
        if (std::memcmp(head, magic, INTERIX_MAGIC_SIZE) == 0)
            return true;
    return false;
}

// Writes `word` as the drivers take it: big-endian, with the directory bit as the entry has it.
int PutWord(const Entry& at, const struct stat& st, AttributeWord word)
{
    const AttributeWord w = WordForStore(word, st);
    const std::uint8_t b[4] = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
    return SetXattr(at, NTFS_ATTRIB, b, sizeof b);
}

} // namespace

int ReadNtfsXattr(const Entry& at, const struct stat&, AttributeWord& word)
{
    return GetWordXattr(at, NTFS_ATTRIB, true, word);
}

int ChangeNtfsXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    AttributeWord current = 0;
    if (const int r = ReadNtfsXattr(at, st, current); r < 0)
        return r;
    return PutWord(at, st, ChangedWord(current, mask, bits));
}

// The word is read once, for the test and the write alike: each read is a round trip to
// the FUSE daemon.
int ChangeNtfs3gXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    AttributeWord current = 0;
    if (const int r = ReadNtfsXattr(at, st, current); r < 0)
        return r;
    if (S_ISREG(st.st_mode) && (mask & bits & FILE_ATTRIBUTE_SYSTEM) && !(current & FILE_ATTRIBUTE_SYSTEM) &&
        TakesInterixType(at, st))
        return -EPERM; // the file would turn into a fifo, socket, link or device
    return PutWord(at, st, ChangedWord(current, mask, bits));
}

} // namespace morvane
