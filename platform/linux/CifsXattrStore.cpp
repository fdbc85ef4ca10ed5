// SMB mounts: the server's own word through `user.cifs.dosattrib`, exactly four bytes in
// CPU order. The protocol reads a zero word as "change nothing", so an empty word goes out
// as NORMAL, which clears every bit.
#include "AttributeStores.h"

#include <cstdint>
#include <cstring>
#include <sys/xattr.h>

namespace morvane {
namespace {

constexpr const char* CIFS_ATTRIB = "user.cifs.dosattrib";

} // namespace

AttributeWord ReadCifsXattr(const char* path, const struct stat&)
{
    std::uint32_t word = 0;
    if (getxattr(path, CIFS_ATTRIB, &word, sizeof word) != sizeof word)
        return INVALID_FILE_ATTRIBUTES;
    return word;
}

bool WriteCifsXattr(const char* path, const struct stat& st, AttributeWord word)
{
    std::uint32_t w = WordForStore(word, st);
    if (w == 0)
        w = FILE_ATTRIBUTE_NORMAL;
    return setxattr(path, CIFS_ATTRIB, &w, sizeof w, 0) == 0;
}

} // namespace morvane
