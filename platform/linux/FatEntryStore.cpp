// vfat and exfat: the attribute byte of the directory entry, the one Windows reads from a
// USB stick. The kernel keeps the Directory and Volume bits itself and refuses the ioctls
// (EPERM) to anyone but the owner; exfat answers ENOTTY on kernels without them.
#include "AttributeStores.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace morvane {
namespace {

constexpr unsigned long FAT_IOCTL_GET_ATTRIBUTES = 0x80047210;
constexpr unsigned long FAT_IOCTL_SET_ATTRIBUTES = 0x40047211;

// Opens files and directories read-only; fifos and devices are never opened (an open can
// block or act on the device), and FAT has none anyway.
int OpenEntry(const char* path, const struct stat& st)
{
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return -1;
    return open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

bool GetEntry(int fd, std::uint32_t& attrib) { return ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attrib) == 0; }

} // namespace

AttributeWord ReadFatEntry(const char* path, const struct stat& st)
{
    int fd = OpenEntry(path, st);
    if (fd < 0)
        return INVALID_FILE_ATTRIBUTES;
    std::uint32_t attrib = 0;
    bool ok = GetEntry(fd, attrib);
    close(fd);
    return ok ? attrib : INVALID_FILE_ATTRIBUTES;
}

bool WriteFatEntry(const char* path, const struct stat& st, AttributeWord word)
{
    int fd = OpenEntry(path, st);
    if (fd < 0)
        return false;
    std::uint32_t wanted = WordForStore(word, st) & 0xff;
    std::uint32_t before = 0, after = 0;
    bool ok = GetEntry(fd, before) && ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &wanted) == 0 && GetEntry(fd, after);
    // A `quiet` mount answers success to a refused write: believe the entry, not the call.
    constexpr std::uint32_t checked = 0xff & ~0x18u; // Directory and Volume are the kernel's
    const bool stored = ok && (after & checked) == (wanted & checked);
    // There the kernel refuses a non-owner only a file's Read-only (a mode change) and
    // still stores the other bits; the old byte goes back, which it stores the same way.
    if (ok && !stored)
        ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &before);
    close(fd);
    return stored;
}

} // namespace morvane
