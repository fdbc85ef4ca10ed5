#pragma once
// A fresh folder for the real-file cases, made inside $MORVANE_STORE_DIR when it is set
// (an NTFS, FAT or SMB mount, say) and inside /tmp otherwise, and removed afterwards; and
// which store that folder's file system keeps DOS attributes in, so that each case
// expects only what that store can hold.

#include "FileCalls.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace morvane::test {

enum class Store { Blob, Fat, Ntfs, Ntfs3g, Cifs };

const char* StoreName(Store store);

// Tells the store of `dir` from its file system type, independently of the code under test.
std::optional<Store> StoreOfDirectory(const std::string& dir);

class StoreDir {
public:
    StoreDir();
    ~StoreDir();
    StoreDir(const StoreDir&) = delete;
    StoreDir& operator=(const StoreDir&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Makes a file holding `content` (or a folder) with the given mode, set after creation
    // so that the umask does not change it. Returns the full path, or "" on failure.
    // Files hold a few bytes by default: ntfs-3g takes tiny System files for Interix types.
    std::string File(const std::string& name, mode_t mode = 0644,
                     const std::string& content = "morvane\n") const;
    std::string Folder(const std::string& name, mode_t mode = 0755) const;

private:
    std::string path_;
};

// Whether the file system of `dir` keeps user xattrs at all (tmpfs before Linux 6.6 does not).
bool HoldsUserXattrs(const std::string& dir);

// Permission bits of `path` (following links), or -1.
int ModeOf(const std::string& path);

// The raw `user.DOSATTRIB` value, or nothing when there is none.
std::optional<std::vector<unsigned char>> RawDosAttrib(const std::string& path);

// Swaps two names of one folder: atomically where the file system can, otherwise by three
// renames, which is the same thing to a look or change that waits while they happen.
// 0 or errno.
int ExchangeNames(const std::string& a, const std::string& b);

// Rows of the four attributes the tool edits, for case tables.
struct Bit {
    const char* name;
    AttributeWord bit;
};
inline constexpr Bit EditableBits[] = {
    {"READONLY", FILE_ATTRIBUTE_READONLY},
    {"HIDDEN", FILE_ATTRIBUTE_HIDDEN},
    {"SYSTEM", FILE_ATTRIBUTE_SYSTEM},
    {"ARCHIVE", FILE_ATTRIBUTE_ARCHIVE},
};

} // namespace morvane::test
