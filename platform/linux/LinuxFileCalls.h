#pragma once
// The file calls on Linux. Existence tests go by name; every look and every change opens
// its path once and then asks only that open entry, so what is read from one inode is
// never written to another, nor taken for another's, however the names around it move. A long batch look is
// spread over a pool of threads of the object's own; every other call runs on the
// caller's thread, one at a time.

#include "BatchLooks.h"
#include "FileCalls.h"
#include "StoreChooser.h"
#include "WorkerPool.h"

#include <functional>
#include <string_view>

namespace morvane {

class LinuxFileCalls final : public FileCalls {
public:
    // `opened` runs in each change right after the path is opened, before anything is read
    // or written: tests exchange names there to show that the change stays on its entry.
    explicit LinuxFileCalls(std::function<void()> opened = {}, ReadSpread spread = DefaultReadSpread())
        : opened_(std::move(opened)), spread_(spread), pool_(spread.threads)
    {
    }
    explicit LinuxFileCalls(ReadSpread spread) : LinuxFileCalls({}, spread) {}

    bool IsFile(std::string_view path) override;
    bool IsDirectory(std::string_view path) override;
    AttributeWord GetAttributes(std::string_view path) override;
    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override;
    EntryKind KindOf(std::string_view path) override;
    PathLook Look(std::string_view path) override;
    void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks) override;

private:
    std::function<void()> opened_;
    StoreChooser stores_;
    const ReadSpread spread_;
    WorkerPool pool_;
};

} // namespace morvane
