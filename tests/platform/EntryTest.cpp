// A look asks the entry it opened, never its name again: names exchanged between the
// open and the store's answer change neither the store chosen for the file system nor
// what is opened to read it. A change that waited for another change of its entry goes by
// the entry as it is once it holds it. The chooser's questions are answered by the real system,
// except that one file system is said to be another, so that a store can be chosen
// wrongly where the real machine has only one kind of file system at hand.
#include "EntryCalls.h"
#include "EntryGuard.h"
#include "StoreChooser.h"
#include "StoreDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace morvane::test {
namespace {

constexpr AttributeWord A = FILE_ATTRIBUTE_ARCHIVE, D = FILE_ATTRIBUTE_DIRECTORY, H = FILE_ATTRIBUTE_HIDDEN;

long TypeOf(const std::string& path)
{
    struct statfs fs {};
    return statfs(path.c_str(), &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
}

bool Same(long a, long b) { return static_cast<std::uint32_t>(a) == static_cast<std::uint32_t>(b); }

// The system's answers, but the file system of type `fatType` answers as vfat, and
// `between` runs once, inside the first question, before it is answered.
FileSystemQueries Queries(long fatType, std::function<void()> between)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(between));
    return FileSystemQueries{
        [=](int fd, long& fsType) {
            if (*pending)
                std::exchange(*pending, nullptr)();
            struct statfs fs {};
            if (fstatfs(fd, &fs) != 0)
                return -errno;
            fsType = Same(static_cast<long>(fs.f_type), fatType) ? VFAT_SUPER_MAGIC : static_cast<long>(fs.f_type);
            return 0;
        },
        [](int fd) -> ssize_t {
            char name[32];
            std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
            unsigned char word[4];
            const ssize_t n = getxattr(name, "system.ntfs_attrib_be", word, sizeof word);
            return n < 0 ? -errno : n;
        },
    };
}

class EntryLooks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const auto found = StoreOfDirectory(dir.Path());
        ASSERT_TRUE(found.has_value());
        blobStore = *found == Store::Blob && HoldsUserXattrs(dir.Path());
    }
    StoreDir dir;
    bool blobStore = false;
};

// A user who owns a listed folder exchanges it with a link to another mount (here /proc,
// said to be vfat) between the open and the choice. Asked by name, the other mount's
// type would be remembered for this file system, and every later path on it read from the
// wrong store; asked of the entry, both looks read their own.
TEST_F(EntryLooks, ExchangedNameCannotPoisonTheStoreOfAFileSystem)
{
    const long elsewhere = TypeOf("/proc");
    if (elsewhere == 0 || Same(elsewhere, TypeOf(dir.Path())))
        GTEST_SKIP() << "/proc is not another file system here";
    const std::string listed = dir.Folder("listed");
    const std::string link = dir / "link";
    const std::string unrelated = dir.File("unrelated");
    if (symlink("/proc", link.c_str()) != 0)
        GTEST_SKIP() << "the file system of " << dir.Path() << " has no symbolic links";

    int exchanged = -1;
    StoreChooser stores(Queries(elsewhere, [&] { exchanged = ExchangeNames(listed, link); }));
    const PathLook first = LookEntry(stores, listed);
    ASSERT_EQ(exchanged, 0) << std::strerror(exchanged);
    const PathLook later = LookEntry(stores, unrelated);

    EXPECT_EQ(first.kind, EntryKind::Directory);
    EXPECT_EQ(later.kind, EntryKind::File);
    EXPECT_NE(first.word, INVALID_FILE_ATTRIBUTES) << "the listed folder was read from another store";
    EXPECT_NE(later.word, INVALID_FILE_ATTRIBUTES) << "an unrelated file was read from another store";
    if (blobStore) {
        EXPECT_EQ(first.word & ~FILE_ATTRIBUTE_NORMAL, D);
        EXPECT_EQ(later.word & ~FILE_ATTRIBUTE_NORMAL, A);
    }
}

// The FAT read needs an ordinary descriptor. The name is swapped for a link to a fifo
// or a device after the open that found a regular file; what the read opens must still
// be that file, which the kernel's inotify reports: no open of the node at all.
TEST_F(EntryLooks, FatReadNeverOpensWhatTheNameWasSwappedTo)
{
    struct Node {
        const char* name;
        std::function<bool(const std::string&)> make;
    };
    const Node nodes[] = {
        {"character device", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0666) == 0; }},
    };
    bool ran = false;
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.name);
        const std::string node = dir / n.name;
        if (!n.make(node)) {
            std::printf("[   NOTE   ] %s: cannot make one here: %s\n", n.name, std::strerror(errno));
            continue;
        }
        ran = true;
        const std::string shown = dir.File(std::string("shown ") + n.name);
        const std::string swap = dir / (std::string("swap ") + n.name);
        if (symlink(node.c_str(), swap.c_str()) != 0)
            GTEST_SKIP() << "the file system of " << dir.Path() << " has no symbolic links";
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, node.c_str(), IN_OPEN), 0);

        int exchanged = -1;
        StoreChooser stores(Queries(TypeOf(dir.Path()), [&] { exchanged = ExchangeNames(shown, swap); }));
        const PathLook look = LookEntry(stores, shown);
        ASSERT_EQ(exchanged, 0) << std::strerror(exchanged);
        EXPECT_EQ(look.kind, EntryKind::File) << "the look is of the file the open found";
        char events[4096];
        EXPECT_EQ(read(watch, events, sizeof events), -1) << "the " << n.name << " was opened";
        close(watch);
    }
    if (!ran)
        GTEST_SKIP() << "neither a device nor a fifo can be made in " << dir.Path();
}

// A NUL would end the name early and name its prefix, which exists here; such a path
// names nothing, to a look and to a change alike, and the prefix keeps its word.
TEST_F(EntryLooks, PathHoldingANulNamesNothing)
{
    const std::string file = dir.File("prefix");
    StoreChooser stores;
    const AttributeWord before = LookEntry(stores, file).word;
    for (const std::string& tail : {std::string("\0", 1), std::string("\0/x", 3), std::string("\0more", 5)}) {
        SCOPED_TRACE(tail.size());
        const std::string path = file + tail;
        const PathLook look = LookEntry(stores, path);
        EXPECT_EQ(look.kind, EntryKind::Missing);
        EXPECT_EQ(look.word, INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(ChangeEntry(stores, path, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(LookEntry(stores, file).word, before);
    }
}

// The change of a read-only file takes its stat, then waits while another change of the
// same entry holds it; that one clears Read-only (a chmod to 0644) before it lets go. Gone
// by the stat it took before it waited, the change would read the file as read-only, write
// Read-only into its blob beside Hidden, and leave a writable file reading as read-only.
TEST_F(EntryLooks, ChangeThatWaitedForAnotherReadsItsEntryAgain)
{
    if (!blobStore)
        GTEST_SKIP() << "the mode rules belong to the user.DOSATTRIB store";
    const std::string file = dir.File("shared", 0444);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    const EntryGuard::Key key{st.st_dev, st.st_ino};
    EntryGuard guard;
    ASSERT_FALSE(guard.Hold(key, guard.Tick())); // the other change, under way

    std::atomic<bool> pinned{false};
    bool changed = false;
    std::thread change([&] {
        StoreChooser stores;
        changed = ChangeEntry(stores, file, H, H, [&] { pinned = true; }, &guard);
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pinned && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    // The change takes its stat right after the pin and then waits for the entry; should it
    // be slower than this, it only stats the file as it ends, and the case shows nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int clearing = chmod(file.c_str(), 0644) == 0 ? 0 : errno;
    guard.Release(key);
    change.join();
    ASSERT_TRUE(pinned);
    ASSERT_EQ(clearing, 0) << std::strerror(clearing);

    EXPECT_TRUE(changed);
    StoreChooser stores;
    EXPECT_EQ(LookEntry(stores, file).word & ~FILE_ATTRIBUTE_NORMAL, H | A)
        << "the change went by the mode it read before it waited";
    EXPECT_EQ(ModeOf(file), 0644);
}

} // namespace
} // namespace morvane::test
