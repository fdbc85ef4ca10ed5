#pragma once
// An in-memory file system for the core's tests: every call is recorded, so a test
// can see which paths were tested, read and written, and in what order. A name is looked
// up as the system's C calls read it, up to its first NUL.

#include "FileCalls.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace morvane::test {

class FakeFileCalls final : public FileCalls {
public:
    struct Call {
        std::string op; // "file", "dir", "get" or "change"
        std::string path;
        bool operator==(const Call&) const = default;
    };

    // Adds a file (or, with FILE_ATTRIBUTE_DIRECTORY in `word`, a directory).
    void Add(const std::string& path, AttributeWord word) { entries_[path] = word; }
    // A path that exists but whose word cannot be read.
    void AddUnreadable(const std::string& path) { entries_[path] = INVALID_FILE_ATTRIBUTES; }
    AttributeWord Word(const std::string& path) const { return entries_.at(path); }

    bool IsFile(std::string_view path) override
    {
        calls.push_back({"file", std::string(path)});
        auto it = entries_.find(Name(path));
        return it != entries_.end()
            && (it->second == INVALID_FILE_ATTRIBUTES || !(it->second & FILE_ATTRIBUTE_DIRECTORY));
    }
    bool IsDirectory(std::string_view path) override
    {
        calls.push_back({"dir", std::string(path)});
        auto it = entries_.find(Name(path));
        return it != entries_.end() && it->second != INVALID_FILE_ATTRIBUTES
            && (it->second & FILE_ATTRIBUTE_DIRECTORY);
    }
    AttributeWord GetAttributes(std::string_view path) override
    {
        calls.push_back({"get", std::string(path)});
        auto it = entries_.find(Name(path));
        return it == entries_.end() ? INVALID_FILE_ATTRIBUTES : it->second;
    }
    bool ChangeAttributes(std::string_view path, AttributeWord mask, AttributeWord bits) override
    {
        calls.push_back({"change", std::string(path)});
        auto it = entries_.find(Name(path));
        if (it == entries_.end() || it->second == INVALID_FILE_ATTRIBUTES)
            return false;
        it->second = ChangedWord(it->second, mask, bits);
        return true;
    }

    std::vector<Call> calls;

private:
    static std::string Name(std::string_view path) { return std::string(path.substr(0, path.find('\0'))); }

    std::map<std::string, AttributeWord> entries_;
};

// Failures show a call as its name and path.
inline void PrintTo(const FakeFileCalls::Call& call, std::ostream* os) { *os << call.op << '(' << call.path << ')'; }

} // namespace morvane::test
