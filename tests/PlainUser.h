#pragma once
// Turns a forked child that runs as root into a plain user, as one who logs in is.
// The file calls reach an opened entry through /proc/thread-self/fd, and a login's /proc
// lets its own processes in; some machines close their /proc to everyone but root (mode
// 0700), so the child first mounts a /proc of its own in a private mount namespace.

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/types.h>
#include <unistd.h>

namespace morvane::test {

// Empty when the child now runs as `uid`:`gid` with no other groups; otherwise why not.
// A /proc that cannot be mounted again (not root, no namespaces) is kept as it is.
inline std::string BecomePlainUser(uid_t uid, gid_t gid)
{
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
        (void)mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr);
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
        return std::string("cannot become the plain user: ") + std::strerror(errno);
    return {};
}

} // namespace morvane::test
