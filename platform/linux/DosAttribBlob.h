#pragma once
// Samba's `user.DOSATTRIB` value: the DOS attribute word that Samba's file server, Wine and
// the kernel SMB server keep in an extended attribute on file systems without a DOS
// attribute of their own. Pure functions on bytes; no file is touched here.

#include "FileCalls.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane::dosattrib {

// The version number of a value that is the hex string alone (Wine's form, Samba's oldest).
inline constexpr std::uint16_t STRING_ONLY = 0xFFFF;

// Samba reads the value into a buffer of this size; a longer one it cannot read at all.
inline constexpr std::size_t MAX_BLOB_SIZE = 256;

// Which fields of a version 3, 4 or 5 body hold a value.
inline constexpr std::uint32_t VALID_ATTRIB = 0x01;
inline constexpr std::uint32_t VALID_EA_SIZE = 0x02;
inline constexpr std::uint32_t VALID_SIZE = 0x04;
inline constexpr std::uint32_t VALID_ALLOC_SIZE = 0x08;
inline constexpr std::uint32_t VALID_CREATE_TIME = 0x10;
inline constexpr std::uint32_t VALID_CHANGE_TIME = 0x20;
inline constexpr std::uint32_t VALID_ITIME = 0x40;

// A blob as it was stored, taken apart only as far as writing it back needs.
struct DosInfo {
    AttributeWord attrib = 0;
    // 1 to 5, or STRING_ONLY.
    std::uint16_t version = 3;
    // The leading NUL-terminated string, as stored (Samba itself reads only the body).
    std::string text = {};
    // Every byte from the 4-aligned start of the body to the end of the value: the version's
    // fields, version 2's name, and whatever follows them. Its attribute field is written
    // from `attrib`. Empty for STRING_ONLY.
    std::vector<std::uint8_t> body = {};
    bool operator==(const DosInfo&) const = default;
};

// Reads every form Samba's own reader takes, and nothing else: the bare string (its number
// read as sscanf's "%x" reads it) and versions 1 to 5 (the body wins over the string),
// at most MAX_BLOB_SIZE bytes. A value Samba refuses, or reads as no definite word (a
// string without a number), gives nothing: such a blob is the file's own and not ours.
std::optional<DosInfo> Decode(std::span<const std::uint8_t> bytes);

// `info` in its own version's layout: the string, NUL, version and level aligned to 2, the
// body aligned to 4, little-endian. The string shows the word in version 3, and in other
// versions where it showed one before; it is kept as it was otherwise. Before a body the
// word has 2, 3, 6 or 7 hex digits (leading zeros where needed), the lengths at which the
// kernel SMB server still finds the body. Where the value would be longer than Samba
// reads, the string is left empty (Samba and the kernel server read the word from the
// body; only Wine, which reads the string, loses Hidden and System); nothing when even
// that is too long.
std::optional<std::vector<std::uint8_t>> Encode(const DosInfo& info);

// The four bits the tool changes; a blob's other bits are its own.
inline constexpr AttributeWord EDITABLE_BITS =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// What to store when `word` is written over `stored`: the four editable bits come from
// `word`; every other bit and every other field stay as stored. Directories carry the
// directory bit and files never do; NORMAL is never stored (it only means "no bits").
// The result is version 3, the form all three readers understand, for a new blob and for
// one whose every field version 3 holds too; any other blob keeps its version. A blob
// whose word does not change comes back as it was.
DosInfo Rewrite(const std::optional<DosInfo>& stored, AttributeWord word, bool isDirectory);

} // namespace morvane::dosattrib
