#include "CommandLine.h"

#include <utility>

namespace {

std::vector<std::string>& Files()
{
    static std::vector<std::string> files;
    return files;
}

} // namespace

const std::vector<std::string>& CommandLineFiles()
{
    return Files();
}

void SetCommandLineFiles(std::vector<std::string> files)
{
    Files() = std::move(files);
}
