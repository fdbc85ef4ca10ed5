#pragma once
// Samba's `user.DOSATTRIB` value: the DOS attribute word that Samba's file server, Wine and
// the kernel SMB server keep in an extended attribute on file systems without a DOS
// attribute of their own. Pure functions on bytes; no file is touched here.

#include "FileCalls.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace morvane::dosattrib {

// Which fields of a version 3, 4 or 5 body hold a value.
inline constexpr std::uint32_t VALID_ATTRIB = 0x01;
inline constexpr std::uint32_t VALID_CREATE_TIME = 0x10;

// What a blob says about a path, whatever version it was written in.
struct DosInfo {
    AttributeWord attrib = 0;
    // A Windows FILETIME (100 ns since 1601); Samba shows it as the creation date.
    std::optional<std::uint64_t> createTime;
    bool operator==(const DosInfo&) const = default;
};

// Reads every form found on disks: the bare "0x.." string with or without its NUL (Wine),
// and the NDR forms of versions 1 to 5 (Samba), where the body wins over the string.
// Anything else, truncated or unknown, reads as nothing stored.
std::optional<DosInfo> Decode(std::span<const std::uint8_t> bytes);

// The version 3 form, the one all three readers understand: a "0x%02x" string with its
// NUL, then version and level 3, then the 4-aligned body, all little-endian.
std::vector<std::uint8_t> Encode(const DosInfo& info);

// The four bits the tool changes; a blob's other bits are its own.
inline constexpr AttributeWord EDITABLE_BITS =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// What to store when `word` is written over `stored`: the four editable bits come from
// `word`; every other bit and the creation time stay as stored. Directories carry the
// directory bit and files never do; NORMAL is never stored (it only means "no bits").
DosInfo Rewrite(const std::optional<DosInfo>& stored, AttributeWord word, bool isDirectory);

} // namespace morvane::dosattrib
