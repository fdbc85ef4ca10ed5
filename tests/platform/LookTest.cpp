// One look at a path on real files: the kind from one stat and the word from the store,
// for every kind of entry a list can name.
#include "FileCalls.h"
#include "StoreDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace morvane::test {
namespace {

constexpr AttributeWord A = FILE_ATTRIBUTE_ARCHIVE, D = FILE_ATTRIBUTE_DIRECTORY;
// Where the expected word depends on the store, the case gives none.
constexpr AttributeWord AnyReadable = 0x8000'0000;

struct LookCase {
    const char* name;
    // Makes the entry and returns the path to look at, or "" where it cannot be made here.
    std::function<std::string(const StoreDir&)> make;
    EntryKind kind;
    // The word on the user.DOSATTRIB store: INVALID_FILE_ATTRIBUTES for an entry that
    // exists but cannot be read.
    AttributeWord blobWord;
};

const std::vector<LookCase>& LookCases()
{
    static const std::vector<LookCase> cases = {
        {"file", [](const StoreDir& d) { return d.File("plain"); }, EntryKind::File, A},
        {"folder", [](const StoreDir& d) { return d.Folder("folder"); }, EntryKind::Directory, D},
        {"missing", [](const StoreDir& d) { return d / "nothing-here"; }, EntryKind::Missing, INVALID_FILE_ATTRIBUTES},
        {"below a file", [](const StoreDir& d) { return d.File("leaf") + "/x"; }, EntryKind::Missing,
         INVALID_FILE_ATTRIBUTES},
        {"link to a folder",
         [](const StoreDir& d) {
             d.Folder("target-dir");
             return symlink("target-dir", (d / "to-dir").c_str()) == 0 ? d / "to-dir" : "";
         },
         EntryKind::Directory, D},
        {"dangling link",
         [](const StoreDir& d) { return symlink("gone", (d / "dangling").c_str()) == 0 ? d / "dangling" : ""; },
         EntryKind::Missing, INVALID_FILE_ATTRIBUTES},
        // The name would end at the NUL and name the file before it.
        {"name holding a NUL", [](const StoreDir& d) { return d.File("before-nul") + std::string("\0tail", 5); },
         EntryKind::Missing, INVALID_FILE_ATTRIBUTES},
        {"fifo", [](const StoreDir& d) { return mkfifo((d / "pipe").c_str(), 0644) == 0 ? d / "pipe" : ""; },
         EntryKind::File, A},
        {"blob no one can read",
         [](const StoreDir& d) {
             const std::string path = d.File("garbled");
             const char blob[] = {9, 9, 9};
             return setxattr(path.c_str(), "user.DOSATTRIB", blob, sizeof blob, 0) == 0 ? path : "";
         },
         EntryKind::File, INVALID_FILE_ATTRIBUTES},
    };
    return cases;
}

class Looks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const auto found = StoreOfDirectory(dir.Path());
        ASSERT_TRUE(found.has_value());
        blobStore = *found == Store::Blob;
    }
    // What a case should read here: on another store than the blob, any readable word of
    // the right kind, and a garbled blob means nothing there.
    AttributeWord Expected(const LookCase& c) const
    {
        if (blobStore || c.kind == EntryKind::Missing)
            return c.blobWord;
        return AnyReadable;
    }
    void ExpectLook(const LookCase& c, const PathLook& look) const
    {
        EXPECT_EQ(look.kind, c.kind);
        const AttributeWord expected = Expected(c);
        if (expected != AnyReadable) {
            EXPECT_EQ(look.word & ~FILE_ATTRIBUTE_NORMAL, expected & ~FILE_ATTRIBUTE_NORMAL);
        } else if (look.kind != EntryKind::Missing) {
            ASSERT_NE(look.word, INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ((look.word & D) != 0, look.kind == EntryKind::Directory);
        }
    }

    StoreDir dir;
    bool blobStore = true;
    FileCalls& calls = SystemFileCalls();
};

TEST_F(Looks, KindAndWordOfEveryKindOfEntry)
{
    for (const LookCase& c : LookCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        if (path.empty()) {
            std::printf("[   NOTE   ] %s: the file system refused to make it\n", c.name);
            continue;
        }
        ExpectLook(c, calls.Look(path));
        EXPECT_EQ(calls.KindOf(path), c.kind);
    }
}

} // namespace
} // namespace morvane::test
