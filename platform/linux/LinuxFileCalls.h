#pragma once
// The file calls on Linux. Existence tests go by name; every look and every change opens
// its path once and then asks only that open entry, so what is read from one inode is
// never written to another, nor taken for another's, however the names around it move;
// a change also holds its inode against every other change of it. A long walk (check,
// look or change) is spread over threads of the object's own, each with a descriptor
// table of its own; another pool, whose threads share the process's table, runs the
// walks the window must not wait for. Every one-path call runs on the caller's thread.

#include "BatchLooks.h"
#include "EntryGuard.h"
#include "FileCalls.h"
#include "PathCalls.h"
#include "StoreChooser.h"
#include "WorkerPool.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace morvane {

class LinuxFileCalls final : public PathCalls {
public:
    // `opened` runs in each change right after the path is opened, before anything is read
    // or written: tests exchange names there to show that the change stays on its entry.
    explicit LinuxFileCalls(std::function<void()> opened = {}, ReadSpread spread = DefaultReadSpread())
        : opened_(std::move(opened)), spread_(spread), pool_(spread.threads, true), walks_(1)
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
    std::vector<StoreChooser> ThreadStores(bool spread);
    void Keep(const std::vector<StoreChooser>& learned);

    std::function<void()> opened_;
    std::mutex storesLock_; // walks may run at once: one held, the next on free threads
    StoreChooser stores_;
    EntryGuard guard_;
    const ReadSpread spread_;
    // The walks' threads, each holding its descriptors in a table of its own: every look
    // and change opens and closes an entry, and threads sharing the process's one table
    // queue on its lock.
    WorkerPool pool_;
    // The threads that start a walk and wake the window when it ends: they share the
    // process's table, as the toolkit's wake-up does.
    WorkerPool walks_;
};

} // namespace morvane
