#pragma once
// Samba's `user.DOSATTRIB` value: the DOS attribute word that Samba's file server, Wine and
// the kernel SMB server keep in an extended attribute on file systems without a DOS
// attribute of their own. Its wire format, every version, read and written as it stands;
// which form a change writes is DosAttribRewrite.h's. Pure functions on bytes; no file is
// touched here.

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

// Where a version's body keeps the attribute word, and how many bytes it needs at least:
//   1: attrib, ea_size, size, alloc_size, create_time, change_time
//   2: flags, attrib, ea_size, size, alloc_size, create_time, change_time, write_time, name
//   3: valid_flags, attrib, ea_size, size, alloc_size, create_time, change_time
//   4: valid_flags, attrib, itime, create_time
//   5: valid_flags, attrib, create_time
// The 64-bit fields are aligned to 4 only, so no body has holes. Version 2's name is a
// NUL-terminated UTF-8 string that takes at least one byte. Nothing for another version.
struct Layout {
    std::size_t attrib;
    std::size_t size;
};
std::optional<Layout> LayoutOf(std::uint16_t version);
// Versions 3 to 5 begin their body with the VALID_ flags.
inline bool HasValidFlags(std::uint16_t version) { return version >= 3 && version <= 5; }

// The little-endian 32-bit field of a body at byte `at`.
std::uint32_t Field32(std::span<const std::uint8_t> body, std::size_t at);
void SetField32(std::vector<std::uint8_t>& body, std::size_t at, std::uint32_t value);

// Reads every form Samba's own reader takes, and nothing else: the bare string (its number
// read as sscanf's "%x" reads it) and versions 1 to 5 (the body wins over the string),
// at most MAX_BLOB_SIZE bytes. A value Samba refuses, or reads as no definite word (a
// string without a number), gives nothing: such a blob is the file's own and not ours.
std::optional<DosInfo> Decode(std::span<const std::uint8_t> bytes);

// "0x" and the hex digits of `word`, with leading zeros up to `digits` of them.
std::string WordString(AttributeWord word, std::size_t digits = 0);

// The size `info` takes in its own version's layout.
std::size_t EncodedSize(const DosInfo& info);

// `info` in its own version's layout: the string as it stands, NUL, version and level
// aligned to 2, the body aligned to 4 and at least the version's size, the word written
// into it, little-endian. A value that is the string alone is the word's WordString.
// Nothing for an unknown version or where the value would be longer than Samba reads.
std::optional<std::vector<std::uint8_t>> Encode(const DosInfo& info);

} // namespace morvane::dosattrib
