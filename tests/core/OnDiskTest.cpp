// The path list and attribute states on real files in a temporary folder, through the
// system's own file calls: the shared list cases, and what only real files show.

#include "AttributeStates.h"
#include "FileCalls.h"
#include "PathCalls.h"
#include "ListCases.h"
#include "PathList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <utime.h>

namespace fs = std::filesystem;
using namespace morvane;
using S = CheckState;

namespace {

// A fresh folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "morvane-core-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            dir_ = pattern;
    }
    ~TempFolder()
    {
        if (dir_.empty())
            return;
        // Give write permission back so that read-only files can be removed.
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

// The shared list cases' world on real files: each entry gets its word through the
// system's file calls.
class DiskWorld {
public:
    bool File(const std::string& name, AttributeWord word)
    {
        std::ofstream(Path(name)) << "data";
        return Calls().ChangeAttributes(Path(name), EVERY_ATTRIBUTE, word) && Calls().GetAttributes(Path(name)) == word;
    }
    bool Folder(const std::string& name, AttributeWord word)
    {
        word |= FILE_ATTRIBUTE_DIRECTORY;
        return fs::create_directory(Path(name)) && Calls().ChangeAttributes(Path(name), EVERY_ATTRIBUTE, word) &&
               Calls().GetAttributes(Path(name)) == word;
    }
    // A blob Samba cannot read either: the word of such a file is unreadable. False only
    // where no blob can be stored; how it reads is the case's to check.
    bool Unreadable(const std::string& name)
    {
        std::ofstream(Path(name)) << "data";
        static const char blob[] = "SA";
        return setxattr(Path(name).c_str(), "user.DOSATTRIB", blob, sizeof blob, 0) == 0;
    }
    std::string Path(const std::string& name) const { return (folder_.Dir() / name).string(); }
    PathCalls& Calls() { return SystemFileCalls(); }

private:
    TempFolder folder_;
};

} // namespace

namespace morvane::test {
INSTANTIATE_TYPED_TEST_SUITE_P(OnDisk, ListCases, DiskWorld);
} // namespace morvane::test

namespace {

class OnDisk : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.Dir().empty()); }
    std::string File(const std::string& name)
    {
        const std::string path = (folder.Dir() / name).string();
        std::ofstream(path) << "data";
        return path;
    }

    TempFolder folder;
    const fs::path& dir = folder.Dir();
    PathCalls& files = SystemFileCalls();
};

} // namespace

TEST_F(OnDisk, OldAndSymlinkedFilesAreValid)
{
    const std::string old = File("epoch.txt");
    const utimbuf epoch{0, 0}; // 1970: no DOS date exists for it
    ASSERT_EQ(utime(old.c_str(), &epoch), 0);
    const std::string link = (dir / "link").string();
    fs::create_symlink(old, link);
    const std::string dangling = (dir / "dangling").string();
    fs::create_symlink(dir / "gone", dangling);

    EXPECT_TRUE(CheckPaths(old + "|" + link, files).valid);
    EXPECT_FALSE(CheckPaths(dangling, files).valid);
}

// Read-only on a file is also its write bits: once the row is cleared, the file can be
// written again, and once set, no one may write it.
TEST_F(OnDisk, ReadOnlyRowMovesTheWriteBits)
{
    const std::string a = File("a"), b = File("b");
    const std::string list = a + "|" + b;
    ApplyToPaths(list, 2, 2, S::Checked, files);
    for (const std::string& path : {a, b}) {
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0222, 0u) << path;
    }
    ApplyToPaths(a, 1, 2, S::Unchecked, files);
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR) << "a file that is no longer read-only can be written";
    EXPECT_EQ(test::MergeStates(list, 2, files, {})[2], S::Grayed);
}
