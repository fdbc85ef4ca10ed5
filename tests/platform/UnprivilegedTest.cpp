// The user.DOSATTRIB store as a plain user, who may not write xattrs of a file they cannot
// write, even their own. CI runs as root, so the cases run in a child that drops to
// nobody (65534) itself: no outside tool is needed, which keeps the static build usable
// on a bare machine. The child reports each failed check through a pipe.
#include "DosAttribBlob.h"
#include "FileCalls.h"
#include "StoreDir.h"
#include "../PlainUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace morvane::test {
namespace {

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
using Bytes = std::vector<unsigned char>;

constexpr AttributeWord R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                        A = FILE_ATTRIBUTE_ARCHIVE;

// Checks made in the child: each failure becomes one line for the parent.
class ChildChecks {
public:
    explicit ChildChecks(int fd) : fd_(fd) {}
    void Expect(bool ok, const std::string& what)
    {
        if (ok)
            return;
        failed_ = true;
        std::string line = what + "\n";
        (void)!write(fd_, line.data(), line.size());
    }
    bool Failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};

// Runs `body` in a child as nobody (or as the current user when that is not root) and
// turns its report into test failures.
void RunAsPlainUser(const std::function<void(ChildChecks&)>& body)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        ChildChecks checks(pipeFds[1]);
        if (geteuid() == 0) {
            if (const std::string why = BecomePlainUser(NOBODY, NOGROUP); !why.empty()) {
                checks.Expect(false, why);
                _exit(2);
            }
        }
        checks.Expect(geteuid() != 0, "still root");
        if (geteuid() != 0) {
            umask(022);
            body(checks);
        }
        _exit(checks.Failed() ? 1 : 0);
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        report.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: " << report;
    EXPECT_EQ(WEXITSTATUS(status), 0) << report;
    EXPECT_TRUE(report.empty()) << report;
}

int Mode(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::string Octal(int mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

class PlainUser : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        auto store = StoreOfDirectory(dir.Path());
        if (!store || *store != Store::Blob)
            GTEST_SKIP() << "the plain-user rules belong to the user.DOSATTRIB store";
        if (!HoldsUserXattrs(dir.Path()))
            GTEST_SKIP() << "the file system of " << dir.Path() << " keeps no user xattrs";
        root = geteuid() == 0;
        owned = dir.Folder("owned");
        ASSERT_FALSE(owned.empty());
        if (root && chown(owned.c_str(), NOBODY, NOGROUP) != 0)
            GTEST_SKIP() << "cannot give a folder to nobody here: " << std::strerror(errno);
    }

    // A file in the folder the plain user owns, owned by them.
    std::string OwnFile(const std::string& name, mode_t mode)
    {
        std::string path = dir.File("owned/" + name, mode);
        if (root) {
            EXPECT_EQ(chown(path.c_str(), NOBODY, NOGROUP), 0);
        }
        return path;
    }

    StoreDir dir;
    std::string owned;
    bool root = false;
};

// The plain user's own entries, each through a run of whole words: what each reads as and
// the mode it has afterwards. A file or folder without the owner write bit takes its blob
// all the same (the bit is lent for the write, the mode put back); only Read-only moves a
// file's write bits, and a folder's mode never moves.
TEST_F(PlainUser, OwnEntriesTakeEachWord)
{
    struct Step {
        AttributeWord word;
        mode_t mode; // afterwards; the word reads back as written
    };
    struct Case {
        const char* name;
        bool folder;
        mode_t mode;
        AttributeWord reads; // before the first step
        std::vector<Step> steps;
    };
    constexpr AttributeWord D = FILE_ATTRIBUTE_DIRECTORY;
    const Case cases[] = {
        {"read-only file", false, 0444, R | A, {{R | H | A, 0444}, {H | A, 0644}, {R | A, 0444}}},
        // the owner lacks write while the group has it: not read-only, yet the owner may
        // not write its xattrs until the bit is lent
        {"file writable by its group alone", false, 0464, A, {{R | H | A, 0444}}},
        {"writable file", false, 0644, A, {{H | S | A, 0644}, {R | H | S | A, 0444}, {0, 0644}}},
        {"unwritable folder", true, 0555, D, {{D | R | H, 0555}, {D, 0555}, {D | S | A, 0555}}},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        const std::string path = c.folder ? dir.Folder(std::string("owned/") + c.name, c.mode) : OwnFile(c.name, c.mode);
        ASSERT_FALSE(path.empty());
        if (root && c.folder) {
            ASSERT_EQ(chown(path.c_str(), NOBODY, NOGROUP), 0);
        }
        paths.push_back(path);
    }
    RunAsPlainUser([&](ChildChecks& check) {
        FileCalls& calls = SystemFileCalls();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Case& c = cases[i];
            const std::string& path = paths[i];
            check.Expect(calls.GetAttributes(path) == c.reads, std::string(c.name) + ": the word it starts with");
            for (std::size_t n = 0; n < c.steps.size(); ++n) {
                const Step& step = c.steps[n];
                const std::string what = std::string(c.name) + ", step " + std::to_string(n + 1);
                check.Expect(calls.ChangeAttributes(path, EVERY_ATTRIBUTE, step.word), what + ": written");
                check.Expect(calls.GetAttributes(path) == step.word, what + ": the word read back");
                check.Expect(Mode(path) == static_cast<int>(step.mode), what + ": mode " + Octal(Mode(path)));
            }
        }
    });
}

// Root's files in the plain user's folder. Where others may write the file, the plain user
// may write its blob but not chmod it: setting Read-only writes the blob first and must put
// the one the file had back, byte for byte, once the chmod is refused.
TEST_F(PlainUser, SomeoneElsesFileIsLeftAsItWas)
{
    if (!root)
        GTEST_SKIP() << "making another user's file needs root";
    // Samba 4.17's form: Hidden and Archive with a creation time, which a rewrite would drop.
    const Bytes sambaBlob = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        mode_t mode;
        AttributeWord word;
        Bytes blob; // stored before the change, if not empty
    };
    const Case cases[] = {{"hidden-on-writable", 0644, H | A, {}},
                          {"hidden-on-read-only", 0444, R | H | A, {}},
                          {"clear-read-only", 0444, A, {}},
                          {"set-read-only", 0666, R | A, {}},
                          {"set-read-only over a blob", 0666, R | H | A, sambaBlob},
                          {"system over a blob on a read-only file", 0444, R | H | S | A, sambaBlob}};
    std::vector<std::string> files;
    for (const Case& c : cases) {
        const std::string path = dir.File(std::string("owned/") + c.name, c.mode); // root's, in nobody's folder
        ASSERT_FALSE(path.empty());
        if (!c.blob.empty()) {
            ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", c.blob.data(), c.blob.size(), 0), 0);
        }
        files.push_back(path);
    }
    RunAsPlainUser([&](ChildChecks& check) {
        FileCalls& calls = SystemFileCalls();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const Case& c = cases[i];
            AttributeWord before = calls.GetAttributes(files[i]);
            check.Expect(!calls.ChangeAttributes(files[i], EVERY_ATTRIBUTE, c.word), std::string(c.name) + ": the write is refused");
            check.Expect(Mode(files[i]) == static_cast<int>(c.mode), std::string(c.name) + ": mode unchanged");
            check.Expect(calls.GetAttributes(files[i]) == before, std::string(c.name) + ": word unchanged");
        }
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (cases[i].blob.empty()) {
            EXPECT_FALSE(RawDosAttrib(files[i])) << cases[i].name << ": no blob was left behind";
        } else {
            EXPECT_EQ(RawDosAttrib(files[i]), cases[i].blob) << cases[i].name << ": the old blob is back as it was";
        }
    }
}

// The owner's changes to a setuid, setgid or sticky file: the mode never changes but for
// the write bits of Read-only. The kernel drops setgid from any chmod the owner makes
// outside the file's group, so there a change that needs a chmod (Read-only, or lending
// the owner write for the blob) leaves the file untouched and reports failure.
TEST_F(PlainUser, SpecialModeBitsSurviveTheOwnersChanges)
{
    if (!root)
        GTEST_SKIP() << "giving a file to a group its owner is not in needs root";
    constexpr gid_t ROOT_GROUP = 0; // nobody is not in it
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group;
        AttributeWord bit;
        bool set;
        bool written;
        mode_t expectedMode;
    };
    const Case cases[] = {
        {"setgid, outside its group, hidden", 02755, ROOT_GROUP, H, true, true, 02755},
        {"setgid, outside its group, read-only set", 02755, ROOT_GROUP, R, true, false, 02755},
        {"setgid unwritable, outside its group, hidden", 02555, ROOT_GROUP, H, true, false, 02555},
        {"setgid unwritable, outside its group, read-only cleared", 02555, ROOT_GROUP, R, false, false, 02555},
        {"setuid and setgid, outside its group, archive cleared", 06555, ROOT_GROUP, A, false, false, 06555},
        {"setuid, read-only set", 04755, ROOT_GROUP, R, true, true, 04555},
        {"setuid unwritable, hidden", 04555, ROOT_GROUP, H, true, true, 04555},
        {"setuid unwritable, read-only cleared", 04555, ROOT_GROUP, R, false, true, 04755},
        {"sticky, read-only set", 01755, ROOT_GROUP, R, true, true, 01555},
        {"sticky unwritable, system", 01555, ROOT_GROUP, S, true, true, 01555},
        {"setgid unwritable, in its group, hidden", 02555, NOGROUP, H, true, true, 02555},
        {"setgid, in its group, read-only set", 02755, NOGROUP, R, true, true, 02555},
        {"setgid unwritable, in its group, read-only cleared", 02555, NOGROUP, R, false, true, 02755},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        const std::string path = dir.File(std::string("owned/") + c.name, 0600);
        ASSERT_FALSE(path.empty());
        // chown drops setuid and setgid, so the mode comes after it.
        ASSERT_EQ(chown(path.c_str(), NOBODY, c.group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(Mode(path), static_cast<int>(c.mode)) << c.name;
        files.push_back(path);
    }
    RunAsPlainUser([&](ChildChecks& check) {
        FileCalls& calls = SystemFileCalls();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const Case& c = cases[i];
            const std::string name = c.name;
            const AttributeWord before = calls.GetAttributes(files[i]);
            const AttributeWord wanted = ChangedWord(before, c.bit, c.set ? c.bit : 0);
            check.Expect(calls.ChangeAttributes(files[i], c.bit, c.set ? c.bit : 0) == c.written,
                         name + (c.written ? ": written" : ": reported as not written"));
            check.Expect(Mode(files[i]) == static_cast<int>(c.expectedMode),
                         name + ": mode " + Octal(Mode(files[i])));
            check.Expect(calls.GetAttributes(files[i]) == (c.written ? wanted : before), name + ": the word read back");
        }
    });
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!cases[i].written) {
            EXPECT_FALSE(RawDosAttrib(files[i])) << cases[i].name << ": no blob was left behind";
        }
}

// A word that cannot be read is never written, even where the write would be allowed: the
// owner of a write-only file may set its xattrs but not read them.
TEST_F(PlainUser, WordThatCannotBeReadIsNeverWritten)
{
    const std::string file = OwnFile("write-only", 0200);
    RunAsPlainUser([&](ChildChecks& check) {
        FileCalls& calls = SystemFileCalls();
        check.Expect(calls.GetAttributes(file) == INVALID_FILE_ATTRIBUTES, "the word cannot be read");
        for (const Bit& b : EditableBits)
            for (bool set : {true, false})
                check.Expect(!calls.ChangeAttributes(file, b.bit, set ? b.bit : 0),
                             std::string(b.name) + (set ? " set" : " cleared") + ": reported as not written");
        check.Expect(Mode(file) == 0200, "mode kept: " + Octal(Mode(file)));
    });
    EXPECT_FALSE(RawDosAttrib(file)) << "nothing was stored";
}

} // namespace
} // namespace morvane::test
