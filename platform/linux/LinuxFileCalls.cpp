// The file calls on Linux: existence tests through stat (a symbolic link stands for its
// target; names are literal, `*` and `?` included), and the attribute word through the
// store of the path's file system.
#include "AttributeStores.h"
#include "FileCalls.h"
#include "FileSystemKind.h"

#include <string>
#include <sys/stat.h>

namespace morvane {
namespace {

class LinuxFileCalls final : public FileCalls {
public:
    bool IsFile(std::string_view path) override
    {
        struct stat st {};
        return Stat(path, st) && !S_ISDIR(st.st_mode);
    }

    bool IsDirectory(std::string_view path) override
    {
        struct stat st {};
        return Stat(path, st) && S_ISDIR(st.st_mode);
    }

    AttributeWord GetAttributes(std::string_view path) override
    {
        std::string name(path);
        struct stat st {};
        if (stat(name.c_str(), &st) != 0)
            return INVALID_FILE_ATTRIBUTES;
        auto store = stores_.For(name.c_str(), st);
        if (!store)
            return INVALID_FILE_ATTRIBUTES;
        switch (*store) {
        case AttributeStore::FatEntry: return ReadFatEntry(name.c_str(), st);
        case AttributeStore::NtfsXattr:
        case AttributeStore::Ntfs3gXattr: return ReadNtfsXattr(name.c_str(), st);
        case AttributeStore::CifsXattr: return ReadCifsXattr(name.c_str(), st);
        case AttributeStore::SambaBlob: return ReadSambaBlob(name.c_str(), st);
        }
        return INVALID_FILE_ATTRIBUTES;
    }

    bool SetAttributes(std::string_view path, AttributeWord word) override
    {
        std::string name(path);
        struct stat st {};
        if (word == INVALID_FILE_ATTRIBUTES || stat(name.c_str(), &st) != 0)
            return false;
        auto store = stores_.For(name.c_str(), st);
        if (!store)
            return false;
        switch (*store) {
        case AttributeStore::FatEntry: return WriteFatEntry(name.c_str(), st, word);
        case AttributeStore::NtfsXattr: return WriteNtfsXattr(name.c_str(), st, word);
        case AttributeStore::Ntfs3gXattr: return WriteNtfs3gXattr(name.c_str(), st, word);
        case AttributeStore::CifsXattr: return WriteCifsXattr(name.c_str(), st, word);
        case AttributeStore::SambaBlob: return WriteSambaBlob(name.c_str(), st, word);
        }
        return false;
    }

private:
    static bool Stat(std::string_view path, struct stat& st) { return stat(std::string(path).c_str(), &st) == 0; }

    StoreChooser stores_;
};

} // namespace

FileCalls& SystemFileCalls()
{
    static LinuxFileCalls calls;
    return calls;
}

} // namespace morvane
