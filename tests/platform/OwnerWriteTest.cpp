// Lending the owner the write bit for an xattr write: only a write refused for want of
// permission is tried again, with the bit lent, and the mode ends as it began. The refusal
// is the value the write returns, whatever errno holds by the time it is looked at.
#include "AttributeStores.h"
#include "StoreDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace morvane::test {
namespace {

struct LendCase {
    const char* name;
    mode_t mode;
    int firstAnswer; // what the first write returns
    int errnoLeft;   // what errno holds after it, as a log line on the way back might leave it
    int expected;
    int writes;
    int modeAtSecondWrite = -1;
};

void PrintTo(const LendCase& c, std::ostream* out) { *out << c.name; }

class OwnerWrite : public testing::TestWithParam<LendCase> {};

TEST_P(OwnerWrite, LendsTheBitOnlyForARefusedPermission)
{
    const LendCase& c = GetParam();
    StoreDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("file", c.mode);
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    if ((st.st_mode & 07777) != c.mode)
        GTEST_SKIP() << "the file system of " << dir.Path() << " does not keep this mode";

    int writes = 0, modeAtSecondWrite = -1;
    const int result = WriteLendingOwnerWrite(Entry{path.c_str()}, st, c.mode, [&] {
        if (++writes > 1) {
            modeAtSecondWrite = ModeOf(path);
            return 0;
        }
        errno = c.errnoLeft;
        return c.firstAnswer;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(modeAtSecondWrite, c.modeAtSecondWrite);
    EXPECT_EQ(ModeOf(path), static_cast<int>(c.mode)) << "the mode did not end as it began";
}

INSTANTIATE_TEST_SUITE_P(Writes, OwnerWrite, testing::Values(
    LendCase{"refused_permission_is_written_with_the_bit_lent", 0444, -EACCES, 0, 0, 2, 0644},
    LendCase{"other_refusal_is_not_retried_whatever_errno_says", 0444, -EPERM, EACCES, -EPERM, 1},
    LendCase{"owner_who_may_write_is_not_retried", 0644, -EACCES, 0, -EACCES, 1},
    LendCase{"first_write_that_succeeds_is_the_only_one", 0444, 0, EACCES, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvane::test
