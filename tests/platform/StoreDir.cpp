#include "StoreDir.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvane::test {

const char* StoreName(Store store)
{
    switch (store) {
    case Store::Blob: return "user.DOSATTRIB";
    case Store::Fat: return "FAT entry";
    case Store::Ntfs: return "NTFS";
    case Store::Ntfs3g: return "ntfs-3g";
    case Store::Cifs: return "SMB";
    }
    return "?";
}

std::optional<Store> StoreOfDirectory(const std::string& dir)
{
    struct statfs fs {};
    if (statfs(dir.c_str(), &fs) != 0)
        return std::nullopt;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x4d44u:
    case 0x2011BAB0u: return Store::Fat;
    case 0x7366746eu: return Store::Ntfs;
    case 0xFF534D42u:
    case 0xFE534D42u: return Store::Cifs;
    case 0x65735546u: {
        unsigned char word[4];
        if (getxattr(dir.c_str(), "system.ntfs_attrib_be", word, sizeof word) == sizeof word)
            return Store::Ntfs3g;
        return Store::Blob;
    }
    default: return Store::Blob;
    }
}

StoreDir::StoreDir()
{
    const char* base = std::getenv("MORVANE_STORE_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/morvane-platform-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    chmod(pattern.c_str(), 0755); // a dropped-privilege child must be able to enter it
    path_ = pattern;
}

namespace {
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    chmod(path, 0700); // nothing inside may stay read-only for the removal
    return remove(path);
}
} // namespace

StoreDir::~StoreDir()
{
    if (!path_.empty())
        nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string StoreDir::File(const std::string& name, mode_t mode, const std::string& content) const
{
    std::string path = *this / name;
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(fd);
    if (!written)
        return {};
    chmod(path.c_str(), mode);
    return path;
}

std::string StoreDir::Folder(const std::string& name, mode_t mode) const
{
    std::string path = *this / name;
    if (mkdir(path.c_str(), 0700) != 0)
        return {};
    chmod(path.c_str(), mode);
    return path;
}

bool HoldsUserXattrs(const std::string& dir)
{
    std::string probe = dir + "/xattr-probe";
    int fd = open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    bool holds = setxattr(probe.c_str(), "user.morvane-probe", "1", 1, 0) == 0 || (errno != ENOTSUP && errno != EOPNOTSUPP);
    unlink(probe.c_str());
    return holds;
}

int ModeOf(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::optional<std::vector<unsigned char>> RawDosAttrib(const std::string& path)
{
    std::vector<unsigned char> value(512);
    ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size());
    if (n < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}


int ExchangeNames(const std::string& a, const std::string& b)
{
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    const std::string aside = a + " aside";
    if (rename(a.c_str(), aside.c_str()) != 0 || rename(b.c_str(), a.c_str()) != 0 ||
        rename(aside.c_str(), b.c_str()) != 0)
        return errno;
    return 0;
}

} // namespace morvane::test
