// The spread change on real files: one file named three ways (a hard link, the path
// listed twice, a folder and `folder/.`) is changed by one thread at a time, so that no
// two changes of one inode interleave; a plain user's read-only files keep their mode
// though the owner write bit is lent for every write.

#include "BatchLooks.h"
#include "FileCalls.h"
#include "StoreDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace morvane::test {
namespace {

constexpr AttributeWord R = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                        A = FILE_ATTRIBUTE_ARCHIVE, D = FILE_ATTRIBUTE_DIRECTORY, Four = R | H | S | A;

// Paths a thread of the pool takes at a time (BatchLooks.cpp).
constexpr int Chunk = 64;

// Files and folders, each named three ways, in groups of a chunk: a group's first names,
// then its second names, then its third, so that three threads take the three names of
// each entry at about the same moment.
struct ThreeNames {
    std::vector<std::string> entries; // the first name of each
    std::vector<std::string> list;
};

ThreeNames NameEachThreeWays(const StoreDir& dir, int fileGroups, int folderGroups, mode_t fileMode)
{
    ThreeNames names;
    for (int group = 0; group < fileGroups + folderGroups; ++group) {
        std::vector<std::string> second, third;
        for (int i = 0; i < Chunk; ++i) {
            const std::string name = std::to_string(group) + "-" + std::to_string(i);
            if (group < fileGroups) {
                const std::string file = dir.File("f" + name, fileMode);
                const std::string link = dir / ("l" + name);
                EXPECT_EQ(::link(file.c_str(), link.c_str()), 0) << std::strerror(errno);
                names.entries.push_back(file);
                second.push_back(link);
                third.push_back(file);
            } else {
                const std::string folder = dir.Folder("d" + name, 0555);
                names.entries.push_back(folder);
                second.push_back(folder + "/.");
                third.push_back(folder + "/");
            }
        }
        names.list.insert(names.list.end(), names.entries.end() - Chunk, names.entries.end());
        names.list.insert(names.list.end(), second.begin(), second.end());
        names.list.insert(names.list.end(), third.begin(), third.end());
    }
    return names;
}

// Runs `body` in a child that owns its files but may not write one that lacks a write bit
// for it: a plain user, or root without the capabilities that pass over modes (so that
// it stays the owner of its /proc/self). Its failures come back as text.
std::string AsPlainOwner(const std::function<std::string()>& body)
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        std::string failures;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (geteuid() == 0) {
            if (syscall(SYS_capget, &header, data) != 0)
                failures = std::string("capget: ") + std::strerror(errno);
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[0].effective &= ~(1u << cap);
            if (failures.empty() && syscall(SYS_capset, &header, data) != 0)
                failures = std::string("capset: ") + std::strerror(errno);
        }
        if (failures.empty())
            failures = body();
        (void)!write(report[1], failures.data(), failures.size());
        _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

std::string ChangeAllAndCheck(const ThreeNames& names, AttributeWord mask, AttributeWord bits,
                              const std::function<std::string(const std::string& entry, PathCalls&)>& check)
{
    const std::unique_ptr<PathCalls> calls = MakeSystemFileCalls({8, 0});
    const std::vector<std::string_view> views(names.list.begin(), names.list.end());
    WalkControl walk;
    calls->ChangeAll(views, mask, bits, walk);
    std::string failures;
    if (walk.done.load() != views.size())
        failures += "done counts " + std::to_string(walk.done.load()) + " of " + std::to_string(views.size()) + "\n";
    int wrong = 0;
    for (const std::string& entry : names.entries) {
        const std::string failure = check(entry, *calls);
        if (!failure.empty() && ++wrong <= 5)
            failures += failure;
    }
    if (wrong > 5)
        failures += "and " + std::to_string(wrong - 5) + " more\n";
    return failures;
}

class BatchChange : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const auto store = StoreOfDirectory(dir.Path());
        if (!store || *store != Store::Blob || !HoldsUserXattrs(dir.Path()))
            GTEST_SKIP() << "the mode rules belong to the user.DOSATTRIB store";
    }
    StoreDir dir;
};

// Each change reads the word it changes from the entry it writes: with two at once on one
// inode, one would write back a word read before the other's write, or take the mode the
// other's Read-only moved for the file's own.
TEST_F(BatchChange, OneEntryNamedThreeWaysTakesEveryChange)
{
    const ThreeNames names = NameEachThreeWays(dir, 5, 1, 0644);
    struct Step {
        AttributeWord mask, bits;
    };
    for (const Step step : {Step{H, H}, Step{R, R}, Step{S | A, S}, Step{R | H, 0}}) {
        const std::string failures = ChangeAllAndCheck(names, step.mask, step.bits, [&](const std::string& entry,
                                                                                        PathCalls& calls) {
            const AttributeWord word = calls.GetAttributes(entry);
            const bool folder = (word & D) != 0;
            std::string wrong;
            if (word == INVALID_FILE_ATTRIBUTES || (word & step.mask) != (step.bits & step.mask))
                wrong += entry + ": the word misses the change\n";
            if (!folder && ModeOf(entry) != ((word & R) ? 0444 : 0644))
                wrong += entry + ": mode " + std::to_string(ModeOf(entry)) + "\n";
            if (folder && ModeOf(entry) != 0555)
                wrong += entry + ": the folder's mode moved\n";
            return wrong;
        });
        EXPECT_EQ(failures, "") << "mask " << step.mask;
    }
}

// The owner of a file only its group may write, or of a 0555 folder, lends itself the
// write bit for each write of its blob and takes it back: two lendings on one inode at
// once would take one's lent bit for the other's own mode.
TEST_F(BatchChange, LentOwnerWriteBitIsTakenBackOnEveryName)
{
    const ThreeNames names = NameEachThreeWays(dir, 5, 1, 0464);
    const std::string failures = AsPlainOwner([&] {
        std::string all;
        for (const AttributeWord bits : {H, AttributeWord{0}, H | S}) {
            all += ChangeAllAndCheck(names, H | S, bits, [&](const std::string& entry, PathCalls& calls) {
                const AttributeWord word = calls.GetAttributes(entry);
                const bool folder = word != INVALID_FILE_ATTRIBUTES && (word & D) != 0;
                std::string wrong;
                if (word == INVALID_FILE_ATTRIBUTES || (word & (H | S)) != bits)
                    wrong += entry + ": the word misses the change\n";
                if ((word & R) != 0)
                    wrong += entry + ": read-only\n";
                if (ModeOf(entry) != (folder ? 0555 : 0464))
                    wrong += entry + ": mode " + std::to_string(ModeOf(entry)) + " after the lending\n";
                return wrong;
            });
        }
        return all;
    });
    EXPECT_EQ(failures, "");
}

} // namespace
} // namespace morvane::test
