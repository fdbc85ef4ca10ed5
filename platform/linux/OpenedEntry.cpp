#include "OpenedEntry.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

// Debian 12's headers know the reusable mount id (Linux 5.8) but not the unique one
// (Linux 6.8); the kernel answers for what it has and says which in stx_mask.
#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

namespace morvane {
namespace {

// The calling thread's open /proc/thread-self/fd, opened on first use. A child of fork()
// inherits the descriptor, which names the parent's thread and its descriptors: after a
// fork every thread opens its own again.
std::atomic<unsigned> forks{0};

class ProcFdDir {
public:
    int Fd()
    {
        static const bool watching = pthread_atfork(nullptr, nullptr, [] { ++forks; }) == 0;
        if (!watching)
            return -1;
        const unsigned now = forks.load(std::memory_order_relaxed);
        if (!fd_.Ok() || opened_ != now) {
            fd_.Reset(open("/proc/thread-self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC));
            opened_ = now;
        }
        return fd_.Get();
    }

private:
    Descriptor fd_;
    unsigned opened_ = 0;
};

thread_local ProcFdDir procFdDir;

// Whether this kernel has getxattrat: 0 not known yet, 1 yes, -1 no.
std::atomic<int> hasGetxattrat{0};

// The kernel's struct xattr_args, which Debian 12's headers lack.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};
#ifndef SYS_getxattrat
constexpr long SYS_getxattrat = 464; // the same number on every architecture
#endif

// The fields of a statx that the stores read, in the form they take them.
void FillStat(const struct statx& sx, struct stat& st)
{
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_blksize = sx.stx_blksize;
    st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
}

} // namespace

ssize_t GetXattrByName(const Entry& at, const char* name, void* value, size_t size)
{
    if (at.procDir >= 0 && at.procEntry && hasGetxattrat.load(std::memory_order_relaxed) >= 0) {
        XattrArgs args{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
        const long n = syscall(SYS_getxattrat, at.procDir, at.procEntry, 0, name, &args, sizeof args);
        const int error = n < 0 ? errno : 0;
        if (error == 0 || error == ENODATA || error == ERANGE) {
            hasGetxattrat.store(1, std::memory_order_relaxed);
            return error == 0 ? static_cast<ssize_t>(n) : -error;
        }
        if (error == ENOSYS)
            hasGetxattrat.store(-1, std::memory_order_relaxed);
        // Any other refusal (a filter that does not know the call, say) is asked again in
        // the form every kernel takes, which gives the store's own answer.
    }
    return OrErrno(getxattr(at.path, name, value, size));
}

OpenedEntry::OpenedEntry(std::string_view path, const std::function<void()>& opened)
{
    if (path.find('\0') != std::string_view::npos)
        return;
    pinned_.Reset(open(std::string(path).c_str(), O_PATH | O_CLOEXEC));
    if (!pinned_.Ok())
        return;
    if (opened)
        opened();
    struct statx sx {};
    constexpr unsigned wanted = STATX_BASIC_STATS | STATX_MNT_ID | STATX_MNT_ID_UNIQUE;
    if (statx(pinned_.Get(), "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, wanted, &sx) != 0 ||
        (sx.stx_mask & (STATX_TYPE | STATX_MODE | STATX_INO)) != (STATX_TYPE | STATX_MODE | STATX_INO)) {
        pinned_.Reset();
        return;
    }
    FillStat(sx, st_);
    if (sx.stx_mask & STATX_MNT_ID_UNIQUE)
        mount_ = MountId{sx.stx_mnt_id, true};
    else if (sx.stx_mask & STATX_MNT_ID)
        mount_ = MountId{sx.stx_mnt_id, false};
    std::snprintf(name_, sizeof name_, "/proc/thread-self/fd/%d", pinned_.Get());
}

Entry OpenedEntry::At() const
{
    constexpr std::size_t prefix = sizeof "/proc/thread-self/fd/" - 1;
    return Entry{name_, readable_.Get(), procFdDir.Fd(), name_ + prefix};
}

void OpenedEntry::OpenReadable()
{
    if (!readable_.Ok() && (S_ISREG(st_.st_mode) || S_ISDIR(st_.st_mode)))
        readable_.Reset(open(name_, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

} // namespace morvane
