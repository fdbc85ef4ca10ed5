#pragma once
// The file calls on Linux. Existence tests and reads go by name; every change opens its
// path once and then acts only on that open entry, so what is read from one inode is
// never written to another, however the names around it move.

#include "FileCalls.h"
#include "FileSystemKind.h"

#include <functional>
#include <string_view>

namespace morvane {

class LinuxFileCalls final : public FileCalls {
public:
    // `opened` runs in each change right after the path is opened, before anything is read
    // or written: tests exchange names there to show that the change stays on its entry.
    explicit LinuxFileCalls(std::function<void()> opened = {}) : opened_(std::move(opened)) {}

    bool IsFile(std::string_view path) override;
    bool IsDirectory(std::string_view path) override;
    AttributeWord GetAttributes(std::string_view path) override;
    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override;
    EntryKind KindOf(std::string_view path) override;
    PathLook Look(std::string_view path) override;

private:
    std::function<void()> opened_;
    StoreChooser stores_;
};

} // namespace morvane
