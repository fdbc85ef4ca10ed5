// Existence tests through stat (a symbolic link stands for its target; names are literal,
// `*` and `?` included), and the look and the change of one path through the one entry
// each opens (EntryCalls.h).
#include "LinuxFileCalls.h"

#include "EntryCalls.h"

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

bool LinuxFileCalls::IsFile(std::string_view path)
{
    return KindOf(path) == EntryKind::File;
}

bool LinuxFileCalls::IsDirectory(std::string_view path)
{
    return KindOf(path) == EntryKind::Directory;
}

AttributeWord LinuxFileCalls::GetAttributes(std::string_view path)
{
    return Look(path).word;
}

EntryKind LinuxFileCalls::KindOf(std::string_view path)
{
    struct stat st {};
    if (!Stat(path, st))
        return EntryKind::Missing;
    return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::File;
}

PathLook LinuxFileCalls::Look(std::string_view path)
{
    return LookEntry(stores_, path);
}

// Each thread tells stores apart with a copy of the devices known so far, so that no two
// threads share the chooser's map; what they learned is kept for the next batch.
void LinuxFileCalls::LookAll(std::span<const std::string_view> paths, std::span<PathLook> looks)
{
    if (!spread_.Spreads(paths.size()))
        return FileCalls::LookAll(paths, looks);
    std::vector<StoreChooser> stores(pool_.Threads(), stores_);
    SpreadLooks(pool_, paths, looks,
                [&stores](unsigned thread, std::string_view path) { return LookEntry(stores[thread], path); });
    for (const StoreChooser& learned : stores)
        stores_.Learn(learned);
}

bool LinuxFileCalls::ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits)
{
    return ChangeEntry(stores_, path, mask, bits, opened_);
}

FileCalls& SystemFileCalls()
{
    static LinuxFileCalls calls;
    return calls;
}

std::unique_ptr<FileCalls> MakeSystemFileCalls(ReadSpread spread)
{
    return std::make_unique<LinuxFileCalls>(spread);
}

} // namespace morvane
