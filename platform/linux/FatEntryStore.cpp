// vfat and exfat: the attribute byte of the directory entry, the one Windows reads from a
// USB stick. The kernel keeps the Directory and Volume bits itself and refuses the ioctls
// (EPERM) to anyone but the owner; exfat answers ENOTTY on kernels without them.
#include "AttributeStores.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {
namespace {

constexpr unsigned long FAT_IOCTL_GET_ATTRIBUTES = 0x80047210;
constexpr unsigned long FAT_IOCTL_SET_ATTRIBUTES = 0x40047211;

// The ioctls need a descriptor opened for reading. A change hands in the one it opened;
// a read for display opens files and directories by name, and never fifos or devices (an
// open can block or act on the device; FAT has none anyway), and refuses what opens if it
// is not the entry `st` describes. The descriptor to close afterwards, or -1.
class EntryDescriptor {
public:
    EntryDescriptor(const Entry& at, const struct stat& st)
    {
        if (at.fd >= 0) {
            fd_ = at.fd;
            return;
        }
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return;
        owned_ = open(at.path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat opened {};
        if (owned_ >= 0 && fstat(owned_, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino)
            fd_ = owned_;
    }
    ~EntryDescriptor()
    {
        if (owned_ >= 0)
            close(owned_);
    }
    EntryDescriptor(const EntryDescriptor&) = delete;
    EntryDescriptor& operator=(const EntryDescriptor&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    int owned_ = -1;
};

bool GetEntry(int fd, std::uint32_t& attrib) { return fd >= 0 && ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attrib) == 0; }

} // namespace

AttributeWord ReadFatEntry(const Entry& at, const struct stat& st)
{
    EntryDescriptor entry(at, st);
    std::uint32_t attrib = 0;
    return GetEntry(entry.Fd(), attrib) ? attrib : INVALID_FILE_ATTRIBUTES;
}

bool ChangeFatEntry(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    EntryDescriptor entry(at, st);
    std::uint32_t before = 0, after = 0;
    if (!GetEntry(entry.Fd(), before))
        return false;
    std::uint32_t wanted = WordForStore(ChangedWord(before, mask, bits), st) & 0xff;
    bool ok = ioctl(entry.Fd(), FAT_IOCTL_SET_ATTRIBUTES, &wanted) == 0 && GetEntry(entry.Fd(), after);
    // A `quiet` mount answers success to a refused write: believe the entry, not the call.
    constexpr std::uint32_t checked = 0xff & ~0x18u; // Directory and Volume are the kernel's
    const bool stored = ok && (after & checked) == (wanted & checked);
    // There the kernel refuses a non-owner only a file's Read-only (a mode change) and
    // still stores the other bits; the old byte goes back, which it stores the same way.
    if (ok && !stored)
        ioctl(entry.Fd(), FAT_IOCTL_SET_ATTRIBUTES, &before);
    return stored;
}

} // namespace morvane
