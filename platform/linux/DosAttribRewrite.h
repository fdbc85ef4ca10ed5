#pragma once
// What a change writes over a `user.DOSATTRIB` blob someone else may have written: which
// version, which string, and what of the blob stays as it was. The bytes themselves are
// DosAttribBlob.h's.

#include "DosAttribBlob.h"

#include <optional>

namespace morvane::dosattrib {

// The four bits the tool changes; a blob's other bits are its own.
inline constexpr AttributeWord EDITABLE_BITS =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// What to store when `word` is written over `stored`: the four editable bits come from
// `word`; every other bit and every other field stay as stored. Directories carry the
// directory bit and files never do; NORMAL is never stored (it only means "no bits").
// The result is version 3, the form all three readers understand, for a new blob and for
// one whose every field version 3 holds too; any other blob keeps its version. A blob
// whose word does not change comes back as it was.
//
// The string shows the word in version 3, and in other versions where it showed one
// before; it is kept as it was otherwise. Before a body the word has 2, 3, 6 or 7 hex
// digits (leading zeros where needed), the lengths at which the kernel SMB server still
// finds the body. Where the value would be longer than Samba reads, the string is left
// empty (Samba and the kernel server read the word from the body; only Wine, which reads
// the string, loses Hidden and System).
DosInfo Rewrite(const std::optional<DosInfo>& stored, AttributeWord word, bool isDirectory);

} // namespace morvane::dosattrib
