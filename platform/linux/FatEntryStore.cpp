// vfat and exfat: the attribute byte of the directory entry, the one Windows reads from a
// USB stick. The kernel keeps the Directory and Volume bits itself and refuses the ioctls
// (EPERM) to anyone but the owner; exfat answers ENOTTY on kernels without them.
#include "AttributeStores.h"

#include <cerrno>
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
int GetEntry(int fd, std::uint32_t& attrib) { return fd < 0 ? -EBADF : OrErrno(ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attrib)); }

} // namespace

int ReadFatEntry(const Entry& at, const struct stat&, AttributeWord& word)
{
    std::uint32_t attrib = 0;
    const int r = GetEntry(at.fd, attrib);
    if (r == 0)
        word = attrib;
    return r;
}

int ChangeFatEntry(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    const int fd = at.fd;
    std::uint32_t before = 0, after = 0;
    if (const int r = GetEntry(fd, before); r < 0)
        return r;
    std::uint32_t wanted = WordForStore(ChangedWord(before, mask, bits), st) & 0xff;
    if (const int r = OrErrno(ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &wanted)); r < 0)
        return r;
    if (const int r = GetEntry(fd, after); r < 0)
        return r;
    // A `quiet` mount answers success to a refused write: believe the entry, not the call.
    constexpr std::uint32_t checked = 0xff & ~0x18u; // Directory and Volume are the kernel's
    if ((after & checked) == (wanted & checked))
        return 0;
    // There the kernel refuses a non-owner only a file's Read-only (a mode change) and
    // still stores the other bits; the old byte goes back, which it stores the same way.
    ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &before);
    return -EPERM; // what a mount without `quiet` answers
}

} // namespace morvane
