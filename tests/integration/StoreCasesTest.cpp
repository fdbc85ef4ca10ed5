// Cases of the file calls that need more than one folder of a file system: a
// read-only view of the same folder, where every write must fail and leave the
// entry as it was, and a plain user (nobody, 65534) changing entries it owns and
// failing on someone else's. The scripts run this on each real file system:
//   MORVANE_STORE_DIR      a folder on the file system (the cases make theirs inside)
//   MORVANE_READONLY_VIEW  the same folder through a read-only bind mount (optional)
//   MORVANE_PLAIN_DIR      a folder of the same file system where entries belong to
//                          65534, for file systems without chown (vfat, CIFS; optional)
//   MORVANE_QUIET_DIR      a folder of a vfat mount with `quiet` whose entries belong to
//                          root (optional)
// A case whose folder is not given skips and says which variable it needs.
#include "FileCalls.h"
#include "../PlainUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morvane {
namespace {

constexpr AttributeWord R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                        A = FILE_ATTRIBUTE_ARCHIVE;
constexpr AttributeWord kEditable = R | H | S | A;
constexpr uid_t kPlainUser = 65534;

// The four bits, as a store keeps them; DIRECTORY and NORMAL are the store's business.
AttributeWord Editable(AttributeWord word) { return word == INVALID_FILE_ATTRIBUTES ? word : word & kEditable; }

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool OnFat(const std::string& path)
{
    struct statfs fs {};
    return statfs(path.c_str(), &fs) == 0 && static_cast<std::uint32_t>(fs.f_type) == 0x4d44u;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// A fresh folder inside `base`, removed with everything in it afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& base)
    {
        std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/morvane-cases-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            chmod(pattern.c_str(), 0755);
            path = pattern;
        }
    }
    ~TempFolder()
    {
        if (!path.empty())
            nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Name() const { return path.substr(path.rfind('/') + 1); }
    std::string path;
};

// Makes a file holding a few bytes (ntfs-3g reads tiny System files as fifos) or a folder.
std::string Make(const std::string& folder, const std::string& name, bool isFolder)
{
    std::string path = folder + "/" + name;
    if (isFolder)
        return mkdir(path.c_str(), 0755) == 0 ? path : "";
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return "";
    bool written = write(fd, "morvane\n", 8) == 8;
    close(fd);
    return written ? path : "";
}

std::string Hex(AttributeWord word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", word);
    return text;
}


// Runs `job` in a child that has become the plain user and returns what it reported:
// empty when every step went as expected.
std::string AsPlainUser(const std::function<std::string()>& job)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string report;
        report = test::BecomePlainUser(kPlainUser, kPlainUser);
        if (report.empty())
            report = job();
        if (!report.empty() && write(pipeEnds[1], report.data(), report.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " (the child did not finish)";
    return report;
}

class StoreCases : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.path.empty()) << "cannot make a folder in " << Env("MORVANE_STORE_DIR"); }

    TempFolder folder{Env("MORVANE_STORE_DIR")};
    FileCalls& calls = SystemFileCalls();
};

struct Kind {
    const char* name;
    bool isFolder;
};
constexpr Kind kKinds[] = {{"file", false}, {"folder", true}};

// Read-only stays while the other bits change, and clears on its own; on vfat it is
// also what Linux shows as the write bits.
TEST_F(StoreCases, ReadOnlyEntryTakesTheOtherBits)
{
    for (const Kind& kind : kKinds)
        for (AttributeWord other : {H, S, A, H | S | A}) {
            SCOPED_TRACE(std::string(kind.name) + " with " + Hex(other));
            std::string path = Make(folder.path, std::string(kind.name) + Hex(other), kind.isFolder);
            ASSERT_FALSE(path.empty());
            ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, R));
            ASSERT_EQ(Editable(calls.GetAttributes(path)), R);
            EXPECT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, R | other));
            EXPECT_EQ(Editable(calls.GetAttributes(path)), R | other);
            if (OnFat(path) && !kind.isFolder) {
                struct stat st {};
                ASSERT_EQ(stat(path.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0222, 0u) << "vfat shows Read-only as no write bits";
            }
            EXPECT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, other));
            EXPECT_EQ(Editable(calls.GetAttributes(path)), other);
            if (OnFat(path) && !kind.isFolder) {
                struct stat st {};
                ASSERT_EQ(stat(path.c_str(), &st), 0);
                EXPECT_NE(st.st_mode & 0200, 0u) << "the owner may write again";
            }
        }
}

// On vfat, taking every write bit away is the kernel's own way to the Read-only bit
// (octal modes that touch the r and x bits are refused): we must read what it set.
TEST_F(StoreCases, ChmodOnVfatIsReadOnly)
{
    if (!OnFat(folder.path))
        GTEST_SKIP() << "only vfat keeps chmod's write bits as Read-only";
    std::string path = Make(folder.path, "chmodded", false);
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    ASSERT_EQ(chmod(path.c_str(), st.st_mode & 07555), 0); // a-w
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 0222, 0u) << "the kernel took the write bits";
    EXPECT_EQ(Editable(calls.GetAttributes(path)) & R, R);
    ASSERT_EQ(chmod(path.c_str(), (st.st_mode & 07777) | 0200), 0); // u+w
    EXPECT_EQ(Editable(calls.GetAttributes(path)) & R, 0u);
}

// Through a read-only mount every write fails, and the entry keeps what it had.
TEST_F(StoreCases, FailedWriteLeavesTheEntryAsItWas)
{
    const std::string view = Env("MORVANE_READONLY_VIEW");
    if (view.empty())
        GTEST_SKIP() << "needs MORVANE_READONLY_VIEW, a read-only mount of MORVANE_STORE_DIR";
    const std::string viewFolder = view + "/" + folder.Name();
    for (const Kind& kind : kKinds)
        for (AttributeWord start : {H | A, R | S, AttributeWord{0}})
            for (AttributeWord attempt : {kEditable, AttributeWord{0}, start ^ H}) {
                if (attempt == start)
                    continue;
                SCOPED_TRACE(std::string(kind.name) + " " + Hex(start) + " -> " + Hex(attempt));
                const std::string name = std::string(kind.name) + Hex(start) + "-" + Hex(attempt);
                const std::string path = Make(folder.path, name, kind.isFolder);
                ASSERT_FALSE(path.empty());
                ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, start));
                ASSERT_EQ(Editable(calls.GetAttributes(path)), start);
                const std::string seen = viewFolder + "/" + name;
                ASSERT_EQ(Editable(calls.GetAttributes(seen)), start) << "the view shows the same entry";
                EXPECT_FALSE(calls.ChangeAttributes(seen, EVERY_ATTRIBUTE, attempt));
                EXPECT_EQ(Editable(calls.GetAttributes(seen)), start);
                EXPECT_EQ(Editable(calls.GetAttributes(path)), start);
            }
}

// An entry the plain user owns: in MORVANE_PLAIN_DIR where given, else one of ours
// given away with chown. Empty when neither works here.
std::string PlainUsersEntry(const TempFolder& folder, const std::string& name, bool isFolder)
{
    const std::string plainDir = Env("MORVANE_PLAIN_DIR");
    std::string path = Make(plainDir.empty() ? folder.path : plainDir, name, isFolder);
    if (path.empty())
        return "";
    if (plainDir.empty()) {
        // A chown that fails leaves the entry ours, which the stat below finds.
        [[maybe_unused]] const int chowned = chown(path.c_str(), kPlainUser, kPlainUser);
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_uid != kPlainUser) {
        nftw(path.c_str(), RemoveEntry, 4, FTW_DEPTH | FTW_PHYS);
        return "";
    }
    return path;
}

// The plain user sets and clears each bit on what it owns, a read-only file included.
TEST_F(StoreCases, PlainUserChangesItsOwnEntries)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making entries for another user needs root";
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = PlainUsersEntry(folder, std::string("own-") + kind.name, kind.isFolder);
        if (path.empty())
            GTEST_SKIP() << "cannot give an entry to user 65534 here (set MORVANE_PLAIN_DIR)";
        FileCalls& files = calls;
        std::string report = AsPlainUser([&files, path]() -> std::string {
            for (AttributeWord bit : {R, H, S, A}) {
                if (!files.ChangeAttributes(path, EVERY_ATTRIBUTE, bit) || Editable(files.GetAttributes(path)) != bit)
                    return "cannot set " + Hex(bit) + ", reads " + Hex(files.GetAttributes(path));
                if (!files.ChangeAttributes(path, EVERY_ATTRIBUTE, R | H) || Editable(files.GetAttributes(path)) != (R | H))
                    return "cannot change " + Hex(bit) + " to 0x3, reads " + Hex(files.GetAttributes(path));
                if (!files.ChangeAttributes(path, EVERY_ATTRIBUTE, 0) || Editable(files.GetAttributes(path)) != 0)
                    return "cannot clear " + Hex(bit) + ", reads " + Hex(files.GetAttributes(path));
            }
            // A read-only file of its own: Hidden joins, Read-only stays.
            if (!files.ChangeAttributes(path, EVERY_ATTRIBUTE, R) || !files.ChangeAttributes(path, EVERY_ATTRIBUTE, R | H))
                return "cannot add Hidden to its own read-only entry";
            return "";
        });
        EXPECT_EQ(report, "");
        EXPECT_EQ(Editable(calls.GetAttributes(path)), R | H) << "what the plain user left, as root reads it";
        calls.ChangeAttributes(path, EVERY_ATTRIBUTE, 0);
    }
}

// Someone else's entry refuses the plain user and keeps every bit.
TEST_F(StoreCases, PlainUserLeavesSomeoneElsesEntryAsItWas)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's entries needs root";
    for (const Kind& kind : kKinds)
        for (AttributeWord start : {A, R | H}) {
            SCOPED_TRACE(std::string(kind.name) + " " + Hex(start));
            const std::string path = Make(folder.path, std::string("roots-") + kind.name + Hex(start), kind.isFolder);
            ASSERT_FALSE(path.empty());
            ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, start));
            struct stat st {};
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            ASSERT_NE(st.st_uid, kPlainUser);
            FileCalls& files = calls;
            std::string report = AsPlainUser([&files, path, start]() -> std::string {
                for (AttributeWord attempt : {kEditable, AttributeWord{0}, start ^ S})
                    if (files.ChangeAttributes(path, EVERY_ATTRIBUTE, attempt))
                        return "the plain user changed it to " + Hex(attempt);
                return "";
            });
            EXPECT_EQ(report, "");
            EXPECT_EQ(Editable(calls.GetAttributes(path)), start);
        }
}

// The plain user's FAT ioctl on `path`, bypassing our code: what the kernel answers and
// what the entry then holds, as "<result> <word>".
std::string RawFatWrite(const std::string& path, AttributeWord word)
{
    constexpr unsigned long kGet = 0x80047210, kSet = 0x40047211; // FAT_IOCTL_{GET,SET}_ATTRIBUTES
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string("cannot open: ") + std::strerror(errno);
    std::uint32_t wanted = word, after = 0;
    const int result = ioctl(fd, kSet, &wanted);
    const int error = errno;
    const bool read = ioctl(fd, kGet, &after) == 0;
    close(fd);
    return (result == 0 ? std::string("0") : std::strerror(error)) + " " + (read ? Hex(after & kEditable) : "unread");
}

// On a vfat mount with `quiet` the kernel answers success when it refuses a non-owner the
// mode change behind a file's Read-only, yet stores the entry's other bits. Our write must
// say whether the word took: a refused one fails and leaves the entry as it was, and one
// that took (Hidden, System and Archive; a folder's Read-only, which lives in the entry
// alone) succeeds.
TEST_F(StoreCases, QuietVfatRefusalIsNotBelieved)
{
    const std::string quiet = Env("MORVANE_QUIET_DIR");
    if (quiet.empty())
        GTEST_SKIP() << "needs MORVANE_QUIET_DIR, a folder of a vfat mount with quiet";
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's entries needs root";
    ASSERT_TRUE(OnFat(quiet)) << quiet << " is not vfat";
    const TempFolder quietFolder(quiet);
    ASSERT_FALSE(quietFolder.path.empty()) << "cannot make a folder in " << quiet;

    // The mount is quiet: the plain user's raw ioctl adding Read-only to root's file
    // answers success and the file stays without it.
    const std::string probe = Make(quietFolder.path, "raw-probe", false);
    ASSERT_FALSE(probe.empty());
    ASSERT_TRUE(calls.ChangeAttributes(probe, EVERY_ATTRIBUTE, A));
    EXPECT_EQ(AsPlainUser([probe] { return RawFatWrite(probe, R | A); }), "0 0x20")
        << "the kernel's answer and the entry after a plain user's Read-only on root's file";

    struct Case {
        const char* name;
        bool isFolder;
        AttributeWord start, attempt;
        bool takes; // what the kernel stores, and so what our write must answer
    };
    const Case cases[] = {
        {"file-gets-R", false, A, R | A, false},
        {"file-gets-R-and-H", false, AttributeWord{0}, R | H, false},
        {"file-loses-R", false, R | S, S, false},
        {"file-loses-R-gains-A", false, R, A, false},
        {"file-keeps-R", false, R | A, R | H | S, true},
        {"file-without-R", false, A, H | S, true},
        {"folder-gets-R", true, AttributeWord{0}, R | H, true},
        {"folder-loses-R", true, R | H, S, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + Hex(c.start) + " -> " + Hex(c.attempt));
        const std::string path = Make(quietFolder.path, c.name, c.isFolder);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, c.start));
        ASSERT_EQ(Editable(calls.GetAttributes(path)), c.start);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        ASSERT_NE(st.st_uid, kPlainUser);
        FileCalls& files = calls;
        const AttributeWord attempt = c.attempt;
        const std::string answer = AsPlainUser([&files, path, attempt] {
            const bool written = files.ChangeAttributes(path, EVERY_ATTRIBUTE, attempt);
            return std::string(written ? "written " : "failed ") + Hex(Editable(files.GetAttributes(path)));
        });
        const AttributeWord truth = c.takes ? c.attempt : c.start;
        EXPECT_EQ(answer, std::string(c.takes ? "written" : "failed") + " " + Hex(truth))
            << "our answer and what the plain user reads back";
        EXPECT_EQ(Editable(calls.GetAttributes(path)), truth) << "as root reads it";
    }
}

} // namespace
} // namespace morvane
