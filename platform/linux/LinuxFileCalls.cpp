// Existence tests through stat (a symbolic link stands for its target; names are literal,
// `*` and `?` included), and the attribute word through the store of the path's file system.
#include "LinuxFileCalls.h"

#include "AttributeStores.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {
namespace {

bool Stat(std::string_view path, struct stat& st) { return stat(std::string(path).c_str(), &st) == 0; }

// A path opened for a change: an O_PATH descriptor, which pins the inode without opening
// it for reading or writing (a fifo or device is never opened here, and so never acted
// on), and its /proc name for the calls that take no such descriptor. That name leads to
// the open inode itself whatever the path names by now.
class OpenEntry {
public:
    explicit OpenEntry(std::string_view path)
    {
        if (path.find('\0') != std::string_view::npos)
            return; // a NUL would end the name early and open a shorter one
        fd_ = open(std::string(path).c_str(), O_PATH | O_CLOEXEC);
        if (fd_ >= 0)
            std::snprintf(name_, sizeof name_, "/proc/self/fd/%d", fd_);
    }
    ~OpenEntry()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const char* Name() const { return name_; }

private:
    int fd_ = -1;
    char name_[32] = "";
};

AttributeWord ReadFrom(AttributeStore store, const char* path, const struct stat& st)
{
    switch (store) {
    case AttributeStore::FatEntry: return ReadFatEntry(path, st);
    case AttributeStore::NtfsXattr:
    case AttributeStore::Ntfs3gXattr: return ReadNtfsXattr(path, st);
    case AttributeStore::CifsXattr: return ReadCifsXattr(path, st);
    case AttributeStore::SambaBlob: return ReadSambaBlob(path, st);
    }
    return INVALID_FILE_ATTRIBUTES;
}

bool WriteTo(AttributeStore store, const char* path, const struct stat& st, AttributeWord word)
{
    switch (store) {
    case AttributeStore::FatEntry: return WriteFatEntry(path, st, word);
    case AttributeStore::NtfsXattr: return WriteNtfsXattr(path, st, word);
    case AttributeStore::Ntfs3gXattr: return WriteNtfs3gXattr(path, st, word);
    case AttributeStore::CifsXattr: return WriteCifsXattr(path, st, word);
    case AttributeStore::SambaBlob: return WriteSambaBlob(path, st, word);
    }
    return false;
}

} // namespace

bool LinuxFileCalls::IsFile(std::string_view path)
{
    struct stat st {};
    return Stat(path, st) && !S_ISDIR(st.st_mode);
}

bool LinuxFileCalls::IsDirectory(std::string_view path)
{
    struct stat st {};
    return Stat(path, st) && S_ISDIR(st.st_mode);
}

AttributeWord LinuxFileCalls::GetAttributes(std::string_view path)
{
    std::string name(path);
    struct stat st {};
    if (stat(name.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    auto store = stores_.For(name.c_str(), st);
    return store ? ReadFrom(*store, name.c_str(), st) : INVALID_FILE_ATTRIBUTES;
}

bool LinuxFileCalls::ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits)
{
    OpenEntry entry(path);
    if (!entry.Ok())
        return false;
    if (opened_)
        opened_();
    struct stat st {};
    if (fstat(entry.Fd(), &st) != 0)
        return false;
    const char* self = entry.Name();
    auto store = stores_.For(self, st);
    if (!store)
        return false;
    const AttributeWord word = ReadFrom(*store, self, st);
    return word != INVALID_FILE_ATTRIBUTES && WriteTo(*store, self, st, ChangedWord(word, mask, bits));
}

FileCalls& SystemFileCalls()
{
    static LinuxFileCalls calls;
    return calls;
}

} // namespace morvane
