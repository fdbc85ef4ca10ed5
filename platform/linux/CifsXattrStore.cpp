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
#include <cstring>

namespace morvane {
namespace {

constexpr const char* CIFS_ATTRIB = "user.cifs.dosattrib";

} // namespace

AttributeWord ReadCifsXattr(const Entry& at, const struct stat&)
{
    std::uint32_t word = 0;
    if (GetXattr(at, CIFS_ATTRIB, &word, sizeof word) != sizeof word)
        return INVALID_FILE_ATTRIBUTES;
    return word;
}

bool ChangeCifsXattr(const Entry& at, const struct stat& st, AttributeWord mask, AttributeWord bits)
{
    const AttributeWord current = ReadCifsXattr(at, st);
    if (current == INVALID_FILE_ATTRIBUTES)
        return false;
    std::uint32_t w = WordForStore(ChangedWord(current, mask, bits), st);
    if (w == 0)
        w = FILE_ATTRIBUTE_NORMAL;
    if (SetXattr(at, CIFS_ATTRIB, &w, sizeof w) == 0)
        return true;
    const mode_t mode = st.st_mode & 07777;
    if (errno != EACCES || !S_ISREG(st.st_mode) || (mode & 0200) || !ChmodKeepsSetgid(st, mode))
        return false;
    // The client shows the server's modes, not ours, so the result is not checked here.
    if (ChmodEntry(at, mode | 0200) != 0)
        return false;
    if (SetXattr(at, CIFS_ATTRIB, &w, sizeof w) == 0)
        return true;
    ChmodEntry(at, mode);
    return false;
}

} // namespace morvane
