#pragma once
// The file calls on Linux. Existence tests and reads go by name; every change opens its
// path once and then acts only on that open entry, so what is read from one inode is
// never written to another, however the names around it move, and holds that inode
// against every other change of it. A long walk (check, look or change) is spread over a
// pool of threads of the object's own, which also runs the walks the window must not
// wait for; every one-path call runs on the caller's thread.

#include "BatchLooks.h"
#include "EntryGuard.h"
#include "FileCalls.h"
#include "PathCalls.h"
#include "FileSystemKind.h"
#include "WorkerPool.h"

#include <functional>
#include <mutex>
#include <vector>
#include <string_view>

namespace morvane {

class LinuxFileCalls final : public PathCalls {
public:
    // `opened` runs in each change right after the path is opened, before anything is read
    // or written: tests exchange names there to show that the change stays on its entry.
    explicit LinuxFileCalls(std::function<void()> opened = {}, ReadSpread spread = DefaultReadSpread())
        : opened_(std::move(opened)), spread_(spread), pool_(spread.threads), changes_(spread.threads, true)
    {
    }
    explicit LinuxFileCalls(ReadSpread spread) : LinuxFileCalls({}, spread) {}

    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override;
    EntryKind KindOf(std::string_view path) override;
    PathLook Look(std::string_view path) override;
    void CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk) override;
    void LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk) override;
    void ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                   WalkControl& walk) override;
    void StartWalk(std::function<void()> walk) override;

private:
    // A copy of the known stores for each thread of a walk, and what they learned back.
    std::vector<StoreChooser> ThreadStores();
    void Keep(const std::vector<StoreChooser>& learned);

    std::function<void()> opened_;
    std::mutex storesLock_; // walks may run at once: one held, the next on free threads
    StoreChooser stores_;
    EntryGuard guard_;
    // The changes' own threads, each with a descriptor table of its own, so that their
    // opens and closes do not queue on the process's.
    WorkerPool changes_;
    const ReadSpread spread_;
    WorkerPool pool_;
};

} // namespace morvane
