// vfat and exfat: the attribute byte of the directory entry, the one Windows reads from a
// USB stick. The kernel keeps the Directory and Volume bits itself and refuses the ioctls
// (EPERM) to anyone but the owner; exfat answers ENOTTY on kernels without them.
#include "AttributeStores.h"

#include <cstdint>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace morvane {
namespace {

constexpr unsigned long FAT_IOCTL_GET_ATTRIBUTES = 0x80047210;
constexpr unsigned long FAT_IOCTL_SET_ATTRIBUTES = 0x40047211;

// The ioctls need a descriptor opened for reading: the one the look or the change reopened
// from its pinned entry (never for a fifo or device; FAT has none anyway). Without one,
// the caller may not read the entry, and nothing is read or written.
bool GetEntry(int fd, std::uint32_t& attrib) { return fd >= 0 && ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attrib) == 0; }

} // namespace

AttributeWord ReadFatEntry(const Entry& at, const struct stat&)
{
    std::uint32_t attrib = 0;
    return GetEntry(at.fd, attrib) ? attrib : INVALID_FILE_ATTRIBUTES;
}

bool ChangeFatEntry(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    const int fd = at.fd;
    std::uint32_t before = 0, after = 0;
    if (!GetEntry(fd, before))
        return false;
    std::uint32_t wanted = WordForStore(ChangedWord(before, mask, bits), st) & 0xff;
    bool ok = ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &wanted) == 0 && GetEntry(fd, after);
    // A `quiet` mount answers success to a refused write: believe the entry, not the call.
    constexpr std::uint32_t checked = 0xff & ~0x18u; // Directory and Volume are the kernel's
    const bool stored = ok && (after & checked) == (wanted & checked);
    // There the kernel refuses a non-owner only a file's Read-only (a mode change) and
    // still stores the other bits; the old byte goes back, which it stores the same way.
    if (ok && !stored)
        ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &before);
    return stored;
}

} // namespace morvane
