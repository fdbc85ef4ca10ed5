#pragma once
// Real files for the benchmarks: N small files in a fresh folder under the temp
// directory, listed as one path list, made once per N and removed at exit.

#include "PathList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace morvane::bench {

class FileSet {
public:
    // Names are "file-<i><suffix>"; the suffix lets a benchmark end the list in a
    // character of its choice.
    FileSet(int n, const std::string& suffix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        dir_ = pattern;
        std::vector<std::string> paths;
        paths.reserve(n);
        for (int i = 0; i < n; ++i) {
            paths.push_back((dir_ / ("file-" + std::to_string(i) + suffix)).string());
            std::ofstream(paths.back()).put('x');
        }
        list = JoinPaths(paths);
    }
    ~FileSet() { std::filesystem::remove_all(dir_); }
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    PathList list;

private:
    std::filesystem::path dir_;
};

inline const FileSet& Files(int n, const std::string& suffix = ".txt")
{
    static std::map<std::pair<int, std::string>, std::unique_ptr<FileSet>> sets;
    auto& set = sets[{n, suffix}];
    if (!set)
        set = std::make_unique<FileSet>(n, suffix);
    return *set;
}

} // namespace morvane::bench
