// NTFS through ntfs3 or ntfs-3g: the flags of $STANDARD_INFORMATION, which both drivers
// offer as `system.ntfs_attrib_be`, a big-endian u32. The drivers keep the bits Windows
// does not let a program set (Directory, Sparse, Compressed...) whatever is written.
#include "AttributeStores.h"

#include <cstdint>
#include <sys/xattr.h>

namespace morvane {
namespace {

constexpr const char* NTFS_ATTRIB = "system.ntfs_attrib_be";

} // namespace

AttributeWord ReadNtfsXattr(const char* path, const struct stat&)
{
    std::uint8_t b[4];
    if (getxattr(path, NTFS_ATTRIB, b, sizeof b) != sizeof b)
        return INVALID_FILE_ATTRIBUTES;
    return AttributeWord{b[0]} << 24 | AttributeWord{b[1]} << 16 | AttributeWord{b[2]} << 8 | b[3];
}

bool WriteNtfsXattr(const char* path, const struct stat& st, AttributeWord word)
{
    AttributeWord w = WordForStore(word, st);
    const std::uint8_t b[4] = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
    return setxattr(path, NTFS_ATTRIB, b, sizeof b, 0) == 0;
}

bool WriteNtfs3gXattr(const char* path, const struct stat& st, AttributeWord word)
{
    if (S_ISREG(st.st_mode) && st.st_size <= 1 && (word & FILE_ATTRIBUTE_SYSTEM)) {
        AttributeWord current = ReadNtfsXattr(path, st);
        if (current == INVALID_FILE_ATTRIBUTES || !(current & FILE_ATTRIBUTE_SYSTEM))
            return false; // the file would vanish behind EIO until System is cleared from Windows
    }
    return WriteNtfsXattr(path, st, word);
}

} // namespace morvane
