// The file calls on real files, in a fresh folder on whatever file system
// $MORVANE_STORE_DIR (default /tmp) is on. Cases that depend on what a store can hold
// (mode bits, bits beyond the low byte, symbolic links) look at the folder's store first.
#include "DosAttribBlob.h"
#include "FileCalls.h"
#include "LinuxFileCalls.h"
#include "StoreDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace morvane::test {
namespace {

constexpr AttributeWord R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                        D = FILE_ATTRIBUTE_DIRECTORY, A = FILE_ATTRIBUTE_ARCHIVE;
constexpr AttributeWord SPARSE = 0x200, TEMPORARY = 0x100;

// NORMAL only means "no other bit"; a store may or may not report it.
AttributeWord Visible(AttributeWord word) { return word & ~FILE_ATTRIBUTE_NORMAL; }

using Bytes = std::vector<unsigned char>;

bool PutRawBlob(const std::string& path, const Bytes& blob)
{
    return setxattr(path.c_str(), "user.DOSATTRIB", blob.data(), blob.size(), 0) == 0;
}

// Whether the FAT attribute ioctls answer on `dir` (exfat lacks them before Linux 6.14 or so).
bool FatIoctlsAnswer(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned attrib = 0;
    bool answers = ioctl(fd, 0x80047210, &attrib) == 0 || errno != ENOTTY;
    close(fd);
    return answers;
}

class RealFiles : public testing::Test {
protected:
    void SetUp() override { Prepare(true); }

    void Prepare(bool needsAttributes)
    {
        const char* base = std::getenv("MORVANE_STORE_DIR");
        ASSERT_TRUE(dir.Ok()) << "cannot make a folder in " << (base ? base : "/tmp");
        auto found = StoreOfDirectory(dir.Path());
        ASSERT_TRUE(found.has_value());
        store = *found;
        savedUmask = umask(022);
        if (!needsAttributes)
            return;
        if (store == Store::Blob && !HoldsUserXattrs(dir.Path()))
            GTEST_SKIP() << "the file system of " << dir.Path() << " keeps no user xattrs";
        if (store == Store::Fat && !FatIoctlsAnswer(dir.Path()))
            GTEST_SKIP() << "this kernel has no FAT attribute ioctls for " << dir.Path();
    }
    void TearDown() override { umask(savedUmask); }

    // Prints why a row of a table does not run here, so nothing is left out silently.
    void Note(const std::string& row, const std::string& why)
    {
        std::printf("[   NOTE   ] %s: not run on the %s store: %s\n", row.c_str(), StoreName(store), why.c_str());
    }

    StoreDir dir;
    Store store = Store::Blob;
    mode_t savedUmask = 022;
    PathCalls& calls = SystemFileCalls();
};

struct ExistenceCase {
    const char* name;
    // Makes the entry and returns the path to test, or "" where this file system cannot hold it.
    std::function<std::string(const StoreDir&)> make;
    bool isFile, isDirectory;
};

// The existence tests need no attribute store.
class Names : public RealFiles {
protected:
    void SetUp() override { Prepare(false); }
};

TEST_F(Names, ExistenceTestsTakeNamesLiterallyAndFollowLinks)
{
    const std::vector<ExistenceCase> cases = {
        {"file", [](const StoreDir& d) { return d.File("plain"); }, true, false},
        {"directory", [](const StoreDir& d) { return d.Folder("folder"); }, false, true},
        {"name with spaces", [](const StoreDir& d) { return d.File("  two  words "); }, true, false},
        {"missing", [](const StoreDir& d) { return d / "nothing-here"; }, false, false},
        {"empty path", [](const StoreDir&) { return std::string(); }, false, false},
        {"file used as a folder", [](const StoreDir& d) { return d.File("leaf") + "/"; }, false, false},
        {"star matches nothing",
         [](const StoreDir& d) { return d.File("ab").empty() ? "" : d / "a*"; }, false, false},
        {"question mark matches nothing",
         [](const StoreDir& d) { return d.File("ac").empty() ? "" : d / "a?"; }, false, false},
        {"star is an ordinary character", [](const StoreDir& d) { return d.File("x*y"); }, true, false},
        {"timestamp of 1970",
         [](const StoreDir& d) {
             std::string path = d.File("old");
             const struct timespec epoch[2] = {{0, 0}, {0, 0}};
             return utimensat(AT_FDCWD, path.c_str(), epoch, 0) == 0 ? path : "";
         },
         true, false},
        {"link to a file",
         [](const StoreDir& d) {
             d.File("target");
             return symlink("target", (d / "to-file").c_str()) == 0 ? d / "to-file" : "";
         },
         true, false},
        {"link to a folder",
         [](const StoreDir& d) {
             d.Folder("target-dir");
             return symlink("target-dir", (d / "to-dir").c_str()) == 0 ? d / "to-dir" : "";
         },
         false, true},
        {"dangling link",
         [](const StoreDir& d) { return symlink("gone", (d / "dangling").c_str()) == 0 ? d / "dangling" : ""; },
         false, false},
        {"fifo", [](const StoreDir& d) { return mkfifo((d / "pipe").c_str(), 0644) == 0 ? d / "pipe" : ""; }, true, false},
    };
    for (const ExistenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.make(dir);
        if (path.empty() && std::strcmp(c.name, "empty path") != 0) {
            Note(c.name, "the file system refused to make it");
            continue;
        }
        EXPECT_EQ(calls.IsFile(path), c.isFile);
        EXPECT_EQ(calls.IsDirectory(path), c.isDirectory);
    }
}

TEST_F(RealFiles, EachBitSetsAndClearsAloneOnFilesAndFolders)
{
    for (bool folder : {false, true}) {
        for (const Bit& b : EditableBits) {
            std::string name = std::string(folder ? "folder-" : "file-") + b.name;
            SCOPED_TRACE(name);
            std::string path = folder ? dir.Folder(name) : dir.File(name);
            ASSERT_FALSE(path.empty());
            AttributeWord start = Visible(calls.GetAttributes(path));
            ASSERT_NE(start, INVALID_FILE_ATTRIBUTES);
            EXPECT_EQ(start & D, folder ? D : 0);

            ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, start | b.bit));
            EXPECT_EQ(Visible(calls.GetAttributes(path)), start | b.bit);
            ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, start & ~b.bit));
            EXPECT_EQ(Visible(calls.GetAttributes(path)), start & ~b.bit);
        }
    }
}

TEST_F(RealFiles, AllFourBitsTogetherAndNone)
{
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        std::string path = folder ? dir.Folder("all-folder") : dir.File("all-file");
        ASSERT_FALSE(path.empty());
        AttributeWord kind = folder ? D : 0;
        ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, R | H | S | A | kind));
        EXPECT_EQ(Visible(calls.GetAttributes(path)), R | H | S | A | kind);
        ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, kind));
        EXPECT_EQ(Visible(calls.GetAttributes(path)), kind);
        ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, H | A | kind));
        EXPECT_EQ(Visible(calls.GetAttributes(path)), H | A | kind);
    }
}

TEST_F(RealFiles, DirectoryBitFollowsWhatThePathIs)
{
    std::string file = dir.File("file");
    std::string folder = dir.Folder("folder");
    ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, D | H));
    EXPECT_EQ(Visible(calls.GetAttributes(file)), H);
    ASSERT_TRUE(calls.ChangeAttributes(folder, EVERY_ATTRIBUTE, H));
    EXPECT_EQ(Visible(calls.GetAttributes(folder)), D | H);
    if (store == Store::Blob) {
        auto fileBlob = RawDosAttrib(file), folderBlob = RawDosAttrib(folder);
        ASSERT_TRUE(fileBlob && fileBlob->size() > 16 && folderBlob && folderBlob->size() > 16);
        EXPECT_EQ((*fileBlob)[16], H) << "a file's blob never carries the directory bit";
        EXPECT_EQ((*folderBlob)[16], D | H) << "a folder's blob always does";
    }
}

TEST_F(RealFiles, NewEntriesReadAsWindowsShowsThem)
{
    std::string file = dir.File("new-file");
    std::string folder = dir.Folder("new-folder");
    AttributeWord fileWord = calls.GetAttributes(file), folderWord = calls.GetAttributes(folder);
    EXPECT_EQ(fileWord & D, 0u);
    EXPECT_EQ(folderWord & D, D);
    if (store == Store::Blob) {
        EXPECT_EQ(fileWord, A) << "a file without a blob reads as Archive";
        EXPECT_EQ(folderWord, D) << "a folder without a blob reads as Directory alone";
        EXPECT_FALSE(RawDosAttrib(file)) << "reading stores nothing";
        EXPECT_FALSE(RawDosAttrib(folder)) << "reading stores nothing";
    } else {
        Note("new entries' exact words", "the file system decides them");
    }
}

TEST_F(RealFiles, ClearedArchiveStaysCleared)
{
    std::string file = dir.File("file");
    ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, A | H));
    ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, H));
    EXPECT_EQ(Visible(calls.GetAttributes(file)), H);
    ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, 0));
    EXPECT_EQ(Visible(calls.GetAttributes(file)), 0u);
    if (store == Store::Blob) {
        EXPECT_TRUE(RawDosAttrib(file)) << "a cleared Archive is remembered in a blob";
    }
}

TEST_F(RealFiles, WritingKeepsTheBitsTheToolDoesNotEdit)
{
    std::string file = dir.File("sparse");
    if (store == Store::Blob) {
        // Samba 4.17's form: Sparse, Archive and Hidden, with a creation time.
        const Bytes v5 = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0x02, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_TRUE(PutRawBlob(file, v5));
        EXPECT_EQ(calls.GetAttributes(file), SPARSE | A | H);
        ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, SPARSE | A | H | S));
        EXPECT_EQ(calls.GetAttributes(file), SPARSE | A | H | S);
        ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, A)); // a word without Sparse cannot take it away
        EXPECT_EQ(calls.GetAttributes(file), SPARSE | A);
        auto blob = RawDosAttrib(file);
        ASSERT_TRUE(blob && blob->size() == 56);
        EXPECT_EQ(Bytes(blob->begin(), blob->begin() + 6), (Bytes{'0', 'x', '2', '2', '0', 0}));
        EXPECT_EQ(Bytes(blob->begin() + 12, blob->begin() + 20), (Bytes{0x11, 0, 0, 0, 0x20, 0x02, 0, 0}));
        EXPECT_EQ(Bytes(blob->begin() + 40, blob->begin() + 48), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}))
            << "the creation time survives";
    } else if (store == Store::Ntfs || store == Store::Ntfs3g) {
        AttributeWord start = Visible(calls.GetAttributes(file));
        ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, start | TEMPORARY));
        ASSERT_EQ(Visible(calls.GetAttributes(file)), start | TEMPORARY);
        ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, start | TEMPORARY | H));
        EXPECT_EQ(Visible(calls.GetAttributes(file)), start | TEMPORARY | H);
    } else {
        Note("bits beyond the four", "this store holds only the low byte or its server decides");
    }
}

TEST_F(RealFiles, BlobOnDiskIsVersion3WithAgreeingString)
{
    if (store != Store::Blob)
        GTEST_SKIP() << "no user.DOSATTRIB on the " << StoreName(store) << " store";
    struct Case {
        AttributeWord word;
        Bytes head; // string, NUL and padding, version, level, padding: the first 12 bytes
        unsigned char attrib;
    };
    for (const Case& c : {Case{H | A, {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0}, 0x22},
                          Case{S, {'0', 'x', '0', '4', 0, 0, 3, 0, 3, 0, 0, 0}, 0x04}}) {
        std::string file = dir.File("blob-" + std::to_string(c.word));
        ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, c.word));
        auto blob = RawDosAttrib(file);
        ASSERT_TRUE(blob && blob->size() == 56);
        EXPECT_EQ(Bytes(blob->begin(), blob->begin() + 12), c.head);
        EXPECT_EQ((*blob)[16], c.attrib);
    }
}

struct ModeCase {
    const char* name;
    mode_t mode, umask;
    Bytes blob; // stored before the write, if not empty
    AttributeWord before, word;
    mode_t expectedMode;
};

TEST_F(RealFiles, ReadOnlyOnFilesFollowsTheWriteBits)
{
    if (store != Store::Blob)
        GTEST_SKIP() << "the " << StoreName(store) << " store keeps Read-only itself";
    const Bytes samba_read_only = {0, 0, 5, 0, 5, 0, 0, 0, 0x01, 0, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<ModeCase> cases = {
        {"set on a writable file", 0644, 022, {}, A, R | A, 0444},
        {"set keeps execute bits", 0755, 022, {}, A, R | A, 0555},
        {"set with hidden", 0664, 022, {}, A, R | H, 0444},
        {"clear gives the owner write back", 0444, 022, {}, R | A, A, 0644},
        {"clear on an owner-only file", 0400, 022, {}, R | A, A, 0600},
        {"clear under umask 027", 0440, 027, {}, R | A, A, 0640},
        {"clear under umask 077", 0444, 077, {}, R | A, A, 0644},
        {"read-only in the blob alone", 0644, 022, samba_read_only, R | A, R | A, 0644},
        {"clear from the blob alone", 0644, 022, samba_read_only, R | A, A, 0644},
        {"other bits leave the mode alone", 0640, 022, {}, A, H | S | A, 0640},
        // A umask that lets group and others write grants them nothing: a clear gives the
        // owner write alone, and a file that is already writable gains no bit at all.
        {"clear under umask 0", 0444, 0, {}, R | A, A, 0644},
        {"clear under umask 002", 0444, 002, {}, R | A, A, 0644},
        {"clear on a group file under umask 002", 0440, 002, {}, R | A, A, 0640},
        {"hidden on a writable file under umask 0", 0644, 0, {}, A, H | A, 0644},
        {"archive cleared on a writable file under umask 002", 0644, 002, {}, A, 0, 0644},
        {"clear from the blob alone under umask 0", 0644, 0, samba_read_only, R | A, A, 0644},
        {"clear from the blob alone under umask 002", 0640, 002, samba_read_only, R | A, H | A, 0640},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir.File(c.name, c.mode);
        if (!c.blob.empty()) {
            ASSERT_TRUE(PutRawBlob(file, c.blob));
        }
        EXPECT_EQ(calls.GetAttributes(file), c.before);
        umask(c.umask);
        ASSERT_TRUE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, c.word));
        umask(022);
        EXPECT_EQ(ModeOf(file), static_cast<int>(c.expectedMode)) << std::oct << ModeOf(file);
        EXPECT_EQ(calls.GetAttributes(file), c.word);
        auto blob = RawDosAttrib(file);
        ASSERT_TRUE(blob) << "every write leaves the word in a blob";
        auto stored = dosattrib::Decode(*blob);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->attrib, c.word) << "the blob holds the word written, Read-only included";
    }
}

// A path without a blob reads as Archive (a folder as Directory alone) to us and Wine,
// but Samba derives its word from the mode, so every write stores the word, even one that
// equals that reading. A blob that already holds the word is not written again: the
// kernel reports each xattr write to an inotify watch as IN_ATTRIB.
TEST_F(RealFiles, WriteStoresTheWordOnceAndOnlyOnce)
{
    if (store != Store::Blob)
        GTEST_SKIP() << "no user.DOSATTRIB on the " << StoreName(store) << " store";
    // Samba 4.17's form of a bare Archive; and a version 3 Hidden and Archive as we write it.
    const Bytes samba_archive = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x20, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes v3_hidden = {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x22, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes samba_folder = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        bool folder;
        mode_t mode;
        Bytes blob; // stored before the write; empty for none
        AttributeWord mask, bits;
        AttributeWord stored; // the blob's word afterwards
        bool written;
    };
    const Case cases[] = {
        {"bare archive word on a new file", false, 0644, {}, EVERY_ATTRIBUTE, A, A, true},
        {"archive set on a new file", false, 0644, {}, A, A, A, true},
        {"hidden cleared on a new file", false, 0644, {}, H, 0, A, true},
        {"hidden cleared on a new read-only file", false, 0444, {}, H, 0, R | A, true},
        {"directory word on a new folder", true, 0755, {}, EVERY_ATTRIBUTE, D, D, true},
        {"archive cleared on a new folder", true, 0755, {}, A, 0, D, true},
        {"archive set over samba's archive", false, 0644, samba_archive, A, A, A, false},
        {"same word over our own blob", false, 0644, v3_hidden, EVERY_ATTRIBUTE, H | A, H | A, false},
        {"read-only cleared over a writable file's blob", false, 0644, v3_hidden, R, 0, H | A, false},
        {"directory word over samba's folder", true, 0755, samba_folder, EVERY_ATTRIBUTE, D, D, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.folder ? dir.Folder(c.name, 0700) : dir.File(c.name, 0600);
        ASSERT_FALSE(path.empty());
        if (!c.blob.empty()) {
            ASSERT_TRUE(PutRawBlob(path, c.blob));
        }
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_ATTRIB), 0);

        ASSERT_TRUE(calls.ChangeAttributes(path, c.mask, c.bits));
        char events[4096];
        const bool touched = read(watch, events, sizeof events) > 0;
        close(watch);

        EXPECT_EQ(ModeOf(path), static_cast<int>(c.mode));
        const auto blob = RawDosAttrib(path);
        if (!blob) {
            ADD_FAILURE() << "no blob was stored";
            continue;
        }
        if (c.written) {
            const auto stored = dosattrib::Decode(*blob);
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->attrib, c.stored);
        } else {
            EXPECT_FALSE(touched) << "a blob that holds the word already was written again";
            EXPECT_EQ(*blob, c.blob);
        }
        EXPECT_EQ(calls.GetAttributes(path), c.stored);
    }
}

TEST_F(RealFiles, ReadOnlyOnFoldersLivesInTheBlobAlone)
{
    if (store != Store::Blob)
        GTEST_SKIP() << "the " << StoreName(store) << " store keeps Read-only itself";
    for (mode_t mode : {0755, 0555, 0700}) {
        SCOPED_TRACE(std::to_string(mode));
        std::string folder = dir.Folder("folder" + std::to_string(mode), mode);
        EXPECT_EQ(calls.GetAttributes(folder), D) << "a folder no one may write is not read-only";
        ASSERT_TRUE(calls.ChangeAttributes(folder, EVERY_ATTRIBUTE, D | R));
        EXPECT_EQ(calls.GetAttributes(folder), D | R);
        EXPECT_EQ(ModeOf(folder), static_cast<int>(mode));
        ASSERT_TRUE(calls.ChangeAttributes(folder, EVERY_ATTRIBUTE, D));
        EXPECT_EQ(calls.GetAttributes(folder), D);
        EXPECT_EQ(ModeOf(folder), static_cast<int>(mode));
    }
}

TEST_F(RealFiles, LinkStandsForItsTarget)
{
    std::string file = dir.File("target");
    std::string folder = dir.Folder("target-dir");
    if (symlink("target", (dir / "link").c_str()) != 0 || symlink("target-dir", (dir / "dir-link").c_str()) != 0)
        GTEST_SKIP() << "the file system of " << dir.Path() << " has no symbolic links";
    for (const auto& [link, target] : {std::pair{dir / "link", file}, std::pair{dir / "dir-link", folder}}) {
        SCOPED_TRACE(link);
        AttributeWord start = calls.GetAttributes(target);
        EXPECT_EQ(calls.GetAttributes(link), start);
        ASSERT_TRUE(calls.ChangeAttributes(link, EVERY_ATTRIBUTE, start | H | S));
        EXPECT_EQ(calls.GetAttributes(target), start | H | S);
        EXPECT_EQ(calls.GetAttributes(link), start | H | S);
        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself stays a link";
    }
}

TEST_F(RealFiles, PathsThatCannotBeReadOrWritten)
{
    std::string file = dir.File("file");
    std::vector<std::string> paths{dir / "missing", file + "/below", std::string()};
    // vfat and a CIFS share without Unix extensions hold no links.
    if (symlink("gone", (dir / "dangling").c_str()) == 0)
        paths.push_back(dir / "dangling");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(calls.GetAttributes(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, H));
    }
    EXPECT_EQ(access((dir / "gone").c_str(), F_OK), -1) << "writing through a dangling link creates nothing";
}

TEST_F(RealFiles, FifoReadsAsABareFileAndTakesNoBits)
{
    if (store != Store::Blob)
        GTEST_SKIP() << "only the user.DOSATTRIB store has fifos to speak of";
    std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(calls.GetAttributes(fifo), A);
    EXPECT_FALSE(calls.ChangeAttributes(fifo, EVERY_ATTRIBUTE, A | H));
    EXPECT_EQ(calls.GetAttributes(fifo), A);
    EXPECT_TRUE(calls.ChangeAttributes(fifo, EVERY_ATTRIBUTE, A)) << "writing what it already reads changes nothing and succeeds";
    EXPECT_EQ(ModeOf(fifo), 0644);
}

// Opening a fifo or a device can block, or act on the device (a tape rewinds on close), so
// a change learns the type first and never opens one; the kernel reports every open of
// them to an inotify watch.
TEST_F(RealFiles, FifosAndDevicesAreNeverOpened)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"character device", [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (!c.make(path)) {
            Note(c.name, std::string("cannot make one here: ") + std::strerror(errno));
            continue;
        }
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
        for (const Bit& b : EditableBits)
            for (bool set : {true, false})
                calls.ChangeAttributes(path, b.bit, set ? b.bit : 0);
        char events[4096];
        EXPECT_EQ(read(watch, events, sizeof events), -1) << "the entry was opened";
        close(watch);
    }
}

// ntfs-3g shows a System file of 0 or 1 bytes as a fifo or socket, and one that begins
// with an Interix magic as a symbolic link (`IntxLNK\1`, then the target in UTF-16) or a
// device (`IntxCHR\0`, `IntxBLK\0`, then major and minor): such a file is refused System,
// so that no click changes its type, and a file that only looks close takes it.
TEST_F(RealFiles, FilesThatSystemWouldRetypeRefuseItOnNtfs3g)
{
    if (store != Store::Ntfs3g)
        GTEST_SKIP() << "only ntfs-3g reads System files as Interix types";
    const std::string linkTarget = std::string("IntxLNK\1", 8) + std::string("/\0e\0t\0c\0", 8);
    const std::string device = std::string(16, '\0');
    struct Case {
        const char* name;
        std::string content;
        bool takesSystem;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"one byte", "a", false},
        {"two bytes", "ab", true},
        {"interix link", linkTarget, false},
        {"interix character device", std::string("IntxCHR\0", 8) + device, false},
        {"interix block device", std::string("IntxBLK\0", 8) + device, false},
        {"link magic with another last byte", std::string("IntxLNK\2", 8) + std::string("/\0", 2), true},
        {"device magic cut short", "IntxCHR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir.File(c.name, 0644, c.content);
        AttributeWord start = Visible(calls.GetAttributes(file));
        EXPECT_EQ(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, start | S), c.takesSystem);
        struct stat st {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the file is still a regular file to Linux";
        EXPECT_EQ(st.st_size, static_cast<off_t>(c.content.size()));
        EXPECT_EQ(Visible(calls.GetAttributes(file)), c.takesSystem ? start | S : start);
        if (c.takesSystem) // back, so the folder can be removed as it was made
            calls.ChangeAttributes(file, S, 0);
    }
}

// setuid, setgid, sticky, read and execute stay through every change; Read-only moves
// the write bits alone, and every other bit moves no mode bit at all.
TEST_F(RealFiles, ModeChangesOnlyInTheWriteBitsOfReadOnly)
{
    const mode_t modes[] = {04755, 02755, 01755, 07755, 04555, 02555, 06444, 02711, 0111};
    for (mode_t mode : modes) {
        for (const Bit& b : EditableBits) {
            for (bool set : {true, false}) {
                char octal[8];
                std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
                const std::string name = std::string(octal) + "-" + b.name + (set ? "-set" : "-cleared");
                SCOPED_TRACE(name);
                if (!(mode & 0400) && geteuid() != 0) {
                    Note(name, "only root reads the attributes of a file its owner may not read");
                    continue;
                }
                const std::string file = dir.File(name, mode);
                ASSERT_FALSE(file.empty());
                if (ModeOf(file) != static_cast<int>(mode)) {
                    Note(name, "the file system does not keep this mode");
                    continue;
                }
                const AttributeWord before = calls.GetAttributes(file);
                ASSERT_TRUE(calls.ChangeAttributes(file, b.bit, set ? b.bit : 0));
                const int after = ModeOf(file);
                EXPECT_EQ(Visible(calls.GetAttributes(file)), Visible(ChangedWord(before, b.bit, set ? b.bit : 0)));
                if (b.bit != R) {
                    EXPECT_EQ(after, static_cast<int>(mode)) << std::oct << after;
                    continue;
                }
                EXPECT_EQ(after & ~0222, static_cast<int>(mode & ~0222)) << std::oct << after;
                if (set)
                    EXPECT_EQ(after & 0222, 0) << std::oct << after;
                else
                    EXPECT_NE(after & 0200, 0) << std::oct << after;
            }
        }
    }
}

// What a change must leave exactly as it was on an entry it was not asked to change.
struct EntryState {
    int mode = -1;
    uid_t owner = 0;
    gid_t group = 0;
    AttributeWord word = 0;
    std::map<std::string, Bytes> xattrs; // every name and value, byte for byte
    bool operator==(const EntryState&) const = default;
};

EntryState StateOf(const std::string& path)
{
    EntryState state;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return state;
    state.mode = static_cast<int>(st.st_mode & 07777);
    state.owner = st.st_uid;
    state.group = st.st_gid;
    state.word = SystemFileCalls().GetAttributes(path);
    std::vector<char> names(65536);
    ssize_t length = listxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
        const char* name = names.data() + at;
        Bytes value(65536);
        ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
        value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        state.xattrs[name] = value;
    }
    return state;
}

std::ostream& operator<<(std::ostream& out, const EntryState& s)
{
    out << "mode " << std::oct << s.mode << std::dec << " owner " << s.owner << ":" << s.group << " word 0x" << std::hex
        << s.word << std::dec;
    for (const auto& [name, value] : s.xattrs)
        out << " " << name << "(" << value.size() << " bytes)";
    return out;
}

// A plain user owns a folder and swaps the name the list gives for a second name, leading
// to someone else's file, while the change is under way. The change must go on acting on
// the entry it opened, and the other file must keep every bit of its state.
TEST_F(RealFiles, ChangeStaysOnTheEntryItOpenedWhenNamesAreExchanged)
{
    struct Case {
        const char* name;
        AttributeWord bit;
        bool set;
        mode_t chosenMode;
        bool throughLink; // the second name is a symbolic link to the other file
    };
    const Case cases[] = {
        {"read-only set over a setuid file", R, true, 06755, true},
        {"read-only set", R, true, 0644, false},
        {"read-only cleared", R, false, 0444, true},
        {"hidden set", H, true, 0644, true},
        {"hidden set on a read-only file", H, true, 0444, false},
        {"system cleared", S, false, 0644, false},
        {"archive cleared", A, false, 0644, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = dir.File(std::string(c.name) + " chosen", c.chosenMode);
        const std::string other = dir.File(std::string(c.name) + " other", 0750);
        const std::string second = dir / (std::string(c.name) + " second");
        ASSERT_FALSE(chosen.empty() || other.empty());
        // The other file holds a word of its own, which must not move.
        ASSERT_TRUE(SystemFileCalls().ChangeAttributes(other, S | H, S));
        if (c.throughLink) {
            if (symlink(other.c_str(), second.c_str()) != 0) {
                Note(c.name, "the file system has no symbolic links");
                continue;
            }
        } else {
            ASSERT_EQ(rename(other.c_str(), second.c_str()), 0);
        }
        // Where the other file is found before and after the exchange.
        const std::string otherBeforePath = c.throughLink ? other : second;
        const std::string otherAfterPath = c.throughLink ? other : chosen;
        if (geteuid() == 0)
            (void)!chown(chosen.c_str(), 65534, 65534); // the attacker's; a file system without owners keeps root's
        const EntryState otherBefore = StateOf(otherBeforePath);
        const AttributeWord chosenBefore = SystemFileCalls().GetAttributes(chosen);
        ASSERT_NE(chosenBefore, INVALID_FILE_ATTRIBUTES);

        int exchanged = -1;
        LinuxFileCalls calls([&] { exchanged = ExchangeNames(chosen, second); });
        const bool changed = calls.ChangeAttributes(chosen, c.bit, c.set ? c.bit : 0);
        ASSERT_EQ(exchanged, 0) << std::strerror(exchanged);
        EXPECT_TRUE(changed);

        EXPECT_EQ(StateOf(otherAfterPath), otherBefore) << "the other file is untouched";
        // The chosen file now answers to the second name.
        const AttributeWord chosenAfter = SystemFileCalls().GetAttributes(second);
        EXPECT_EQ(Visible(chosenAfter), Visible(ChangedWord(chosenBefore, c.bit, c.set ? c.bit : 0)));
    }
}

// Fills the file's xattr space so that no blob fits any more; false where the file
// system will not run out (large xattrs kept elsewhere, say).
bool FillXattrSpace(const std::string& path)
{
    const Bytes probe(56, 0);
    for (int i = 0; i < 16; ++i) {
        std::string name = "user.fill" + std::to_string(i);
        std::size_t lo = 0, hi = 65536; // the largest value that still fits is in [lo, hi)
        while (hi - lo > 1) {
            std::size_t mid = (lo + hi) / 2;
            Bytes value(mid, 'x');
            if (setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0) {
                lo = mid;
                removexattr(path.c_str(), name.c_str());
            } else {
                hi = mid;
            }
        }
        if (lo == 0)
            break;
        Bytes value(lo, 'x');
        setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0);
    }
    if (setxattr(path.c_str(), "user.DOSATTRIB", probe.data(), probe.size(), XATTR_CREATE) == 0) {
        removexattr(path.c_str(), "user.DOSATTRIB");
        return false;
    }
    return errno == ENOSPC || errno == E2BIG;
}

TEST_F(RealFiles, FailedBlobWriteLeavesTheFileAsItWas)
{
    if (store != Store::Blob)
        GTEST_SKIP() << "the " << StoreName(store) << " store has no blob to fail";
    struct Case {
        const char* name;
        mode_t mode;
        AttributeWord word;
    };
    for (const Case& c : {Case{"set read-only", 0644, R | A}, Case{"clear read-only, keep hidden", 0444, H | A},
                          Case{"hidden on a read-only file", 0444, R | H | A}, Case{"hidden", 0644, H | A}}) {
        SCOPED_TRACE(c.name);
        std::string file = dir.File(c.name, 0644); // filled while its owner may write xattrs
        if (!FillXattrSpace(file))
            GTEST_SKIP() << "cannot run the file at " << dir.Path() << " out of xattr space";
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        AttributeWord before = calls.GetAttributes(file);
        EXPECT_FALSE(calls.ChangeAttributes(file, EVERY_ATTRIBUTE, c.word));
        EXPECT_EQ(ModeOf(file), static_cast<int>(c.mode));
        EXPECT_FALSE(RawDosAttrib(file));
        EXPECT_EQ(calls.GetAttributes(file), before);
    }
}

} // namespace
} // namespace morvane::test
