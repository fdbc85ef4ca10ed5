// The batch look on real files: the same lists on one thread and on many give the same
// looks, path by path, and the same outcome the window shows from a check followed by a
// merge; files that vanish and come back while a batch runs, and a plain user's unreadable
// files, give each path its own outcome and nothing else.
#include "AttributeStates.h"
#include "BatchLooks.h"
#include "FileCalls.h"
#include "PathList.h"
#include "StoreDir.h"
#include "../BatchAgreement.h"
#include "../PlainUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <map>
#include <ostream>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace morvane {

// Failures show a look as its kind and word.
void PrintTo(const PathLook& look, std::ostream* os)
{
    static const char* const kinds[] = {"missing", "file", "folder"};
    *os << kinds[static_cast<int>(look.kind)] << " 0x" << std::hex << look.word << std::dec;
}

namespace test {
namespace {

constexpr AttributeWord H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM, A = FILE_ATTRIBUTE_ARCHIVE,
                        D = FILE_ATTRIBUTE_DIRECTORY;
constexpr int FileCount = 600;

// The word file i is given: every combination of Hidden, System and Archive in turn.
AttributeWord WordOfFile(int i)
{
    return (i & 1 ? H : 0) | (i & 2 ? S : 0) | (i & 4 ? A : 0);
}

// The spreads each list runs through: on the caller, over a few and many threads, and the
// system's own, which a short list keeps on the caller.
const ReadSpread Spreads[] = {{1, 0}, {3, 0}, {8, 0}, {16, 1}, DefaultReadSpread()};

std::string Describe(const ReadSpread& spread)
{
    return std::to_string(spread.threads) + " threads from " + std::to_string(spread.fromPaths) + " paths";
}

PathLook Without(PathLook look, AttributeWord bits)
{
    if (look.word != INVALID_FILE_ATTRIBUTES)
        look.word &= ~bits;
    return look;
}

class BatchLooks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const auto store = StoreOfDirectory(dir.Path());
        if (!store || *store != Store::Blob || !HoldsUserXattrs(dir.Path()))
            GTEST_SKIP() << "the fifo and the garbled blob need the user.DOSATTRIB store";
        FileCalls& calls = SystemFileCalls();
        for (int i = 0; i < FileCount; ++i) {
            const std::string path = dir.File("f" + std::to_string(i));
            ASSERT_TRUE(calls.ChangeAttributes(path, H | S | A, WordOfFile(i))) << path;
            files.push_back(path);
            expected[path] = {EntryKind::File, WordOfFile(i)};
        }
        folder = dir.Folder("folder");
        ASSERT_TRUE(calls.ChangeAttributes(folder, H, H));
        expected[folder] = {EntryKind::Directory, D | H};
        fifo = dir / "pipe";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        expected[fifo] = {EntryKind::File, A};
        garbled = dir.File("garbled");
        const char blob[] = {9, 9, 9};
        ASSERT_EQ(setxattr(garbled.c_str(), "user.DOSATTRIB", blob, sizeof blob, 0), 0);
        expected[garbled] = {EntryKind::File, INVALID_FILE_ATTRIBUTES};
        missing = dir / "gone";
        expected[missing] = {};
    }

    // The files with `others` put in before the file at each given position.
    std::vector<std::string> FilesWith(const std::map<int, std::string>& others) const
    {
        std::vector<std::string> list;
        for (int i = 0; i <= FileCount; ++i) {
            if (auto other = others.find(i); other != others.end())
                list.push_back(other->second);
            if (i < FileCount)
                list.push_back(files[i]);
        }
        return list;
    }

    StoreDir dir;
    std::vector<std::string> files;
    std::string folder, fifo, garbled, missing;
    std::map<std::string, PathLook> expected;
};

TEST_F(BatchLooks, OneThreadAndManyLookAlikeAndShowWhatTheWindowShows)
{
    struct ListCase {
        const char* name;
        std::vector<std::string> paths;
    };
    const ListCase cases[] = {
        {"valid", FilesWith({{0, folder}, {150, fifo}, {300, garbled}, {FileCount, folder}})},
        {"missing first", FilesWith({{0, missing}})},
        {"missing in the middle", FilesWith({{300, missing}, {450, folder}})},
        {"missing last", FilesWith({{FileCount, missing}})},
        {"a folder alone", {folder}},
        {"unreadable alone", {garbled}},
        {"unreadable among files", FilesWith({{1, garbled}, {599, garbled}})},
        {"a fifo alone", {fifo}},
        {"hidden only", {folder, files[1], files[3], files[5]}},
    };
    const RowStates shown{CheckState::Checked, CheckState::Grayed, CheckState::Unchecked, CheckState::Grayed};
    FileCalls& oneByOne = SystemFileCalls();
    const auto lookOf = [&](const std::string& path, const PathLook& look) {
        return std::pair{expected.at(path), Without(look, FILE_ATTRIBUTE_NORMAL)};
    };
    for (const ListCase& c : cases) {
        for (const ReadSpread& spread : Spreads) {
            SCOPED_TRACE(std::string(c.name) + ", " + Describe(spread));
            ExpectBatchAgrees(c.paths, *MakeSystemFileCalls(spread), oneByOne, shown, lookOf);
        }
    }
}

// Names vanish and come back, with their own word each time, while batches run: a look
// finds the path missing, or a file with that path's word (or none, when the file went
// between the stat and the read), never another path's word, and nothing crashes.
TEST_F(BatchLooks, FilesThatVanishAndComeBackGiveEachPathItsOwnOutcome)
{
    // Each file's blob, to give it back; a file that reads as Archive alone has none.
    std::vector<std::vector<char>> blobs(FileCount);
    for (int i = 0; i < FileCount; ++i) {
        blobs[i].resize(256);
        const ssize_t size = getxattr(files[i].c_str(), "user.DOSATTRIB", blobs[i].data(), blobs[i].size());
        ASSERT_TRUE(size > 0 || (size < 0 && errno == ENODATA && WordOfFile(i) == A)) << files[i];
        blobs[i].resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    }
    std::atomic<bool> stop{false}, churning{true};
    std::atomic<int> churned{0};
    std::thread churn([&] {
        std::mt19937 random(12345);
        const std::string spare = dir / "spare";
        while (!stop) {
            const int i = static_cast<int>(random() % FileCount);
            unlink(files[i].c_str());
            const std::string made = dir.File("spare");
            const bool blobbed =
                blobs[i].empty() || setxattr(spare.c_str(), "user.DOSATTRIB", blobs[i].data(), blobs[i].size(), 0) == 0;
            if (made.empty() || !blobbed || rename(spare.c_str(), files[i].c_str()) != 0) {
                ADD_FAILURE() << "could not bring back " << files[i];
                churning = false;
                return;
            }
            ++churned;
        }
    });

    // A failed check below ends the test: the churn is stopped and joined first.
    struct StopChurn {
        std::atomic<bool>& stop;
        std::thread& churn;
        ~StopChurn()
        {
            stop = true;
            churn.join();
        }
    } stopChurn{stop, churn};

    const std::unique_ptr<FileCalls> calls = MakeSystemFileCalls({8, 0});
    const std::vector<std::string_view> views(files.begin(), files.end());
    int missingSeen = 0;
    for (int round = 0; round < 200 || (churned < 50 && churning); ++round) {
        std::vector<PathLook> looks(views.size());
        calls->LookAll(views, looks);
        for (std::size_t i = 0; i < views.size(); ++i) {
            const PathLook look = Without(looks[i], FILE_ATTRIBUTE_NORMAL);
            if (look.kind == EntryKind::Missing) { // vanished, or not looked at past a missing one
                ++missingSeen;
                continue;
            }
            ASSERT_EQ(look.kind, EntryKind::File) << files[i];
            if (look.word != INVALID_FILE_ATTRIBUTES) {
                ASSERT_EQ(look.word, WordOfFile(static_cast<int>(i))) << files[i];
            }
        }
        ReadList(JoinPaths(files), *calls, {});
    }
    std::printf("[   NOTE   ] %d names brought back; %d looks missing (a name gone, or past a missing one)\n", churned.load(), missingSeen);
}

// A plain user may not stat the files of a folder closed to them, nor read the blob of a
// file they may not read: each such path is that path's outcome, on one thread and on many.
TEST_F(BatchLooks, RefusedPathsAreTheirOwnOutcome)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make files a plain user is refused";
    const std::string closed = dir.Folder("closed", 0700);
    const std::string inside = dir.File("closed/inside");
    std::vector<std::string> paths;
    for (int i = 0; i < FileCount; ++i) {
        paths.push_back(files[i]);
        if (i % 7 == 3) {
            ASSERT_EQ(chmod(files[i].c_str(), 0600), 0); // nobody may not read it
        }
    }
    paths.push_back(inside);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        std::string failures;
        if (const std::string why = BecomePlainUser(65534, 65534); !why.empty())
            failures += why + "\n";
        const std::vector<std::string_view> views(paths.begin(), paths.end());
        for (const ReadSpread spread : {ReadSpread{1, 0}, ReadSpread{8, 0}}) {
            const std::unique_ptr<FileCalls> calls = MakeSystemFileCalls(spread);
            std::vector<PathLook> looks(views.size());
            calls->LookAll(views, looks);
            for (int i = 0; i < FileCount; ++i) {
                const PathLook want{EntryKind::File, i % 7 == 3 ? INVALID_FILE_ATTRIBUTES : WordOfFile(i)};
                if (Without(looks[i], FILE_ATTRIBUTE_NORMAL) != want)
                    failures += Describe(spread) + ": " + paths[i] + " looks wrong\n";
            }
            if (looks.back().kind != EntryKind::Missing)
                failures += Describe(spread) + ": a file in a closed folder is found\n";
        }
        (void)!write(report[1], failures.data(), failures.size());
        _exit(0);
    }
    close(report[1]);
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        failures.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failures, "");
}

} // namespace
} // namespace test
} // namespace morvane
