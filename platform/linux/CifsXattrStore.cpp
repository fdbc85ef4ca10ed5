// SMB mounts: the server's own word through `user.cifs.dosattrib`, exactly four bytes in
// CPU order. The protocol reads a zero word as "change nothing", so an empty word goes out
// as NORMAL, which clears every bit.
//
// The client shows a read-only file without write bits, so the VFS refuses its owner the
// xattr write. A chmod that adds write is the client's way to clear Read-only on the
// server (and to give the file its write bits back); after it the word can be written,
// and the word itself says whether Read-only stays. The mode is not put back afterwards:
// the client ignores a chmod that agrees with the server's Read-only, and one that
// disagrees would undo the word. Only when the word cannot be written does the old mode
// go back, which makes the server read-only again.
#include "AttributeStores.h"

#include <cerrno>
#include <cstdint>

namespace morvane {
namespace {

constexpr const char* CIFS_ATTRIB = "user.cifs.dosattrib";

} // namespace

int ReadCifsXattr(const Entry& at, const struct stat&, AttributeWord& word)
{
    return GetWordXattr(at, CIFS_ATTRIB, false, word);
}

int ChangeCifsXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    AttributeWord current = 0;
    if (const int r = ReadCifsXattr(at, st, current); r < 0)
        return r;
    std::uint32_t w = WordForStore(ChangedWord(current, mask, bits), st);
    if (w == 0)
        w = FILE_ATTRIBUTE_NORMAL;
    const int refused = SetXattr(at, CIFS_ATTRIB, &w, sizeof w);
    const mode_t mode = st.st_mode & 07777;
    if (refused != -EACCES || !S_ISREG(st.st_mode) || (mode & 0200) || !ChmodKeepsSetgid(st, mode))
        return refused;
    // The client shows the server's modes, not ours, so the result is not checked here.
    if (const int r = ChmodEntry(at, mode | 0200); r < 0)
        return r;
    const int written = SetXattr(at, CIFS_ATTRIB, &w, sizeof w);
    if (written < 0)
        ChmodEntry(at, mode);
    return written;
}

} // namespace morvane
