// User xattrs need write permission on the inode, even for its owner, so an owner whose
// own file or folder lacks the owner write bit (a read-only file on ext4, a 0555 folder)
// cannot write its `user.DOSATTRIB` without lending itself that bit.
#include "AttributeStores.h"

#include <cerrno>

namespace morvane {

int WriteLendingOwnerWrite(const Entry& at, const struct stat& st, mode_t mode, const std::function<int()>& write)
{
    const int refused = write();
    if (refused != -EACCES || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) || (mode & 0200))
        return refused;
    if (const int r = ChangeMode(at, st, mode | 0200); r < 0)
        return r; // not the owner, or setgid would be lost
    const int written = write();
    const int restored = ChangeMode(at, st, mode);
    // A mode that cannot be put back cannot happen to the owner who just changed it; it is
    // reported all the same.
    return restored < 0 ? restored : written;
}

} // namespace morvane
