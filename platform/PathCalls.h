#pragma once
// The system's file calls: the walks of FileCalls, spread over the one-path calls each
// platform gives, which the walks call on each of their threads and tests call directly.

#include "FileCalls.h"

#include <string_view>

namespace morvane {

class PathCalls : public FileCalls {
public:
    // What `path` names, from one look at the entry (a symbolic link stands for its target).
    virtual EntryKind KindOf(std::string_view path) = 0;
    // The kind and the word of the same entry; INVALID_FILE_ATTRIBUTES where the word
    // cannot be read.
    virtual PathLook Look(std::string_view path) = 0;
    // ChangeAll for one path; false when nothing was changed.
    virtual bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) = 0;

    AttributeWord GetAttributes(std::string_view path) { return Look(path).word; }
    bool IsFile(std::string_view path) { return KindOf(path) == EntryKind::File; }
    bool IsDirectory(std::string_view path) { return KindOf(path) == EntryKind::Directory; }
};

// The real file calls of the system the program runs on. Never destroyed: a walk held by
// a file system that stopped answering may still be using them when the program ends.
PathCalls& SystemFileCalls();

} // namespace morvane
