// NTFS through ntfs3 or ntfs-3g: the flags of $STANDARD_INFORMATION, which both drivers
// offer as `system.ntfs_attrib_be`, a big-endian u32. The drivers keep the bits Windows
// does not let a program set (Directory, Sparse, Compressed...) whatever is written.
#include "AttributeStores.h"

#include <cstdint>

namespace morvane {
namespace {

constexpr const char* NTFS_ATTRIB = "system.ntfs_attrib_be";

} // namespace

AttributeWord ReadNtfsXattr(const Entry& at, const struct stat&)
{
    std::uint8_t b[4];
    if (GetXattr(at, NTFS_ATTRIB, b, sizeof b) != sizeof b)
        return INVALID_FILE_ATTRIBUTES;
    return AttributeWord{b[0]} << 24 | AttributeWord{b[1]} << 16 | AttributeWord{b[2]} << 8 | b[3];
}

bool ChangeNtfsXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    const AttributeWord current = ReadNtfsXattr(at, st);
    if (current == INVALID_FILE_ATTRIBUTES)
        return false;
    const AttributeWord w = WordForStore(ChangedWord(current, mask, bits), st);
    const std::uint8_t b[4] = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
    return SetXattr(at, NTFS_ATTRIB, b, sizeof b) == 0;
}

bool ChangeNtfs3gXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    if (S_ISREG(st.st_mode) && st.st_size <= 1 && (mask & bits & FILE_ATTRIBUTE_SYSTEM)) {
        const AttributeWord current = ReadNtfsXattr(at, st);
        if (current == INVALID_FILE_ATTRIBUTES || !(current & FILE_ATTRIBUTE_SYSTEM))
            return false; // the file would vanish behind EIO until System is cleared from Windows
    }
    return ChangeNtfsXattr(at, st, mask, bits);
}

} // namespace morvane
