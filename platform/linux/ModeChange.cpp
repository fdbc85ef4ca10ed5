// The one place the Linux stores change a mode. The kernel quietly drops setgid from the
// mode a chmod asks for when the caller is outside the file's group and lacks CAP_FSETID
// (the owner of a 2555 file in someone else's group, say), and nothing the caller can do
// afterwards puts it back. Such a chmod is not made: the change fails instead, and the
// file keeps every bit.
#include "AttributeStores.h"

#include <cerrno>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace morvane {
namespace {

bool InGroup(gid_t gid)
{
    if (gid == getegid())
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

bool HasEffectiveCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective >> (capability % 32)) & 1u;
}

} // namespace

bool ChmodKeepsSetgid(const struct stat& st, mode_t mode)
{
    return !(mode & S_ISGID) || InGroup(st.st_gid) || HasEffectiveCapability(CAP_FSETID);
}

int ChangeMode(const Entry& at, const struct stat& st, mode_t mode)
{
    struct stat now {};
    if (const int r = StatEntry(at, now); r < 0)
        return r;
    if ((now.st_mode & 07777) == mode)
        return 0; // a mode put back that never moved: no chmod, which could still cost setgid
    if (!ChmodKeepsSetgid(st, mode))
        return -EPERM;
    if (const int r = ChmodEntry(at, mode); r < 0)
        return r;
    if (const int r = StatEntry(at, now); r < 0)
        return r;
    // Some other rule of the file system took a bit: say so rather than report success.
    return (now.st_mode & 07777) == mode ? 0 : -EPERM;
}

} // namespace morvane
