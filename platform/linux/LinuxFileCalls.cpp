// Placeholder until the attribute stores land: existence tests only.
#include "FileCalls.h"

#include <string>
#include <sys/stat.h>

namespace morvane {
namespace {

class LinuxFileCalls final : public FileCalls {
public:
    bool IsFile(std::string_view path) override
    {
        struct stat st {};
        return stat(std::string(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    bool IsDirectory(std::string_view path) override
    {
        struct stat st {};
        return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    AttributeWord GetAttributes(std::string_view) override { return INVALID_FILE_ATTRIBUTES; }
    bool SetAttributes(std::string_view, AttributeWord) override { return false; }
};

} // namespace

FileCalls& SystemFileCalls()
{
    static LinuxFileCalls calls;
    return calls;
}

} // namespace morvane
