// Existence tests through stat (a symbolic link stands for its target; names are literal,
// `*` and `?` included), and the look and the change of one path through the one entry
// each opens (EntryCalls.h).
#include "LinuxFileCalls.h"

#include "EntryCalls.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace morvane {
namespace {

// A NUL would end the name early and stat a shorter one: such a path names nothing.
bool Stat(std::string_view path, struct stat& st)
{
    return path.find('\0') == std::string_view::npos && stat(std::string(path).c_str(), &st) == 0;
}

} // namespace

EntryKind LinuxFileCalls::KindOf(std::string_view path)
{
    struct stat st {};
    if (!Stat(path, st))
        return EntryKind::Missing;
    return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File;
}

PathLook LinuxFileCalls::Look(std::string_view path)
{
    const std::lock_guard<std::mutex> hold(storesLock_);
    return LookEntry(stores_, path);
}

// Each thread tells stores apart with a copy of the devices known so far, so that no two
// threads share a chooser's map; what they learned is kept for the next walk. A walk on
// the calling thread alone needs one copy.
std::vector<StoreChooser> LinuxFileCalls::ThreadStores(bool spread)
{
    const std::lock_guard<std::mutex> hold(storesLock_);
    return std::vector<StoreChooser>(spread ? pool_.Threads() : 1, stores_);
}

void LinuxFileCalls::Keep(const std::vector<StoreChooser>& learned)
{
    const std::lock_guard<std::mutex> hold(storesLock_);
    for (const StoreChooser& stores : learned)
        stores_.Learn(stores);
}

void LinuxFileCalls::CheckAll(std::span<const std::string_view> paths, std::span<EntryKind> kinds, WalkControl& walk)
{
    SpreadWalk(pool_, spread_.Spreads(paths.size()), paths.size(), walk, true, [&](unsigned, std::size_t i) {
        return (kinds[i] = KindOf(paths[i])) != EntryKind::Missing;
    });
}

void LinuxFileCalls::LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks, WalkControl& walk)
{
    const bool spread = spread_.Spreads(paths.size());
    std::vector<StoreChooser> stores = ThreadStores(spread);
    SpreadWalk(pool_, spread, paths.size(), walk, true, [&](unsigned thread, std::size_t i) {
        return (looks[i] = LookEntry(stores[thread], paths[i])).kind != EntryKind::Missing;
    });
    Keep(stores);
}

void LinuxFileCalls::ChangeAll(std::span<const std::string_view> paths, AttributeWord mask, AttributeWord bits,
                               WalkControl& walk)
{
    const bool spread = spread_.Spreads(paths.size());
    std::vector<StoreChooser> stores = ThreadStores(spread);
    SpreadWalk(pool_, spread, paths.size(), walk, false, [&](unsigned thread, std::size_t i) {
        ChangeEntry(stores[thread], paths[i], mask, bits, opened_, &guard_);
        return true;
    });
    Keep(stores);
}

void LinuxFileCalls::StartWalk(std::function<void()> walk)
{
    walks_.Post(std::move(walk));
}

bool LinuxFileCalls::ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits)
{
    std::vector<StoreChooser> stores = ThreadStores(false);
    const bool changed = ChangeEntry(stores.front(), path, mask, bits, opened_, &guard_);
    Keep(stores);
    return changed;
}

PathCalls& SystemFileCalls()
{
    static auto* calls = new LinuxFileCalls;
    return *calls;
}

std::unique_ptr<PathCalls> MakeSystemFileCalls(ReadSpread spread)
{
    return std::make_unique<LinuxFileCalls>(spread);
}

} // namespace morvane
