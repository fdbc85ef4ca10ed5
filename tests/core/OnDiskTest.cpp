// The path list and attribute states on real files in a temporary folder, through the
// system's own file calls.

#include "AttributeStates.h"
#include "FileCalls.h"
#include "PathList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;
using namespace morvane;
using S = CheckState;

namespace {

class OnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "morvane-core-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // Give write permission back so that read-only files can be removed.
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string File(const std::string& name)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path) << "data";
        return path;
    }
    std::string Directory(const std::string& name)
    {
        const std::string path = (dir / name).string();
        fs::create_directory(path);
        return path;
    }
    AttributeWord Word(const std::string& path) { return files.GetAttributes(path); }
    void SetBits(const std::string& path, AttributeWord bits)
    {
        ASSERT_TRUE(files.ChangeAttributes(path, bits, bits)) << path;
    }

    fs::path dir;
    FileCalls& files = SystemFileCalls();
};

} // namespace

TEST_F(OnDisk, CheckPathsOnRealEntries)
{
    const std::string a = File("a.txt"), b = File("b"), d = Directory("folder");
    File(" spaced ");
    File("star*name?");
    const std::string spaced = (dir / " spaced ").string();

    struct Case {
        std::string list;
        bool valid;
        PathCount count;
    };
    const Case cases[] = {
        {"", false, 0},
        {a, true, 1},
        {d, true, 1},
        {a + "|" + b, true, 2},
        {a + "|" + d + "|" + b, true, 3},
        {"|" + a, false, 1},
        {a + "|", false, 2},
        {a + "||" + b, false, 2},
        {a + "|" + b + "|" + (dir / "missing").string(), false, 3},
        {(dir / "missing").string() + "|" + a, false, 1},
        {spaced, true, 1},
        {(dir / "spaced").string(), false, 1},
        {a + " ", false, 1},
        {(dir / "star*name?").string(), true, 1},
        {(dir / "*").string(), false, 1},
        {(dir / "a.*").string(), false, 1},
    };
    for (const Case& c : cases) {
        const PathCheck check = CheckPaths(c.list, files);
        EXPECT_EQ(check.valid, c.valid) << '"' << c.list << '"';
        EXPECT_EQ(check.count, c.count) << '"' << c.list << '"';
    }
    EXPECT_EQ(StatusText(CheckPaths(a + "|" + d + "|" + b, files)), "3 файл(ов)");
    EXPECT_EQ(StatusText(CheckPaths(a + "|", files)), "Файлы не указаны или указаны не верно");
}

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

TEST_F(OnDisk, MergedStatesFollowTheDisk)
{
    const std::string archive = File("archive"), ro = File("ro"), h1 = File("h1"), h2 = File("h2");
    const std::string d = Directory("d");
    SetBits(ro, FILE_ATTRIBUTE_READONLY);
    SetBits(h1, FILE_ATTRIBUTE_HIDDEN);
    SetBits(h2, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(files.ChangeAttributes(archive, EVERY_ATTRIBUTE, FILE_ATTRIBUTE_ARCHIVE));

    auto merge = [&](const std::string& list) { return MergeStates(list, CountPaths(list), files, {}); };
    EXPECT_EQ(merge(archive), (RowStates{S::Unchecked, S::Unchecked, S::Unchecked, S::Checked}));
    EXPECT_EQ(merge(archive + "|" + ro)[2], S::Grayed);
    EXPECT_EQ(merge(h1 + "|" + h2)[1], S::Checked);
    EXPECT_EQ(merge(h2 + "|" + h1)[1], S::Checked);
    EXPECT_EQ(merge(h1 + "|" + d)[1], S::Grayed);
}

TEST_F(OnDisk, ApplyWritesOneBitAndKeepsTheRest)
{
    const std::string a = File("a"), b = File("b"), d = Directory("d");
    SetBits(a, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
    const AttributeWord aBefore = Word(a), bBefore = Word(b), dBefore = Word(d);
    ASSERT_TRUE(dBefore & FILE_ATTRIBUTE_DIRECTORY);
    const std::string list = a + "|" + b + "|" + d;

    ApplyToPaths(list, 3, 1, S::Checked, files); // Hidden on all three
    EXPECT_EQ(Word(a), aBefore | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Word(b), bBefore | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Word(d), dBefore | FILE_ATTRIBUTE_HIDDEN) << "the directory keeps its directory flag";
    EXPECT_EQ(MergeStates(list, 3, files, {})[1], S::Checked);

    ApplyToPaths(a, 1, 2, S::Unchecked, files); // Read-only off: only that bit goes
    EXPECT_EQ(Word(a), (aBefore | FILE_ATTRIBUTE_HIDDEN) & ~FILE_ATTRIBUTE_READONLY);
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR) << "a file that is no longer read-only can be written";

    ASSERT_EQ(MergeStates(list, 3, files, {})[0], S::Grayed); // System only on a
    ApplyToPaths(list, 3, 0, S::Grayed, files);
    EXPECT_EQ(MergeStates(list, 3, files, {})[0], S::Checked) << "a mixed row applied sets the bit everywhere";
}
