// User xattrs need write permission on the inode, even for its owner, so an owner whose
// own file or folder lacks the owner write bit (a read-only file on ext4, a 0555 folder)
// cannot write its `user.DOSATTRIB` without lending itself that bit.
#include "AttributeStores.h"

#include <cerrno>

namespace morvane {

bool WriteLendingOwnerWrite(const Entry& at, const struct stat& st, mode_t mode, const std::function<bool()>& write)
{
    if (write())
        return true;
    if (errno != EACCES || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) || (mode & 0200))
        return false;
    if (!ChangeMode(at, st, mode | 0200))
        return false; // not the owner, or setgid would be lost
    bool written = write();
    int saved = errno;
    if (!ChangeMode(at, st, mode))
        return false; // cannot happen to the owner who just changed it; reported all the same
    errno = saved;
    return written;
}

} // namespace morvane
