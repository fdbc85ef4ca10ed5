#pragma once
// A path opened once, for a look or a change. First an O_PATH descriptor (a symbolic link
// stands for its target), which pins the inode without opening it for reading or
// writing; its statx tells the type, the device and the mount. Everything after that asks
// the pinned entry, never the name again, so a name exchanged meanwhile changes nothing.
// An ordinary descriptor of that same inode is reopened through the pinned one's /proc
// name only for a regular file or folder the caller may read: fifos and devices are never
// opened, and so never acted on. Without an ordinary descriptor the stores use that /proc
// name, which leads to the pinned inode whatever the path names by now.

#include "AttributeStores.h"
#include "Descriptor.h"
#include "StoreChooser.h"

#include <functional>
#include <string_view>
#include <sys/stat.h>

namespace morvane {

class OpenedEntry {
public:
    // `opened` runs right after the pin, before anything is asked of the entry. A path
    // holding a NUL names nothing: the name would end early and open a shorter one.
    explicit OpenedEntry(std::string_view path, const std::function<void()>& opened = {});

    // Takes the stat again, after another change of the same inode may have moved it.
    bool Restat() { return fstat(pinned_.Get(), &st_) == 0; }

    bool Ok() const { return pinned_.Ok(); }
    // The pinned descriptor, which the file system queries take.
    int Pinned() const { return pinned_.Get(); }
    const struct stat& Stat() const { return st_; }
    const MountId& Mount() const { return mount_; }

    // Reopens a regular file or folder for reading, where the caller may; the xattr calls
    // on a descriptor cost less than on the /proc name, and the FAT ioctls need one.
    void OpenReadable();
    Entry At() const;

private:
    Descriptor pinned_;
    Descriptor readable_;
    struct stat st_ {};
    MountId mount_ {};
    char name_[40] = "";
};

} // namespace morvane
