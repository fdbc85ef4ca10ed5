#pragma once
// The file calls the tool is built on: read and write a path's DOS attribute word,
// and the two existence tests that validate a path list. The core sees files only
// through this interface; platform/ implements it for Linux and Windows, and tests
// substitute recording fakes where the order of calls matters.

#include <cstdint>
#include <string_view>

namespace morvane {

// A path's 32-bit attribute word, as Windows keeps it.
using AttributeWord = std::uint32_t;

inline constexpr AttributeWord FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr AttributeWord FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr AttributeWord FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr AttributeWord FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr AttributeWord FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr AttributeWord FILE_ATTRIBUTE_NORMAL = 0x80;
// What a failed read returns: every bit set, so it must never be folded or written back.
inline constexpr AttributeWord INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

class FileCalls {
public:
    virtual ~FileCalls() = default;

    // True when `path` names an existing entry that is not a directory. The name is
    // taken literally: no wildcard matching.
    virtual bool IsFile(std::string_view path) = 0;
    // True when `path` names an existing directory.
    virtual bool IsDirectory(std::string_view path) = 0;
    // The path's attribute word, or INVALID_FILE_ATTRIBUTES when it cannot be read.
    virtual AttributeWord GetAttributes(std::string_view path) = 0;
    // Stores `word` as the path's attributes; false when nothing was changed.
    virtual bool SetAttributes(std::string_view path, AttributeWord word) = 0;
};

// The real file calls of the system the program runs on.
FileCalls& SystemFileCalls();

} // namespace morvane
